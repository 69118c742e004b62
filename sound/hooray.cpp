// Praise after a right answer: one of sixteen reward clips, picked at random.
#include "sound/sound.h"

#include "common/globals.h"
#include "kit/reset.h"

// Reward clips by pick 1 to 16, rewritten in place to "….exe" on the speaker route.
char hooraytable[16][11] = {"i1gain.voc", "j4.voc", "v2.voc", "k2.voc", "j6.voc", "v1.voc",
                            "j3.voc",     "v3.voc", "v4.voc", "v5.voc", "v6.voc", "k1.voc",
                            "j5.voc",     "k3.voc", "k4.voc", "k5.voc"};
static const kit::ResetToInitial hooray_state(hooraytable);

void showhooray() {
    int16_t j = GXGETRANDOM(15) + 1;
    playit(hooraytable[j - 1]);
    waitplay();
}
