// The keyboard: controller bytes through the BIOS table into DOS key codes, the type-ahead
// buffer, and the forwarding of every byte to a child.
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Drains the keyboard through the calls a program uses. A key without a character adds two
// entries, 0 and then its scan code, so kbhit has to stay true between the two halves.
std::vector<int> read_all() {
    std::vector<int> codes;
    while (kbhit())
        codes.push_back(getch());
    return codes;
}

TEST(Keyboard, ControllerBytesGiveTheBiosCodes) {
    // The bytes are what the controller sends; the codes are what getch then gives, one entry a
    // call.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int> codes;
    };
    // A release is the press code with bit 7 set, 0x1E and 0x9E for the A key, and 0xE0 comes
    // before the bytes of a grey key. Num Lock starts on, so the 0x45 cases turn it off. With Alt
    // held, keypad digits build a number kept to one byte: 2 9 9 gives 299 - 256 = 43.
    const Case cases[] = {
        {"a", {0x1E, 0x9E}, {'a'}},
        {"left Shift+a", {0x2A, 0x1E, 0x9E, 0xAA}, {'A'}},
        {"right Shift+a", {0x36, 0x1E, 0x9E, 0xB6}, {'A'}},
        {"Shift released", {0x2A, 0xAA, 0x1E, 0x9E}, {'a'}},
        {"Caps Lock", {0x3A, 0xBA, 0x1E, 0x9E}, {'A'}},
        {"Caps Lock and Shift", {0x3A, 0xBA, 0x2A, 0x1E, 0x9E, 0xAA}, {'a'}},
        {"Caps Lock leaves digits", {0x3A, 0xBA, 0x02, 0x82}, {'1'}},
        {"Caps Lock held toggles once", {0x3A, 0x3A, 0x3A, 0xBA, 0x1E, 0x9E}, {'A'}},
        {"Caps Lock twice", {0x3A, 0xBA, 0x3A, 0xBA, 0x1E, 0x9E}, {'a'}},
        {"Shift+1", {0x2A, 0x02, 0x82, 0xAA}, {'!'}},
        {"Ctrl+c", {0x1D, 0x2E, 0xAE, 0x9D}, {3}},
        {"Alt+a", {0x38, 0x1E, 0x9E, 0xB8}, {0, 0x1E}},
        {"a key held repeats", {0x1E, 0x1E, 0x1E, 0x9E}, {'a', 'a', 'a'}},
        {"a release alone", {0x9E}, {}},
        {"Esc", {0x01, 0x81}, {27}},
        {"Enter", {0x1C, 0x9C}, {13}},
        {"grey Enter", {0xE0, 0x1C, 0xE0, 0x9C}, {13}},
        {"Space", {0x39, 0xB9}, {' '}},
        {"F4", {0x3E, 0xBE}, {0, 0x3E}},
        {"Shift+F4", {0x2A, 0x3E, 0xBE, 0xAA}, {0, 0x57}},
        {"Alt+F4", {0x38, 0x3E, 0xBE, 0xB8}, {0, 0x6B}},
        {"Ctrl+F4", {0x1D, 0x3E, 0xBE, 0x9D}, {0, 97}},
        {"Ctrl+F5", {0x1D, 0x3F, 0xBF, 0x9D}, {0, 98}},
        {"right Ctrl+F6", {0xE0, 0x1D, 0x40, 0xC0, 0xE0, 0x9D}, {0, 99}},
        {"F12", {0x58, 0xD8}, {0, 0x86}},
        {"keypad 7", {0x47, 0xC7}, {'7'}},
        {"keypad 7, Num Lock off", {0x45, 0xC5, 0x47, 0xC7}, {'7'}},
        {"keypad 0 with Shift", {0x2A, 0x52, 0xD2, 0xAA}, {'0'}},
        {"keypad point", {0x53, 0xD3}, {'.'}},
        {"keypad point, Num Lock off", {0x45, 0xC5, 0x53, 0xD3}, {0, 0x53}},
        {"Ctrl+keypad 7", {0x1D, 0x47, 0xC7, 0x9D}, {0, 0x77}},
        {"keypad minus", {0x4A, 0xCA}, {'-'}},
        {"Alt and 1 3 0 on the keypad", {0x38, 0x4F, 0xCF, 0x51, 0xD1, 0x52, 0xD2, 0xB8}, {130}},
        {"Alt and 2 9 9 wraps at 256", {0x38, 0x50, 0xD0, 0x49, 0xC9, 0x49, 0xC9, 0xB8}, {43}},
        {"Alt alone", {0x38, 0xB8}, {}},
        {"grey Home", {0xE0, 0x47, 0xE0, 0xC7}, {0, 0x47}},
        {"grey Up inside the keyboard's own Shift codes",
         {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA, 0x1E, 0x9E},
         {0, 0x48, 'a'}},
        {"grey /", {0xE0, 0x35, 0xE0, 0xB5}, {'/'}},
        {"Shift stays held across a grey key",
         {0x2A, 0xE0, 0x4D, 0xE0, 0xCD, 0x1E, 0x9E, 0xAA},
         {0, 0x4D, 'A'}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh keyboard, because Caps Lock stays on after its bytes: "Caps Lock
        // and Shift" expects a single toggle and would fail if the case before it still counted.
        headless::start();
        headless::type(c.bytes);
        EXPECT_EQ(read_all(), c.codes) << c.what;
    }
}

