// The program's icon on an X window, for the task bar and the window switcher.
#pragma once
#include <X11/Xlib.h>

namespace kit {

// Sets the window's _NET_WM_ICON (the atom of that name given) to the program's icon at every
// size it is drawn at.
void x11_set_window_icon(Display* display, Window window, Atom net_wm_icon);

} // namespace kit
