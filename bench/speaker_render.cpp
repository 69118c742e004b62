// Plays voice clips of a run directory through the clip player on one machine of the PC model
// and writes what the speaker sends to the audio output, as raw 16-bit mono at 48000 Hz, so that
// the speaker route can be listened to and measured like the stored clips.
//   speaker_render RUN_DIR xt|at|fast OUT_DIR CLIP...   writes OUT_DIR/CLIP.raw
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/host/headless/headless.h"
#include "kit/pc/pc.h"
#include "kit/worx/voc_read.h"
#include "tests/speaker/player_run.h"

namespace fs = std::filesystem;
using namespace speaker_test;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: speaker_render RUN_DIR xt|at|fast OUT_DIR CLIP...\n");
        return 2;
    }
    const fs::path run = argv[1], out = argv[3];
    const kit::PcProfile* profile = kit::pc_find_profile(argv[2]);
    if (!profile) {
        std::fprintf(stderr, "speaker_render: no machine %s\n", argv[2]);
        return 2;
    }
    for (int a = 4; a < argc; ++a) {
        std::ifstream in(run / (std::string(argv[a]) + ".voc"), std::ios::binary);
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        Clip clip;
        if (!kit::read_voc(file, clip.samples, clip.rate)) {
            std::fprintf(stderr, "speaker_render: %s.voc is no clip\n", argv[a]);
            return 1;
        }
        for (uint8_t& s : clip.samples)
            s &= 0xFE; // as the clip programs are built
        LoadImage image(block_of(clip));
        power_on(image, *profile);
        run_player();
        const std::vector<int16_t>& audio = headless::audio();
        std::ofstream raw(out / (std::string(argv[a]) + ".raw"), std::ios::binary);
        raw.write(reinterpret_cast<const char*>(audio.data()),
                  std::streamsize(audio.size() * sizeof(int16_t)));
        if (!raw) {
            std::fprintf(stderr, "speaker_render: cannot write %s.raw\n", argv[a]);
            return 1;
        }
    }
    return 0;
}
