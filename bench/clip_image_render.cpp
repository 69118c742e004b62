// Plays program images inside this program, as the web build's page and the headless tests run
// the clip programs, on the headless host, one fresh start for all of them in the order given
// (each after the ones before it), and writes what each sent to the audio output as raw 16-bit
// mono at 48000 Hz.
//   clip_image_render IMAGE_DIR OUT_DIR CLIP...   writes OUT_DIR/CLIP.raw; TOT1_PC picks the PC
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/dos/dos.h"
#include "kit/dos/program_image.h"
#include "kit/host/headless/headless.h"
#include "speaker/speaker.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: clip_image_render IMAGE_DIR OUT_DIR CLIP...\n");
        return 2;
    }
    const fs::path images = fs::absolute(argv[1]), out = fs::absolute(argv[2]);
    fs::current_path(images);
    headless::start();
    kit::set_image_main(clipimage);
    for (int k = 3; k < argc; ++k) {
        const std::string clip = argv[k];
        const size_t from = headless::audio().size();
        if (spawnl(0, (clip + ".exe").c_str(), nullptr) != 0) {
            std::fprintf(stderr, "clip_image_render: %s.exe did not run\n", clip.c_str());
            return 1;
        }
        const std::vector<int16_t>& pcm = headless::audio();
        std::ofstream(out / (clip + ".raw"), std::ios::binary)
            .write(reinterpret_cast<const char*>(pcm.data() + from), long(2 * (pcm.size() - from)));
    }
    return 0;
}
