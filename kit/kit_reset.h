// Puts each piece of the kit back in the state a fresh process finds it in; the headless host
// calls them all when a test starts.
#pragma once

namespace kit {
void clock_reset();
void screen_reset();
void keyboard_reset();
void pointer_reset();
void budget_reset();
void gx_reset();
void worx_reset();
void dos_reset();
void speaker_reset();
void pc_reset();
} // namespace kit
