// The install-date stamp inside TOT1.EXE and the 360-day rule.
#include "fixture.h"

#include "kit/dos/dos.h"
#include "kit/host/desktop/local_time.h"
#include "kit/keyboard/keys.h"
#include "shell/shell.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The tests put a TOT1.EXE of known bytes in the run directory, let checkdate work on it directly
// or through a whole run, then compare the file and stamp.numbers, the copy of the date in memory.
class Stamp : public ProgramTest {
  protected:
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const fs::path& file, const std::string& bytes) {
        // The stream is a temporary that closes at the semicolon, so the bytes are in the file
        // before checkdate looks for them.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Lays out three 16-bit numbers low byte first, as they follow the marker: 1, 2, 3 give 01 00
    // 02 00 03 00, and 2024 gives E8 07.
    static std::string words(int a, int b, int c) {
        std::string s;
        for (int v : {a, b, c}) {
            s += char(v & 0xFF);
            s += char(v >> 8 & 0xFF);
        }
        return s;
    }
    static date today() {
        date d;
        getdate(&d);
        return d;
    }
};

// The length is given because the zero belongs to the marker; built from the literal alone, the
// string would end after six characters.
const std::string marker("123456\0", 7);

TEST_F(Stamp, BuiltProgramHoldsTheMarkerFirstAndUnstamped) {
    std::string exe = read(fs::path(TOT1_RUN_DIR) / "TOT1.EXE");
    // Only the first match is compared, so the same digits placed earlier in the program would
    // fail the test. The 13 bytes are the marker's 7 and three words.
    size_t at = exe.find("123456");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(exe.substr(at, 13), marker + words(1, 2, 3));
}

TEST_F(Stamp, FirstNormalEndStampsTodayAndTheNextRunReadsItWithoutOpening) {
    auto perms = fs::status(dir / "TOT1.EXE").permissions();
    headless::on_empty_poll([] { headless::press(kit::key_escape); });
    run_program({"x"});
    date d = today();
    std::string exe = read(dir / "TOT1.EXE");
    size_t at = exe.find("123456");
    EXPECT_EQ(exe.substr(at + 7, 6), words(d.da_year, d.da_day, d.da_mon));
    EXPECT_EQ(fs::status(dir / "TOT1.EXE").permissions(), perms);
    EXPECT_EQ(stamp.numbers[0], d.da_year);

    // A program loaded stamped never opens its file: a file it can't read changes nothing.
    fs::remove(dir / "TOT1.EXE");
    EXPECT_EQ(checkdate(), 0);
}

TEST_F(Stamp, MarkerSearch) {
    date d = today();
    struct Case {
        const char* what;
        std::string file;
        int16_t result;
        std::string after; // the file afterwards; empty: unchanged
    };
    // Two years back is 730 day numbers, so a result of 1 shows that the date came from the file.
    std::string stamped_long_ago = marker + words(d.da_year - 2, d.da_day, d.da_mon);
    const Case cases[] = {
        {"marker found", "MZ\0\0" + marker + words(1, 2, 3) + "tail", 0,
         "MZ\0\0" + marker + words(d.da_year, d.da_day, d.da_mon) + "tail"},
        {"no marker", "MZ 12345 123457 nothing", 0, ""},
        {"marker after a 1 is missed", "x1123456" + std::string("\0", 1) + words(1, 2, 3), 0, ""},
        {"another date is kept and used", "ab" + stamped_long_ago, 1, ""},
        // A marker too near the end for a whole date to follow counts as none.
        {"marker at the very end", "abc123456", 0, ""},
        {"marker and its zero at the end", "abc" + marker, 0, ""},
        {"one byte short", "abc" + marker + words(1, 2, 3).substr(0, 5), 0, ""},
        {"one byte short of another date", "abc" + stamped_long_ago.substr(0, 12), 0, ""},
        {"exactly fits", "abc" + marker + words(1, 2, 3), 0,
         "abc" + marker + words(d.da_year, d.da_day, d.da_mon)},
    };
    for (const Case& c : cases) {
        // A case that stamps leaves today's date in stamp.numbers, and the next one expects 1, 2,
        // 3 again, so start() has to come first in each round.
        start();
        write(dir / "TOT1.EXE", c.file);
        EXPECT_EQ(checkdate(), c.result) << c.what;
        EXPECT_EQ(read(dir / "TOT1.EXE"), c.after.empty() ? c.file : c.after) << c.what;
        if (c.result == 0 && c.after.empty()) { // unstamped still: the next run looks again
            EXPECT_EQ(stamp.numbers[0], 1) << c.what;
            EXPECT_EQ(stamp.numbers[1], 2) << c.what;
            EXPECT_EQ(stamp.numbers[2], 3) << c.what;
        }
    }
}

