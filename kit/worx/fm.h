// The FM tune: Creative Music Files played in the background through the card.
#pragma once
#include <cstdint>

void* GetSequence(const char* name);              // null when the tune cannot be loaded
int16_t SetLoopMode(int16_t mode);                // 1: a sequence repeats endlessly
int16_t SetFMVolume(int16_t left, int16_t right); // 0–15 each
int16_t PlayCMFBlock(void* sequence);             // starts in the background; null is silent
int16_t StopSequence();
int16_t ContinueSequence();

namespace kit {

// The card opens: the tune joins the mix. The card closes: the tune stops and leaves it.
void fm_attach();
void fm_detach();

// Frees every loaded tune.
void fm_free_all();

} // namespace kit
