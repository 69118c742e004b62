// Start-up, the choice of sound route, the main loop and the shutdown sequence.
#include "shell/shell.h"

#include "activities/activities.h"
#include "kit/reset.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include "sound/sound.h"

int16_t CardPresent;
void* muzak;
int16_t maxkeep;
int16_t i, j;
char ch;
char menukey;

static char tunename[] = "123.CMF";
static const kit::ResetToInitial main_state(CardPresent, muzak, maxkeep, i, j, ch, menukey);

static void startsound(int argc) {
    StartWorx();
    i = StartResource("PLAYTOTE.RSC");
    i = DSPReset();
    if (argc > 1) i = 0;
    if (i <= 0) {
        CardPresent = 0;
        DSPClose();
        CloseWorx();
        return;
    }
    CardPresent = 1;
    muzak = GetSequence(tunename);
    SetLoopMode(1);
    i = SetFMVolume(7, 7);
    PlayCMFBlock(muzak);
    dodelay(1500);
}

// Runs one activity; on the card route the tune is silent while it runs.
static void runactivity(void (*activity)()) {
    if (CardPresent) StopSequence();
    activity();
    if (CardPresent) ContinueSequence();
}

// Matching Pictures: its board, then the play on it, back to back.
static void matchingpictures() {
    playmatch_1();
    playmatch_2();
}

void tot1_main(int argc, char** argv) {
    (void)argv;
    retcode = GXSETRANDOM(int16_t(GXGETTIME() & 0xFFFF));
    maxkeep = 6;
    startsound(argc);
    setemup();
    for (;;) {
        dotitle();
        menuget();
        if (menukey == 27) break;
        if (menukey == 'A') runactivity(matchingpictures);
        if (menukey == 'B') runactivity(game2);
        if (menukey == 'C') runactivity(game3);
    }
    byebye();
    retcode = GXSETMODE(0);
    closeshop();
    printnotice(checkdate());
}
