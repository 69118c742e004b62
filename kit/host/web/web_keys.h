// Browser key events to PC keyboard set-1 make codes.
#pragma once
#include <string_view>

#include "kit/host/set1_key.h"

namespace kit {

// The key of a KeyboardEvent: letters by the character the layout gives them (`key`), every
// other key by where it lies on the keyboard (`code`). Code 0: the PC has no such key.
Set1Key web_set1_key(std::string_view code, std::string_view key);

} // namespace kit
