// X key events as a PC keyboard controller reports them.
#pragma once
#include "kit/host/set1_key.h"

namespace kit {

// The PC key for an X key: `keycode` as the X server numbers it (the kernel's input code plus 8,
// as every current server does), `keysym` what the key types without a modifier. Letters follow
// the user's layout (the key that types "a" is the PC's A key); every other key goes by its
// place on the keyboard.
Set1Key x11_set1_key(unsigned keycode, unsigned long keysym);

} // namespace kit
