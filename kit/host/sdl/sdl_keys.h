// SDL key events as a PC keyboard controller reports them.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace kit {

// A key's set-1 make code; `grey` keys are sent after 0xE0. Code 0: the PC has no such key.
struct Set1Key {
    uint8_t code;
    bool grey;
};

// The PC key for an SDL key. Letters follow the user's layout (the key that types "a" is the
// PC's A key); every other key goes by its place on the keyboard.
Set1Key set1_key(const SDL_Keysym& key);

} // namespace kit
