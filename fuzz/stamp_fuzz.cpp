// Fuzzer: the install-date stamp on any file named TOT1.EXE: the marker search, then the copy,
// patch and rename. Afterwards the file is either as it was or differs only in the six bytes of
// the date after the first marker, and no other file is left in the directory.
#include "fuzz/support.h"
#include "shell/shell.h"
#include <cstddef>
#include <cstdint>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

static std::vector<uint8_t> read_all(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// True when bytes [first, last) lie in a date of six bytes that held the unstamped values 1, 2, 3
// and follows the marker "123456" and one more byte.
static bool stamped_in_place(const std::vector<uint8_t>& before, size_t first, size_t last) {
    static const uint8_t unstamped[6] = {1, 0, 2, 0, 3, 0};
    if (last - first > 6) return false;
    for (size_t date = last >= 6 ? last - 6 : 0; date <= first; ++date) {
        if (date < 7 || date + 6 > before.size()) continue;
        if (std::memcmp(before.data() + date - 7, "123456", 6) == 0 &&
            std::memcmp(before.data() + date, unstamped, 6) == 0)
            return true;
    }
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fresh_start_with_file("TOT1.EXE", data, size);
    stamp.numbers[0] = 1;
    stamp.numbers[1] = 2;
    stamp.numbers[2] = 3;
    checkdate();

    const std::vector<uint8_t> before(data, data + size), after = read_all("TOT1.EXE");
    if (after.size() != before.size()) std::abort();
    size_t first = 0, last = size;
    while (first < size && before[first] == after[first])
        ++first;
    while (last > first && before[last - 1] == after[last - 1])
        --last;
    if (first < last && !stamped_in_place(before, first, last)) std::abort();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files += entry.exists();
    if (files != 1) std::abort();
    return 0;
}
