// Fuzzer: the speaker clip program on any sound block: start-up, calibration and playback on
// the PC model and the headless host. The block (zero-filled up to a whole header, which the
// program's memory always holds) lies in a load image with as much room again and the guard's
// worth more; byte 6 (a reserved header field the player never reads) picks the machine. The
// space bar is pressed every half second of machine time, so a long clip ends early. No audio
// device opens: the speaker model follows the line unheard.
#include "kit/pc/pc.h"
#include "speaker/speaker.h"
#include "tests/speaker/player_run.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> block(data, data + size);
    if (block.size() < sizeof(soundheader)) block.resize(sizeof(soundheader));
    speaker_test::LoadImage image(block, uint32_t(block.size() + guardsize));
    const kit::PcProfile* machines[] = {&kit::pc_profile_fast(), &kit::pc_profile_at(),
                                        &kit::pc_profile_xt()};
    const uint8_t pick = size > 6 ? data[6] : 0;
    speaker_test::power_on(image, *machines[pick % 3], speaker_test::usual_tick_phase, false);
    for (int k = 1; k <= 8; ++k) {
        kit::pc_key_at(k * 500'000.0, 0x39);          // space pressed
        kit::pc_key_at(k * 500'000.0 + 80'000, 0xB9); // and released
    }
    speaker_test::run_player();
    kit::pc_stop();
    return 0;
}
