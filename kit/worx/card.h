// The sound card's life cycle and the kit's millisecond count-down.
#pragma once
#include <cstdint>

int16_t StartWorx();
int16_t StartResource(const char* name);
int16_t DSPReset(); // positive when the host audio device opens, -1 when none does
int16_t DSPClose();
int16_t CloseWorx();

void SetRealTime(uint16_t ms); // arms the count-down for ms × 1193 timer clocks
int16_t TimerDone();           // non-zero once the count-down has run out
