// Translation of SDL key events into PC keyboard terms.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace kit {

struct PcKey {
    uint8_t hw_scan; // set-1 make code, 0 for keys the PC has not
    bool e0;         // grey key, sent with the 0xE0 prefix
    uint16_t bios;   // what the BIOS stores for a press; 0 for none
};

// The PC key for an SDL key (US layout).
PcKey translate_key(const SDL_Keysym& key);

} // namespace kit
