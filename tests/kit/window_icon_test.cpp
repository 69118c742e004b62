// The desktop hosts' windows on a real X server (Xvfb) carry the program's icon in _NET_WM_ICON
// at 16, 32, 48 and 64 pixels, each the same picture as the installed icon of that size.
#include "kit/host/host.h"
#include "kit/host/sdl/sdl_host.h"
#include "kit/host/x11/x11_host.h"

#include "tests/kit/x11_window.h"
#include <gtest/gtest.h> // before Xlib, whose None macro it would meet

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>; // ARGB, row by row

// The installed icon of one size, as ARGB with 0 where it is clear.
Pixels installed_icon(int size) {
    const std::string path = std::string(TOT1_ICON_DIR) + "/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/tot1.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA; // one little-endian ARGB word a pixel
    Pixels pixels(size_t(image.width) * image.height);
    if (int(image.width) != size ||
        !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    for (uint32_t& p : pixels)
        if (p >> 24 == 0) p = 0;
    return pixels;
}

// The icons a window offers, by width.
std::map<int, Pixels> window_icons(Display* d, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::map<int, Pixels> icons;
    XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL,
                       &type, &format, &items, &after, &data);
    if (!data) return icons;
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long at = 0; format == 32 && at + 2 <= items;) {
        const unsigned long width = values[at], height = values[at + 1];
        if (at + 2 + width * height > items) break;
        Pixels& icon = icons[int(width)];
        for (unsigned long k = 0; k < width * height; ++k)
            icon.push_back(uint32_t(values[at + 2 + k]));
        at += 2 + width * height;
    }
    XFree(data);
    return icons;
}

TEST(WindowIcon, BothHostsOfferTheInstalledIconsAtEverySize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    struct Case {
        const char* host_name;
        const kit::Host* host;
        const char* video_driver; // nullptr: none named
    };
    const Case cases[] = {{"x11", kit::x11_host(), nullptr}, {"sdl", kit::sdl_host(), "x11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host_name);
        if (c.video_driver)
            setenv("SDL_VIDEODRIVER", c.video_driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        kit::set_host(c.host);
        ASSERT_TRUE(kit::host().open_display());
        Display* watcher = XOpenDisplay(nullptr);
        ASSERT_NE(watcher, nullptr);
        const Window window = tot1_window(watcher);
        ASSERT_NE(window, 0u) << "no window named TOT1";
        const std::map<int, Pixels> icons = window_icons(watcher, window);
        XCloseDisplay(watcher);
        kit::host().close_display();
        for (int size : {16, 32, 48, 64}) {
            SCOPED_TRACE(size);
            const Pixels installed = installed_icon(size);
            ASSERT_EQ(installed.size(), size_t(size * size)) << "no installed icon";
            ASSERT_EQ(icons.count(size), 1u) << "the window offers no icon of this size";
            EXPECT_EQ(icons.at(size), installed);
        }
    }
}

} // namespace
