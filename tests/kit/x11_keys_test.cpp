// X keys to PC make codes: places for every key but the letters, which follow the layout.
#include "kit/host/x11/x11_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

// Feeds X keycode and keysym pairs to x11_set1_key and compares make code and grey flag. A Latin
// letter's keysym picks the code; otherwise the keycode does.
TEST(X11Keys, KeysGoByPlaceLettersByWhatTheyType) {
    // For the plain keys here that go by place, keycode minus 8 is the make code: F12 is 96 - 8 =
    // 88 = 0x58. Grey keys need a mapping: keypad Enter is 104 - 8 = 96 yet gives 0x1C. Keycodes
    // 92 and 108 carry the same keysym but only 108 gives a key, so the keysym alone must not
    // decide. Keycode 5 would wrap round if 8 were subtracted unsigned.
    const struct {
        unsigned keycode;     // the kernel's input code + 8
        unsigned long keysym; // what the key types without a modifier
        int code;
        bool grey;
        const char* what;
    } cases[] = {
        {9, XK_Escape, 0x01, false, "Escape"},
        {10, XK_1, 0x02, false, "1 on the top row"},
        {10, XK_ampersand, 0x02, false, "the 1 key of a French layout"},
        {19, XK_0, 0x0B, false, "0 on the top row"},
        {36, XK_Return, 0x1C, false, "Enter"},
        {65, XK_space, 0x39, false, "space"},
        {38, XK_a, 0x1E, false, "A on a US layout"},
        {24, XK_a, 0x1E, false, "the key typing a on a French layout (Q's place)"},
        {38, XK_q, 0x10, false, "the key typing q on a French layout (A's place)"},
        {38, XK_Cyrillic_ef, 0x1E, false, "a letter no PC key types: the key's place"},
        {79, XK_KP_Home, 0x47, false, "keypad 7"},
        {90, XK_KP_Insert, 0x52, false, "keypad 0"},
        {96, XK_F12, 0x58, false, "F12"},
        {94, XK_less, 0x56, false, "the key beside left Shift"},
        {104, XK_KP_Enter, 0x1C, true, "keypad Enter"},
        {108, XK_ISO_Level3_Shift, 0x38, true, "right Alt"},
        {110, XK_Home, 0x47, true, "Home"},
        {111, XK_Up, 0x48, true, "Up"},
        {119, XK_Delete, 0x53, true, "Delete"},
        {92, XK_ISO_Level3_Shift, 0, false, "input code 84: no PC key"},
        {133, XK_Super_L, 0, false, "the logo key"},
        {5, 0, 0, false, "a keycode under 8, typing nothing"},
    };
    for (const auto& c : cases) {
        const kit::Set1Key key = kit::x11_set1_key(c.keycode, c.keysym);
        EXPECT_EQ(key.code, c.code) << c.what;
        EXPECT_EQ(key.grey, c.grey) << c.what;
    }
}

} // namespace