TEST(Keyboard, PressTypesAKeystrokeThatStoresTheValue) {
    // Started once for the whole table, so a keystroke must also release its modifiers: a Shift
    // left held by 'A' or '?' would change the keys that follow.
    headless::start();
    struct Case {
        uint16_t bios;
        std::vector<int> codes;
    };
    // A value holds the scan code in its high byte and the character in its low byte: 0x4F31 is
    // scan code 0x4F with '1'. In 0x0082 the scan code is 0, and the character 0x82, 130, can only
    // be typed as a number with Alt.
    const Case cases[] = {
        {kit::bios_key_for_char('a'), {'a'}},
        {kit::bios_key_for_char('A'), {'A'}},
        {kit::bios_key_for_char('7'), {'7'}},
        {kit::bios_key_for_char('?'), {'?'}},
        {kit::key_escape, {27}},
        {kit::key_enter, {13}},
        {kit::key_space, {' '}},
        {0x4F31, {'1'}},                   // keypad 1
        {kit::bios_extended(97), {0, 97}}, // Ctrl+F4
        {kit::bios_extended(99), {0, 99}}, // Ctrl+F6
        {kit::bios_extended(0x48), {0, 0x48}},
        {0x0082, {0x82}}, // Alt and its number on the keypad
    };
    for (const Case& c : cases) {
        headless::press(c.bios);
        EXPECT_EQ(read_all(), c.codes) << std::hex << c.bios;
    }
    EXPECT_THROW(headless::press(0x1E62), std::invalid_argument); // the A key never types "b"
}

TEST(Keyboard, BufferHoldsFifteenKeysAndFlushEmptiesIt) {
    headless::start();
    // Types 'a' to 't' with no read in between. The first fifteen, 'a' to 'o', are kept, and the
    // five that find the buffer full are lost without pushing out older ones.
    for (int k = 0; k < 20; ++k)
        headless::press(kit::bios_key_for_char(char('a' + k)));
    kit::take_host_events();
    EXPECT_EQ(kit::keys_waiting(), kit::type_ahead_size);
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(getch(), 'a' + k);
    EXPECT_FALSE(kbhit());

    headless::press(kit::bios_key_for_char('x'));
    // Brings the key into the buffer first, so that the flush meets a waiting key and not one
    // still with the host.
    kit::take_host_events();
    kit::flush_keys();
    EXPECT_FALSE(kbhit());
    headless::press(kit::bios_key_for_char('y'));
    // Getting 'y' shows both that 'x' is gone and that the keyboard still takes keys after a
    // flush.
    EXPECT_EQ(getch(), 'y');
}

