// A clip program joined anew from the player and a recorded clip: the player program built with
// room for the longest clip (`player.exe`) is copied with its sound block replaced.
#pragma once
#include <cstdint>
#include <vector>

// The sound block a clip program carries for a Creative Voice clip's 8-bit samples (bit 0
// cleared: it carries no weight in playback); empty when the clip holds no such sound.
std::vector<uint8_t> clipblock(const std::vector<uint8_t>& voc);

// The player program `player` (an ELF executable whose section .tot1sound holds its load image,
// the block 10 bytes in) with `block` in place of its own and zeros after it. Empty when the
// program is not such a player or the block does not fit its room.
std::vector<uint8_t> joinclip(const std::vector<uint8_t>& player,
                              const std::vector<uint8_t>& block);
