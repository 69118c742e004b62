// The player run inside its parent: the load image comes from the program image the parent read
// instead of the program's own file, and the globals start as a fresh program's.
#include "speaker/speaker.h"

void clipimage(uint8_t* memory, uint32_t size, uint32_t entry) {
    playerreset();
    loadimage = memory;
    imagesize = size;
    soundoffset = entry;
    speakermain();
}
