// The visible screen: a 640×480 buffer of palette indices, presented to the host no faster than
// the display refreshes, with writes paced like a VGA card of the old machines.
#pragma once
#include <cstdint>

namespace kit {

// The screen's pixels, row by row, one palette index a byte.
uint8_t* screen_pixels();

// Says that pixels changed; they reach the host at the next presentation.
void screen_changed();

// Presents the screen now if it changed.
void screen_present();

// Presents the screen if it changed and a display refresh period has passed.
void screen_present_if_due();

// When changed pixels are due to be presented: a display refresh period after the last
// presentation. Never (the largest value) while nothing has changed.
uint64_t screen_due_us();

// Charges the time that writing to the old card would have taken. Once the debt reaches a
// display frame the screen is presented and the clock advances by the debt.
void screen_charge_us(uint64_t us);

// Pays any outstanding screen time (before a wait or a poll reads the clock).
void screen_settle();

// Pacing costs of the old card (microseconds per pixel); see screen.cpp for the figures.
extern double pace_fill_us_per_pixel;
extern double pace_copy_us_per_pixel;

} // namespace kit
