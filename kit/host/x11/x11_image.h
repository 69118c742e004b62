// The picture of the X host's window: an image in the server's pixel format, shared with a
// local server through MIT-SHM where it can be, sent over the connection otherwise.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

namespace kit {

struct WindowImage {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
};

// Makes an image of w × h pixels for the display's default visual; false when none can be made.
bool make_image(Display* display, int w, int h, WindowImage& out);
void free_image(Display* display, WindowImage& image);

// Sets one row of the image from pixel values of the visual.
void set_image_row(WindowImage& image, int y, const uint32_t* row);

// Sends the image to the window and waits until the server has drawn it, so that the image may
// be written again.
void put_image(Display* display, Window window, GC gc, WindowImage& image);

// The pixel value of a colour in the display's default visual.
uint32_t visual_pixel(Display* display, uint8_t r, uint8_t g, uint8_t b);

} // namespace kit
