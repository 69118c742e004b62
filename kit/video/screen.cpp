// The visible screen and its pacing. The old VGA card needed time for every write: a solid fill
// writes eight pixels of all four planes at once (about 1 us a byte on the ISA bus), a copy from a
// work buffer goes plane by plane. The figures below make the title build take about a second
// and a full-screen transition about one and a half, as on the machines of the day.
#include "kit/video/screen.h"

#include "kit/host/host.h"
#include "kit/reset.h"
#include "kit/time/clock.h"

#include <cstring>

namespace kit {

double pace_fill_us_per_pixel = 0.13;
double pace_copy_us_per_pixel = 4.5;

constexpr uint64_t frame_us = 16667;

static uint8_t pixels[screen_width * screen_height];
static bool dirty = false;
static uint64_t last_present = 0;
static double debt_us = 0;

static void screen_reset() {
    std::memset(pixels, 0, sizeof pixels);
    dirty = false;
    last_present = 0;
    debt_us = 0;
}
static const OnReset screen_reset_hook(screen_reset);

uint8_t* screen_pixels() {
    return pixels;
}

void screen_changed() {
    dirty = true;
}

void screen_present() {
    if (!dirty) return;
    dirty = false;
    last_present = host().now_us();
    host().present(pixels);
}

void screen_present_if_due() {
    if (dirty && host().now_us() - last_present >= frame_us) screen_present();
}

uint64_t screen_due_us() {
    return dirty ? last_present + frame_us : UINT64_MAX;
}

void screen_charge_us(uint64_t us) {
    debt_us += double(us);
    if (debt_us >= double(frame_us)) screen_settle();
}

void screen_settle() {
    if (debt_us < 1) return;
    uint64_t owed = uint64_t(debt_us);
    debt_us = 0;
    wait_until_us(now_us() + owed);
}

} // namespace kit
