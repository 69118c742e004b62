// The sound kit: a Sound Blaster-like card on the host audio output. Voice clips (.voc), the FM
// tune (.cmf) and a millisecond count-down, all mixed into one output.
#pragma once
#include <cstdint>

int16_t StartWorx();
int16_t StartResource(const char* name);
int16_t DSPReset();   // positive when the host audio device opens, -1 when none does
int16_t DSPClose();
int16_t CloseWorx();

int16_t PlayVOCFile(const char* name, int16_t volume); // stops any clip still playing
int16_t VOCPlaying();                                   // non-zero while a clip plays

void* GetSequence(const char* name);  // null when the tune cannot be loaded
int16_t SetLoopMode(int16_t mode);    // 1: a sequence repeats endlessly
int16_t SetFMVolume(int16_t left, int16_t right); // 0–15 each
int16_t PlayCMFBlock(void* sequence); // starts in the background; null is silent
int16_t StopSequence();
int16_t ContinueSequence();

void SetRealTime(uint16_t ms); // arms the count-down for ms × 1193 timer clocks
int16_t TimerDone();           // non-zero once the count-down has run out

namespace kit {

// Mixes every sound source into `frames` samples at the host rate (the host audio pull).
void audio_mix(int16_t* out, int frames);

} // namespace kit
