// The program shell's globals and operations, shared with the sound and activity code.
#pragma once
#include "kit/gx/gx.h"

#include <cstdint>

// Sound route for the whole run: 1 card, 0 speaker.
extern int16_t CardPresent;
// The background tune as loaded by the sound kit.
extern void* muzak;
// Trail length of the moving lines of Matching Pictures.
extern int16_t maxkeep;
// Scratch globals shared by several functions; a callee may change them.
extern int16_t i, j;
extern char ch;
// Last kit result.
extern int16_t retcode;
// The menu choice, folded to upper case, or Escape.
extern char menukey;
// Set until the first menu visit.
extern int16_t firsttime;
// Display type passed by screens that create their own buffers.
extern int16_t displaytype;

// Clip names of the title and menu, rewritten in place to "….exe" on the speaker route.
extern char jingle[7], avoc[6], bvoc[6], cvoc[6];

// Screen constants, assigned once by setemup.
extern int16_t bottom, bottom1, mbot, atop, abot, top, top1;

// Shared resources: the two fonts, the picture library and the full-screen work buffer.
extern TXHEADER tvbig, tvsmall;
extern char txfontbig[10];
extern GXLIB lib;
extern uint8_t index_buffer[600];
extern GXHEADER vhptr;

// The program proper: start-up, main loop, shutdown.
void tot1_main(int argc, char** argv);

// Fonts, display, screen constants and picture library; ends the program without a display.
void setemup();
// Frees the fonts and the library and, on the card route, closes the card.
void closeshop();
// Ends the program with the memory message unless `code` is 0.
void checkcode(int16_t code);
// Creates vhptr; returns the kit code.
int16_t createvirtual();
// Empties the keyboard type-ahead buffer.
void flushkeys();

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
