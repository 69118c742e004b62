// Fuzzer: a recorded voice's file on any bytes, as given and with its checksum made right (so
// that the bytes reach the checks behind it). What the reader takes is a voice TOT1 can play and
// writes back to the same bytes; what it refuses leaves nothing and says why.
#include "kit/voice/clips.h"
#include "kit/voice/pack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

static void check(const std::vector<uint8_t>& file) {
    kit::voice::VoicePack pack;
    std::string why;
    if (!kit::voice::read_pack(file.data(), file.size(), pack, why)) {
        if (why.empty() || !pack.clips.empty() || !pack.language.empty()) std::abort();
        return;
    }
    if (pack.clips.empty() || !kit::voice::valid_language(pack.language)) std::abort();
    for (const kit::voice::RecordedClip& c : pack.clips)
        if (!kit::voice::find_clip(c.name) || !kit::voice::valid_clip(c.voc)) std::abort();
    kit::voice::VoicePack again;
    const std::vector<uint8_t> written = kit::voice::write_pack(pack);
    if (!kit::voice::read_pack(written.data(), written.size(), again, why)) std::abort();
    if (again.language != pack.language || again.clips.size() != pack.clips.size()) std::abort();
    for (size_t k = 0; k < pack.clips.size(); ++k)
        if (again.clips[k].name != pack.clips[k].name || again.clips[k].voc != pack.clips[k].voc)
            std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    check(file);
    if (size >= 4) {
        const uint32_t crc = kit::voice::crc32(data, size - 4);
        for (int k = 0; k < 4; ++k)
            file[size - 4 + size_t(k)] = uint8_t(crc >> (8 * k));
        check(file);
    }
    return 0;
}
