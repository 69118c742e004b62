// A speaker clip program: the player on the PC model, with the sound block that the build put
// in its load image. No window: the host gives it only its clock and its audio output.
#include "kit/host/sdl/sdl_host.h"
#include "kit/pc/pc.h"
#include "speaker/speaker.h"

// Laid down by the builder: the program's memory (on a 16-byte boundary), the sound block at a
// fixed offset in it, and the end of the room it has.
extern "C" uint8_t tot1_soundimage[];
extern "C" uint8_t tot1_soundblock[];
extern "C" uint8_t tot1_soundimage_end[];

int main() {
    kit::set_host(kit::sdl_host());
    kit::PcOptions options;
    options.keys = kit::PcKeys::standard_input;
    kit::pc_start(kit::pc_machine(), options);
    clipimage(tot1_soundimage, uint32_t(tot1_soundimage_end - tot1_soundimage),
              uint32_t(tot1_soundblock - tot1_soundimage));
}
