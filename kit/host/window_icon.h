// The program's window icon, drawn by the build from the title art as the installed icons are.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kit {

// In the layout of the X property _NET_WM_ICON: for each size (16, 32, 48 and 64 pixels) its
// width, its height, then its pixels row by row as ARGB, 0 where the icon is clear.
extern const uint32_t window_icon[];
extern const size_t window_icon_items;

} // namespace kit
