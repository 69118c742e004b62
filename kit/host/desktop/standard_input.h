// The desktop's keyboard of a program started as a child: its standard input, a pipe from the
// parent or a terminal in raw mode.
#pragma once
#include "kit/host/host.h"

namespace kit {

extern const HostKeyboard standard_input_keyboard;

} // namespace kit
