// The farewell picture, the exit notices and the two fatal exits.
#include "fixture.h"

#include "kit/gx/gx.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"
#include "kit/mem/budget.h"
#include "shell/shell.h"

#include <sstream>

namespace {

// The notices are read as a terminal whose character set is plain ASCII shows them.
class Farewell : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        ProgramTest::TearDown();
    }
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every framed line is 76 characters: corners and edges in place, the frame closed (in ASCII:
// "+" corners, "-" and "|" edges).
void expect_framed(const std::vector<std::string>& lines, size_t first, size_t count) {
    ASSERT_GE(lines.size(), first + count);
    for (size_t k = first; k < first + count; ++k) {
        const std::string& line = lines[k];
        ASSERT_EQ(line.size(), 76u) << "line " << k;
        const bool edge = k == first || k == first + count - 1;
        EXPECT_EQ(line.front(), edge ? '+' : '|') << "line " << k;
        EXPECT_EQ(line.back(), edge ? '+' : '|') << "line " << k;
        if (edge) {
            EXPECT_EQ(line.substr(1, 74), std::string(74, '-'));
        }
    }
}

TEST_F(Farewell, ExplodeRevealsThePictureAndTheKeyStaysUnread) {
    headless::on_empty_poll([&, n = 0]() mutable {
        if (n++ == 0) {
            headless::press(kit::key_escape);
            headless::press_at(headless::now_ms() + 200, kit::bios_key_for_char('q'));
        }
    });
    run_program({"x"});

    std::vector<uint8_t> bye = library_picture("byebye.pcx", 640, 480);
    ASSERT_EQ(bye.size(), 640u * 480u);
    EXPECT_TRUE(std::equal(bye.begin(), bye.end(), headless::pixels()));

    EXPECT_FALSE(headless::display_open()); // text mode for the notice
    EXPECT_EQ(getch(), 'q');                // the key that ended the farewell is left unread
}

TEST_F(Farewell, NormalNoticeIsEighteenFramedLines) {
    headless::on_empty_poll([] { headless::press(kit::key_escape); });
    EXPECT_EQ(run_program({"x"}), headless::returned);
    auto lines = lines_of(output);
    ASSERT_EQ(lines.size(), 18u);
    expect_framed(lines, 0, 18);
    for (size_t k : {2, 6, 12, 16})
        EXPECT_EQ(lines[k].substr(1, 74), std::string(74, ' '));
    EXPECT_EQ(lines[1][1], ' ');
    EXPECT_NE(lines[1][2], ' ');
    EXPECT_EQ(lines[3].substr(1, 3), "   ");
}

TEST_F(Farewell, ReminderNoticeIsSetOffByBlankLines) {
    testing::internal::CaptureStdout();
    printnotice(1);
    auto lines = lines_of(testing::internal::GetCapturedStdout());
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "");
    expect_framed(lines, 1, 19);
    EXPECT_EQ(lines[20], "");
    EXPECT_EQ(lines[21], "");
    for (size_t k : {3, 7, 12, 14, 18})
        EXPECT_EQ(lines[k].substr(1, 74), std::string(74, ' '));

    testing::internal::CaptureStdout();
    printnotice(0);
    auto normal = lines_of(testing::internal::GetCapturedStdout());
    EXPECT_EQ(lines[2], normal[1]); // the same title line
}

// Both ends are failures: the status says so.
TEST_F(Farewell, NoDisplayEndsWithTheVgaMessage) {
    start({.display = false});
    EXPECT_EQ(run_program({"x"}), 1);
    EXPECT_EQ(output, "Sorry, you must have at least a VGA display\n\n");
    EXPECT_EQ(bottom, 479);
    EXPECT_EQ(bottom1, 465);
}

TEST_F(Farewell, TooLittleMemoryEndsWithTheMemoryMessage) {
    // 30,000 bytes: not even the title picture's buffer fits. 100,000: the title fits, the
    // farewell picture does not.
    for (uint32_t budget : {30'000u, 100'000u}) {
        start({.budget = budget});
        headless::on_empty_poll([] { headless::press(kit::key_escape); });
        EXPECT_EQ(run_program({"x"}), 1);
        EXPECT_EQ(output, "Error - not enough conventional RAM.  Error code -2\n\n") << budget;
        EXPECT_FALSE(headless::display_open());
    }
}

} // namespace
