// The program shell: start-up, title and menu, farewell, notices, the install-date stamp.
#pragma once
#include "common/globals.h"

#include <cstdint>

// Clip names of the title and menu, rewritten in place to "….exe" on the speaker route.
extern char jingle[7], avoc[6], bvoc[6], cvoc[6];

// The program proper: start-up, main loop, shutdown.
void tot1_main(int argc, char** argv);

// Fonts, display, screen constants and picture library; ends the program without a display.
void setemup();
// Frees the fonts and the library and, on the card route, closes the card.
void closeshop();
// The title screen and the activity menu.
void dotitle();
int16_t menuget();

// The farewell picture and the exit notices.
void byebye();
void printnotice(int16_t reminder);

// The install-date stamp: 1 when more than 360 day numbers have passed since the first run.
int16_t checkdate();

// The stamp as it lies in the program's data: the marker and the date (year, day, month).
struct installstamp {
    char sig[7];
    int16_t numbers[3];
} __attribute__((packed));
static_assert(sizeof(installstamp) == 13, "the stamp is 13 contiguous bytes");
extern installstamp stamp;
