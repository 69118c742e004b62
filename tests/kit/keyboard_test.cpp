// The type-ahead buffer, DOS key codes, and key forwarding to a child.
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace {

TEST(Keyboard, GetchGivesDosCodes) {
    headless::start();
    struct Case {
        uint16_t bios;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {kit::bios_key_for_char('a'), {'a'}},
        {kit::bios_key_for_char('A'), {'A'}},
        {kit::bios_key_for_char('7'), {'7'}},
        {kit::key_escape, {27}},
        {kit::key_enter, {13}},
        {kit::key_space, {' '}},
        {kit::bios_extended(97), {0, 97}}, // Ctrl+F4
        {kit::bios_extended(99), {0, 99}}, // Ctrl+F6
    };
    for (const Case& c : cases) {
        headless::press(c.bios);
        for (int code : c.codes) EXPECT_EQ(getch(), code) << std::hex << c.bios;
        EXPECT_FALSE(kbhit());
    }
}

TEST(Keyboard, BufferHoldsFifteenKeysAndFlushEmptiesIt) {
    headless::start();
    for (int k = 0; k < 20; ++k) headless::press(kit::bios_key_for_char(char('a' + k)));
    EXPECT_EQ(kit::keys_waiting(), kit::type_ahead_size);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(getch(), 'a' + k);
    EXPECT_FALSE(kbhit());

    headless::press(kit::bios_key_for_char('x'));
    kit::flush_keys();
    EXPECT_FALSE(kbhit());
    headless::press(kit::bios_key_for_char('y'));
    EXPECT_EQ(getch(), 'y');
}

// A flush drops every key waiting, and the scan code of an extended key whose 0 has been read.
TEST(Keyboard, FlushDropsTheRestOfAHalfReadExtendedKey) {
    struct Case {
        const char* what;
        std::vector<uint16_t> typed;
        std::vector<int> read_before; // what getch gives before the flush
    };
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
        for (int code : c.read_before)
            EXPECT_EQ(getch(), code);
        kit::flush_keys();
        EXPECT_EQ(kit::keys_waiting(), 0);
        EXPECT_FALSE(kbhit());
        headless::press(kit::bios_key_for_char('y'));
        EXPECT_EQ(getch(), 'y');
    }
}

TEST(Keyboard, ScriptedAndReactiveKeysArriveWhenThePollingReachesThem) {
    headless::start();
    headless::press_at(50, kit::bios_key_for_char('b'));
    while (!kbhit()) {
    }
    EXPECT_EQ(headless::now_ms(), 50u);
    EXPECT_EQ(getch(), 'b');

    int polls = 0;
    headless::on_empty_poll([&] {
        if (++polls == 3) headless::press(kit::bios_key_for_char('c'));
    });
    EXPECT_EQ(getch(), 'c');
    EXPECT_EQ(polls, 3);
}

TEST(Keyboard, SpinningOnKbhitWaitsAMillisecondAPoll) {
    headless::start();
    for (int k = 0; k < 101; ++k) kbhit();
    EXPECT_EQ(headless::now_ms(), 100u);
}

TEST(Keyboard, PressesAndReleasesAreForwardedAsScanCodes) {
    headless::start();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    kit::set_key_forward(fds[1]);
    kit::key_event(0x1E, false, true, kit::bios_key_for_char('a'));
    kit::key_event(0x1E, false, false, 0);
    kit::key_event(0x48, true, true, 0x4800); // grey up arrow
    kit::set_key_forward(-1);
    close(fds[1]);
    uint8_t bytes[8];
    ssize_t n = read(fds[0], bytes, sizeof bytes);
    close(fds[0]);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x1E, 0x9E, 0xE0, 0x48}));
    EXPECT_EQ(getch(), 'a'); // the program keeps the key too
}

} // namespace
