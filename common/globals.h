// The program's globals and the helpers every part uses: the shell, the sound code and the
// activities include this header and not one another's, so that their includes run one way
// (shell uses activities and sound, activities use sound).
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

// Screen constants, assigned once by setemup.
extern int16_t bottom, bottom1, mbot, atop, abot, top, top1;

// Shared resources: the two fonts, the picture library and the full-screen work buffer.
extern TXHEADER tvbig, tvsmall;
extern char txfontbig[10];
extern GXLIB lib;
extern uint8_t index_buffer[600];
extern GXHEADER vhptr;

// Ends the program with the memory message unless `code` is 0.
void checkcode(int16_t code);
// Creates vhptr; returns the kit code.
int16_t createvirtual();
// Empties the keyboard type-ahead buffer.
void flushkeys();
