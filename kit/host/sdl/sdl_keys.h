// SDL key events as a PC keyboard controller reports them.
#pragma once
#include "kit/host/set1_key.h"

#include <SDL.h>

namespace kit {

// The PC key for an SDL key. Letters follow the user's layout (the key that types "a" is the
// PC's A key); every other key goes by its place on the keyboard.
Set1Key set1_key(const SDL_Keysym& key);

} // namespace kit
