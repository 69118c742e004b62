// Fuzzer: a message catalog on any bytes, as a language's catalog and read directly: the kit's
// translations are the reader's, in UTF-8, and none where the reader refused the bytes.
#include "fuzz/support.h"
#include "kit/lang/catalog.h"
#include "kit/lang/language.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_file("tot1.mo", data, size);
    if (mkdir("fr", 0700) != 0 || std::rename("tot1.mo", "fr/tot1.mo") != 0) std::abort();
    headless::start({.language = "fr"});
    kit::Catalog c;
    const bool whole = c.parse(data, size);
    for (const char* english : {"Matching", "Number", "Z E R O", "Magic"}) {
        const std::string_view text = kit::translate(english);
        if (!whole && !text.empty()) std::abort(); // the kit read what the reader refused
        if (text != c.find(english) || !kit::valid_utf8(text)) std::abort();
    }
    return 0;
}
