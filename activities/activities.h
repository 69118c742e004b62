// The three activities and their counting hints, and the globals they share.
#pragma once
#include <cstdint>

// Matching Pictures: the board of ten doors, then the play on it.
void playmatch_1();
void playmatch_2();
// Board scratch (match_board.cpp): a door's horizontal offset and label, and the position where
// the next wrapped string continues.
extern int16_t offset;
extern char key;
extern int16_t mx, my;
// Play state (match_play.cpp): 1 once all ten pictures are found; the closing parade's pass.
extern int16_t activity;
extern int16_t ich;

// Vevuzi Vivor: the counting board.
void game2();
// Counting hint of kind 1 to 5 for the `toguess` tiles on the board.
void game2_hint(int16_t showhint);
// Vevuzi Vivor's answer: the number of tiles shown.
extern int16_t toguess;

// The apple tree.
void game3();
// Counting hint of kind 1 to 4 for the `j` apples in the tree.
void game3_hint(int16_t showhint);
// Apple places, top-left corners: first row x, second row y, in the tree and on the ground.
extern const int16_t treeplaces[2][9];
extern const int16_t groundplaces[2][9];
// The apple picture, its masked image and its sprite (colour 15 transparent).
extern struct GXHEADER gate;
extern struct FXIMAGE fx_gate;
extern struct FXSPRITE sp_gate;
