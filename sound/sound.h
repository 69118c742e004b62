// Voice clips and pacing on either sound route.
#pragma once
#include <cstdint>

// Starts a clip (card) or runs its speaker clip program to its end (speaker); on the speaker
// route the name's extension is rewritten to "exe" in place.
void playit(char* vocname);
// Waits until the card's clip has ended; returns at once on the speaker route.
void waitplay();
// Waits `j` milliseconds.
void dodelay(int16_t j);
// The pause per frame of the moving lines for `j` lines.
int16_t thedelay(int16_t j);

// Number clips "ZERO.voc" … "nine.voc" and the sixteen reward clips, in writable storage.
extern char numberclips[10][10];
extern char hooraytable[16][11];

// Speaks `j` (0–9; other values play nothing and set retcode to 1), waits for the clip and
// 300 ms more.
void saythenumber(int16_t j);
// Draws the number card for `j` (0–9) in the lower panel: spelled name, digit, red dots.
void showthenumber(int16_t j);
// Draws `j` red counting dots in rows of five.
void drawcircle(int16_t j);
// Plays a randomly picked reward clip and waits for its end.
void showhooray();
