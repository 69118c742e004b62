// The program's icon on an X window.
#include "kit/host/desktop/x11_icon.h"

#include "kit/host/window_icon.h"

#include <X11/Xatom.h>

#include <vector>

namespace kit {

void x11_set_window_icon(Display* display, Window window, Atom net_wm_icon) {
    // Xlib takes the items of a 32-bit property as longs
    const std::vector<long> items(window_icon, window_icon + window_icon_items);
    XChangeProperty(display, window, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
}

} // namespace kit
