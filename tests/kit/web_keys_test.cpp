// Browser keys to PC make codes: places for every key but the letters, which follow the layout,
// as on the desktop.
#include "kit/host/web/web_keys.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of browser key events through web_set1_key and compares the resulting make code and
// grey flag. The letter rows show that the typed letter overrides the place, while the other rows
// keep the place whatever the layout types.
TEST(WebKeys, KeysGoByPlaceLettersByWhatTheyType) {
    // The grey flag separates keys that share a make code: Numpad7 and Home both give 0x47, and
    // only Home is grey. Make 0 means no PC key. KeyQ typing "a" must give 0x1E, the same as KeyA
    // on a US layout, and the capital "B" shows that Shift doesn't stop a letter from being
    // recognised.
    const struct {
        const char* code; // KeyboardEvent.code: the key's place
        const char* key;  // KeyboardEvent.key: what it types
        int make;
        bool grey;
        const char* what;
    } cases[] = {
        {"Escape", "Escape", 0x01, false, "Escape"},
        {"Digit1", "1", 0x02, false, "1 on the top row"},
        {"Digit1", "&", 0x02, false, "the 1 key of a French layout"},
        {"Digit0", "0", 0x0B, false, "0 on the top row"},
        {"Enter", "Enter", 0x1C, false, "Enter"},
        {"Space", " ", 0x39, false, "space"},
        {"KeyA", "a", 0x1E, false, "A on a US layout"},
        {"KeyB", "B", 0x30, false, "B with Shift"},
        {"KeyQ", "a", 0x1E, false, "the key typing a on a French layout (Q's place)"},
        {"KeyA", "q", 0x10, false, "the key typing q on a French layout (A's place)"},
        {"KeyA", "ф", 0x1E, false, "a letter no PC key types: the key's place"},
        {"Numpad7", "Home", 0x47, false, "keypad 7 without Num Lock"},
        {"Numpad0", "0", 0x52, false, "keypad 0"},
        {"F12", "F12", 0x58, false, "F12"},
        {"IntlBackslash", "<", 0x56, false, "the key beside left Shift"},
        {"NumpadEnter", "Enter", 0x1C, true, "keypad Enter"},
        {"AltRight", "AltGraph", 0x38, true, "right Alt"},
        {"Home", "Home", 0x47, true, "Home"},
        {"ArrowUp", "ArrowUp", 0x48, true, "Up"},
        {"Delete", "Delete", 0x53, true, "Delete"},
        {"MetaLeft", "Meta", 0, false, "the logo key"},
        {"", "Unidentified", 0, false, "a key the browser cannot place"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, each named by its
    // description.
    for (const auto& c : cases) {
        const kit::Set1Key key = kit::web_set1_key(c.code, c.key);
        EXPECT_EQ(key.code, c.make) << c.what;
        EXPECT_EQ(key.grey, c.grey) << c.what;
    }
}

} // namespace
