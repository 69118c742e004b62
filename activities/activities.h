// The three activities and their counting hints, and the globals they share.
#pragma once
#include <cstdint>

// Matching Pictures: the board of ten doors, then the play on it.
void playmatch_1();
void playmatch_2();

// Vevuzi Vivor: the counting board.
void game2();

// The apple tree.
void game3();
