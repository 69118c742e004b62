// Writes the recorded-voice fuzzer's seed: a small file of two short clips, as an export makes.
//   voicepack_seed OUT
#include "kit/voice/pack.h"
#include "kit/voice/take.h"

#include <cmath>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::vector<double> word(200);
    for (size_t i = 0; i < word.size(); ++i)
        word[i] = 0.8 * std::sin(double(i) * 0.3);
    const kit::voice::VoicePack pack{
        "pt_BR", {{"one", kit::voice::voc_file(word)}, {"k5", kit::voice::voc_file({0.0, 0.5})}}};
    const std::vector<uint8_t> file = kit::voice::write_pack(pack);
    std::ofstream(argv[1], std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    return 0;
}
