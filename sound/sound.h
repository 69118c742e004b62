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
