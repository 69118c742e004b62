// The X host's window image, shared memory first.
#include "kit/host/x11/x11_image.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace kit {

// Keeps the window's picture in client memory in the server's pixel format and sends it whole.
// make_image tries a shared segment first and falls back to heap memory; the shared flag it leaves
// in WindowImage decides how put_image sends and free_image releases. Rows are written with
// set_image_row between calls of put_image. This variable carries an attach error from the Xlib
// error handler back to make_shared.
static bool attach_failed = false;

static int note_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

// An image in a shared memory segment the server has attached; false where the server cannot
// share memory with us (a remote display) or the segment cannot be made.
static bool make_shared(Display* display, int w, int h, WindowImage& out) {
    if (!XShmQueryExtension(display)) return false;
    const int screen = DefaultScreen(display);
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr,
                                    &out.shm, unsigned(w), unsigned(h));
    if (!image) return false;
    // Sized from Xlib's bytes_per_line, which includes any padding at the end of a row.
    out.shm.shmid =
        shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
    if (out.shm.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    out.shm.shmaddr = image->data = static_cast<char*>(shmat(out.shm.shmid, nullptr, 0));
    out.shm.readOnly = False;
    bool attached = false;
    if (out.shm.shmaddr != reinterpret_cast<char*>(-1)) {
        // Errors of earlier requests reach the old handler here, so they can't be taken for a
        // failed attach.
        XSync(display, False);
        attach_failed = false;
        XErrorHandler before = XSetErrorHandler(note_attach_error);
        // XShmAttach only queues its request; the server's refusal arrives during XSync, so the
        // flag is read after it.
        attached = XShmAttach(display, &out.shm) && (XSync(display, False), !attach_failed);
        XSetErrorHandler(before);
    }
    // the segment goes away once both sides have let go of it
    shmctl(out.shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (out.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(out.shm.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    out.image = image;
    out.shared = true;
    return true;
}

bool make_image(Display* display, int w, int h, WindowImage& out) {
    // Overwrites out without freeing what it held, so an earlier image must go through free_image
    // first. On failure image stays null, which free_image accepts.
    out = WindowImage{};
    if (w <= 0 || h <= 0) return false;
    if (make_shared(display, w, h, out)) return true;
    const int screen = DefaultScreen(display);
    XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                                 unsigned(DefaultDepth(display, screen)), ZPixmap, 0, nullptr,
                                 unsigned(w), unsigned(h), 32, 0);
    if (!image) return false;
    // Taken from the C heap because XDestroyImage releases it with free.
    image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line), size_t(h)));
    if (!image->data) {
        XDestroyImage(image);
        return false;
    }
    out.image = image;
    return true;
}

void free_image(Display* display, WindowImage& image) {
    if (!image.image) return;
    if (image.shared) {
        XShmDetach(display, &image.shm);
        // Has the server handle the detach before our own mapping goes.
        XSync(display, False);
        shmdt(image.shm.shmaddr);
        image.image->data = nullptr;
    }
    XDestroyImage(image.image); // frees the data of an unshared image
    image = WindowImage{};
}

void set_image_row(WindowImage& image, int y, const uint32_t* row) {
    XImage* i = image.image;
    // Rows are copied whole only where a pixel is 32 bits in this machine's byte order; otherwise
    // XPutPixel converts each one. Neither y nor the length of row is checked.
    if (i->bits_per_pixel == 32 &&
        i->byte_order == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst)) {
        std::memcpy(i->data + size_t(y) * size_t(i->bytes_per_line), row, size_t(i->width) * 4);
        return;
    }
    for (int x = 0; x < i->width; ++x)
        XPutPixel(i, x, y, row[x]);
}

void put_image(Display* display, Window window, GC gc, WindowImage& image) {
    XImage* i = image.image;
    if (image.shared)
        XShmPutImage(display, window, gc, i, 0, 0, 0, 0, unsigned(i->width), unsigned(i->height),
                     False);
    else
        XPutImage(display, window, gc, i, 0, 0, 0, 0, unsigned(i->width), unsigned(i->height));
    // A shared image is read by the server as it handles the request, and no completion event was
    // asked for, so this round trip marks the end of the reading.
    XSync(display, False);
}

// A colour channel scaled into the bits of a visual's mask.
static unsigned long channel(uint8_t value, unsigned long mask) {
    // A mask of 0 would keep the loop below from ending.
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1))
        ++shift;
    const unsigned long most = mask >> shift;
    // Rounds to nearest: 128 with mask 0xF800 has shift 11 and most 31, so 4095 / 255 gives 16,
    // stored as 0x8000.
    return (value * most + 127) / 255 << shift;
}

uint32_t visual_pixel(Display* display, uint8_t r, uint8_t g, uint8_t b) {
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (visual->c_class == TrueColor || visual->c_class == DirectColor)
        return uint32_t(channel(r, visual->red_mask) | channel(g, visual->green_mask) |
                        channel(b, visual->blue_mask));
    XColor colour{};
    // X colours have 16 bits a channel: 255 * 257 is 65535.
    colour.red = uint16_t(r * 257);
    colour.green = uint16_t(g * 257);
    colour.blue = uint16_t(b * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    // With no colour to be had, the sum picks white or black: three channels of 128 make 384,
    // white; three of 127 make 381, black.
    if (!XAllocColor(display, DefaultColormap(display, screen), &colour))
        return uint32_t(r + g + b >= 384 ? WhitePixel(display, screen)
                                         : BlackPixel(display, screen));
    return uint32_t(colour.pixel);
}

} // namespace kit