TEST_F(Stamp, ReadOnlyOrMissingFileIsNeverStamped) {
    // The marker and a whole date are there to be found, so only the file's permissions keep it
    // unstamped.
    std::string file = "MZ" + marker + words(1, 2, 3);
    write(dir / "TOT1.EXE", file);
    fs::permissions(dir / "TOT1.EXE", fs::perms::owner_read);
    EXPECT_EQ(checkdate(), 0);
    EXPECT_EQ(read(dir / "TOT1.EXE"), file);
    fs::remove(dir / "TOT1.EXE");
    EXPECT_EQ(checkdate(), 0);
}

TEST_F(Stamp, MoreThan360DayNumbersBringTheReminder) {
    date d = today();
    struct Case {
        int year, day, month;
        int16_t result;
    };
    // A year counts 365 and a month 30, whatever the calendar says: a year back and five days on
    // is 365 - 5 = 360, still 0, and four days on is 361. Days past the month's end and months
    // below 1 are therefore fine here.
    const Case cases[] = {
        {d.da_year, d.da_day, d.da_mon, 0},
        {d.da_year - 1, d.da_day + 5, d.da_mon, 0},  // 360 day numbers
        {d.da_year - 1, d.da_day + 4, d.da_mon, 1},  // 361
        {d.da_year + 1, d.da_day, d.da_mon, 1},      // a stamp in the future counts too
        {d.da_year, d.da_day, d.da_mon - 12, 0},     // twelve months of 30: 360
        {d.da_year, d.da_day - 1, d.da_mon - 12, 1}, // 361
    };
    for (const Case& c : cases) {
        stamp.numbers[0] = int16_t(c.year);
        stamp.numbers[1] = int16_t(c.day);
        stamp.numbers[2] = int16_t(c.month);
        EXPECT_EQ(checkdate(), c.result) << c.year << "-" << c.month << "-" << c.day;
    }
}

// The notice the program prints at its end, with or without the reminder.
std::string notice(int16_t reminder) {
    testing::internal::CaptureStdout();
    printnotice(reminder);
    return testing::internal::GetCapturedStdout();
}

// Dates after January 2038 read from the desktop hosts' calendar, which needs a 64-bit time_t on
// every machine: the first end stamps the day, and an end more than a year later reminds.
TEST_F(Stamp, AfterJanuary2038TheCalendarStampsAndReminds) {
    const char* zone = std::getenv("TZ");
    const std::string old_zone = zone ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        int64_t seconds;
        int year, month, day;
    };
    const Case cases[] = {
        {2147483647, 2038, 1, 19}, // the last second a 32-bit time_t holds
        {2147483648, 2038, 1, 19},
        {2223374400, 2040, 6, 15},
        {4294967296, 2106, 2, 7}, // past 32 unsigned bits too
    };
    for (const Case& c : cases) {
        const kit::HostDate d = kit::local_time::date_at(c.seconds);
        EXPECT_EQ(d.year, c.year) << c.seconds;
        EXPECT_EQ(d.month, c.month) << c.seconds;
        EXPECT_EQ(d.day, c.day) << c.seconds;
    }

    const auto end_on = [&](int64_t seconds) {
        start();
        const kit::HostDate d = kit::local_time::date_at(seconds);
        headless::set_date(d.year, d.month, d.day);
        headless::on_empty_poll([] { headless::press(kit::key_escape); });
        run_program({"x"});
    };
    end_on(2223374400); // 2040-06-15
    std::string exe = read(dir / "TOT1.EXE");
    EXPECT_EQ(exe.substr(exe.find("123456") + 7, 6), words(2040, 15, 6));
    EXPECT_EQ(output, notice(0));
    end_on(2223374400 + 400 * 86400); // 2041-07-20
    EXPECT_EQ(output, notice(1));

    if (zone)
        setenv("TZ", old_zone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
