// Playing a voice clip and waiting, on the card route and on the speaker route.
#include "sound/sound.h"

#include "common/globals.h"
#include "kit/dos/dos.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"

#include <cstring>

// Plays clips and paces the program on whichever sound route CardPresent selects. On the card a
// clip runs in the background and waitplay waits for it; on the speaker playit returns after the
// clip program. The name must be writable and end in three letters, which may be overwritten again
// harmlessly.
void playit(char* vocname) {
    if (CardPresent) {
        PlayVOCFile(vocname, 255);
        return;
    }
    int16_t len = int16_t(std::strlen(vocname));
    vocname[len - 1] = 'e';
    vocname[len - 2] = 'x';
    vocname[len - 3] = 'e';
    ffblk block;
    // With no such program on disk the clip is skipped silently.
    if (findfirst(vocname, &block, 0) == 0) spawnl(0, vocname, nullptr);
}

void waitplay() {
    if (!CardPresent) return;
    while (VOCPlaying()) {
    }
}

void dodelay(int16_t j) {
    if (CardPresent) {
        SetRealTime(uint16_t(j));
        while (!TimerDone()) {
        }
        return;
    }
    retcode = GXDELAY(int32_t(j));
}

int16_t thedelay(int16_t j) {
    switch (j) {
    case 1:
        return 7;
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
    case 5:
        return 1;
    default:
        return 0;
    }
}