// A flush drops every key waiting, and the scan code of an extended key whose 0 has been read.
TEST(Keyboard, FlushDropsTheRestOfAHalfReadExtendedKey) {
    struct Case {
        const char* what;
        std::vector<uint16_t> typed;
        std::vector<int> read_before; // what getch gives before the flush
    };
    // These keys have no character, so getch gives 0 first and the scan code, such as 0x30, on the
    // next call.
    const uint16_t alt_b = kit::bios_extended(0x30), alt_n = kit::bios_extended(0x31),
                   alt_m = kit::bios_extended(0x32);
    const Case cases[] = {
        {"Alt+B, its 0 read", {alt_b}, {0}},
        {"Alt+N, its 0 read", {alt_n}, {0}},
        {"Alt+M, its 0 read, a key behind it", {alt_m, kit::bios_key_for_char('7')}, {0}},
        {"a digit, then Alt+B unread", {kit::bios_key_for_char('3'), alt_b}, {'3'}},
        {"Alt+B read whole, Alt+N unread", {alt_b, alt_n}, {0, 0x30}},
        {"nothing typed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::start();
        for (uint16_t key : c.typed)
            headless::press(key);
        // Stopping after the 0 leaves the scan code owed to the next getch. A flush that only
        // emptied the buffer would let 0x30 come out later as if it were a typed '0'.
        for (int code : c.read_before)
            EXPECT_EQ(getch(), code);
        kit::flush_keys();
        EXPECT_EQ(kit::keys_waiting(), 0);
        // Asked as well as the count, because a scan code still owed makes kbhit true too.
        EXPECT_FALSE(kbhit());
        headless::press(kit::bios_key_for_char('y'));
        EXPECT_EQ(getch(), 'y');
    }
}

TEST(Keyboard, ScriptedAndReactiveKeysArriveWhenThePollingReachesThem) {
    headless::start();
    headless::press_at(50, kit::bios_key_for_char('b'));
    // The body can be empty because kbhit itself moves the virtual clock when it finds nothing;
    // the loop ends at the very millisecond the key is due.
    while (!kbhit()) {
    }
    EXPECT_EQ(headless::now_ms(), 50u);
    EXPECT_EQ(getch(), 'b');

    int polls = 0;
    // The handler runs inside the getch below, at each poll that finds no key. It types on the
    // third, and the final count of 3 shows that getch stops polling once a key is there.
    headless::on_empty_poll([&] {
        if (++polls == 3) headless::press(kit::bios_key_for_char('c'));
    });
    EXPECT_EQ(getch(), 'c');
    EXPECT_EQ(polls, 3);
}

TEST(Keyboard, SpinningOnKbhitWaitsAMillisecondAPoll) {
    headless::start();
    // The first poll doesn't wait and each later one waits 1 ms, so 101 polls take 100 ms.
    for (int k = 0; k < 101; ++k)
        kbhit();
    EXPECT_EQ(headless::now_ms(), 100u);
}

// Kept outside the test so that the forwarding function, which captures nothing, can reach it.
std::vector<uint8_t> forwarded;

TEST(Keyboard, EveryByteIsForwardedAndThePressKept) {
    headless::start();
    // Drops what an earlier run of this test in the same process may have left.
    forwarded.clear();
    kit::set_key_forward([](uint8_t byte) { forwarded.push_back(byte); });
    headless::type({0x2A, 0x1E, 0x9E, 0xAA, 0xE0, 0x48, 0xE0, 0xC8});
    // Forwarding happens as the bytes are taken from the host, before the program reads any key.
    kit::take_host_events();
    // Turned off before the checks, so that keys typed by later tests don't go on being added to
    // the list.
    kit::set_key_forward(nullptr);
    // The child gets the bytes raw, releases and 0xE0 prefixes included, while the program's own
    // keys come out translated: eight bytes make 'A' and one extended key.
    EXPECT_EQ(forwarded, (std::vector<uint8_t>{0x2A, 0x1E, 0x9E, 0xAA, 0xE0, 0x48, 0xE0, 0xC8}));
    EXPECT_EQ(read_all(), (std::vector<int>{'A', 0, 0x48})); // the program keeps the keys too
}

} // namespace
