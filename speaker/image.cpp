// The player on a given load image: the clip program's own, or the program image a parent read
// to run the player inside itself; the globals start as a fresh program's.
#include "speaker/speaker.h"

void clipimage(uint8_t* memory, uint32_t size, uint32_t entry) {
    playerreset();
    loadimage = memory;
    imagesize = size;
    soundoffset = entry;
    speakermain();
}
