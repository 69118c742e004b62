// DOS services: case-insensitive names, files replaced whole on update, spawning programs of the
// current directory with keys forwarded, the date, code page 437 output.
#include "kit/dos/dos.h"
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh current directory.
class Dos : public ::testing::Test {
  protected:
    // The directory name joins the process id and the test's name, so tests running side by side
    // in separate processes don't share files. The old directory is noted before the change
    // because TearDown has to go back to it.
    void SetUp() override {
        headless::start();
        old = fs::current_path();
        dir = fs::temp_directory_path() /
              ("tot1-dos-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run that never reached its TearDown may have left under the
        // same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    // Steps out of the directory first, since it is still the current one and is about to be
    // deleted.
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    // The unnamed stream is closed at the end of its statement, so the text is on disk before the
    // mode is set. That order lets a read-only file still get its contents. The mode replaces all
    // permission bits, whatever the umask gave.
    static void write(const std::string& name, const std::string& text,
                      fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        std::ofstream(name, std::ios::binary) << text;
        fs::permissions(name, perms);
    }
    // A missing file reads as an empty string, the same as an empty one.
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path old, dir;
};

// A name is asked for in one case and stored in another, and the answer has to carry the spelling
// on disk. A name with a directory part resolves to the empty string even where the last part
// would match.
TEST_F(Dos, NamesAreFoundWithoutRegardToCase) {
    write("ZERO.voc", "z");
    write("pt.voc", "p");
    ffblk block;
    EXPECT_EQ(findfirst("zero.VOC", &block, 0), 0);
    EXPECT_STREQ(block.ff_name, "ZERO.voc");
    EXPECT_EQ(kit::dos_resolve("PT.VOC"), "pt.voc");
    EXPECT_NE(findfirst("one.voc", &block, 0), 0);
    EXPECT_EQ(kit::dos_resolve("../pt.voc"), "");
    // The spelling matches exactly here, so only its being a directory can turn it down.
    fs::create_directory("sub.voc");
    EXPECT_NE(findfirst("sub.voc", &block, 0), 0); // only ordinary files
}

TEST_F(Dos, UpdatedFileIsReplacedWholeKeepingItsMode) {
    write("TOT1.EXE", "abcdef", fs::perms::owner_all);
    // Holds the permission bits, compared again after the close to show that the replacement file
    // got the same mode.
    auto inode_before = fs::status("TOT1.EXE").permissions();
    FILE* f = kit::dos_fopen("tot1.exe", "rb+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fgetc(f), 'a');
    // C requires a seek between a read and a write on an update stream. The two bytes then land at
    // offsets 2 and 3, which leaves the position at 4 and turns "abcdef" into "abXYef".
    fseek(f, 2, SEEK_SET);
    fwrite("XY", 1, 2, f);
    EXPECT_EQ(ftell(f), 4);
    EXPECT_EQ(read("TOT1.EXE"), "abcdef"); // nothing written before the close
    fclose(f);
    EXPECT_EQ(read("TOT1.EXE"), "abXYef");
    EXPECT_EQ(fs::status("TOT1.EXE").permissions(), inode_before);
    // The name used while the new contents are being put in place must not outlive the close.
    EXPECT_FALSE(fs::exists("TOT1.EXE.new~"));
}

TEST_F(Dos, ReadOnlyOrMissingFileIsNotOpenedForUpdate) {
    // The file exists and can be read, so the missing write permission is the only ground for a
    // null result.
    write("TOT1.EXE", "abc", fs::perms::owner_read);
    EXPECT_EQ(kit::dos_fopen("TOT1.EXE", "rb+"), nullptr);
    EXPECT_EQ(kit::dos_fopen("nothere.exe", "rb+"), nullptr);
}

TEST_F(Dos, SpawnRunsTheProgramOfTheCurrentDirectoryWithForwardedKeys) {
    write("one.exe", "a program", fs::perms::owner_all);
    std::vector<std::string> argv;
    // The handler runs inside spawnl and stands in for the child: it notes the arguments and
    // answers with a run of 40 ms and status 7, which spawnl has to return.
    headless::on_spawn([&](const std::string&, const std::vector<std::string>& args) {
        argv = args;
        return headless::Child{.runs_ms = 40, .status = 7};
    });
    // The high byte 0x1E is the scan code and the low byte 0x61 the character. At 10 ms the key
    // falls within the child's 40 ms.
    headless::press_at(10, 0x1E61); // 'a', typed while the child runs
    EXPECT_EQ(spawnl(0, "ONE.EXE", nullptr), 7);
    EXPECT_EQ(headless::now_ms(), 40u); // waited on the kit clock
    ASSERT_EQ(headless::spawned().size(), 1u);
    // Asked for as "ONE.EXE", the program is started by its full path with the spelling found on
    // disk.
    EXPECT_EQ(headless::spawned()[0], (dir / "one.exe").string());
    EXPECT_EQ(argv, (std::vector<std::string>{(dir / "one.exe").string()})); // no arguments
    EXPECT_EQ(headless::child_keys(), (std::vector<uint8_t>{0x1E, 0x9E}));   // press and release
    EXPECT_EQ(getch(), 'a');                                                 // and kept
}

TEST_F(Dos, AKeyEndsAChildThatStopsOnKeys) {
    write("one.exe", "a program", fs::perms::owner_all);
    // Left alone the child would run 5000 ms, so an end near 120 can only come from the key. The
    // bound of 121 leaves one millisecond for the poll that notices it.
    headless::on_spawn([](const std::string&, const std::vector<std::string>&) {
        return headless::Child{.runs_ms = 5000, .key_ends = true};
    });
    headless::press_at(120, kit::key_escape);
    EXPECT_EQ(spawnl(0, "one.exe", nullptr), 0);
    EXPECT_LE(headless::now_ms(), 121u);
    EXPECT_EQ(getch(), 27);
}

TEST_F(Dos, SpawnNeverSearchesThePathOrRunsAShell) {
    write("data.exe", "not a program"); // not executable
    EXPECT_EQ(spawnl(0, "sh", nullptr), -1);
    EXPECT_EQ(spawnl(0, "one.exe; touch hacked", nullptr), -1);
    EXPECT_EQ(spawnl(0, "../one.exe", nullptr), -1);
    EXPECT_EQ(spawnl(1, "one.exe", nullptr), -1);
    EXPECT_EQ(spawnl(0, "data.exe", nullptr), -1);
    // A result of -1 alone doesn't show how far a call got; the empty list shows that no program
    // was started.
    EXPECT_TRUE(headless::spawned().empty());
    EXPECT_FALSE(fs::exists("hacked"));
}

TEST_F(Dos, DateComesFromTheHost) {
    // A fixed date keeps the result independent of the day the test runs. The year comes back in
    // full and the month counts from 1.
    headless::set_date(1999, 12, 31);
    date d;
    getdate(&d);
    EXPECT_EQ(d.da_year, 1999);
    EXPECT_EQ(d.da_mon, 12);
    EXPECT_EQ(d.da_day, 31);
}

TEST_F(Dos, FlushCallEmptiesTheKeyboard) {
    headless::press(0x1E61);
    // Moves the key from the host into the type-ahead buffer, so that the call below has something
    // to empty.
    kit::take_host_events();
    ASSERT_EQ(kit::keys_waiting(), 1);
    REGS regs;
    // DOS function 0x0C empties the keyboard buffer and then runs the input function named in AL;
    // 0 names none, so the call doesn't wait for a key.
    regs.h.ah = 0x0C;
    regs.h.al = 0;
    intdos(&regs, &regs);
    EXPECT_EQ(kit::keys_waiting(), 0);
}

// The choice follows the character set of the locale the environment names, not the name: a
// name that says UTF-8 but is no locale here is plain ASCII; a UTF-8 locale by another name is
// UTF-8. Box lines, single and double, and a letter beyond ASCII.
TEST_F(Dos, PrintShowsCodePage437InTheTerminalsCharacterSet) {
    fs::create_directory("locales");
    fs::create_directory_symlink("/usr/lib/locale/C.utf8", "locales/kids");
    // POSIX defines no category beyond the basic ones: localedef warns, and still writes it
    std::system("localedef -c -i POSIX -f IBM437 locales/pc437 2>/dev/null");
    // The result of localedef is not looked at, so the file it must have written is checked
    // instead. Without it the pc437 case would be naming a locale that isn't there.
    ASSERT_TRUE(fs::exists("locales/pc437/LC_CTYPE"));
    const std::string locpath = (dir / "locales").string();
    // The same line in three forms, one character for each byte: 0xC4 is U+2500 in Unicode and '-'
    // in ASCII, while 0x82 is U+00E9 and, having no ASCII likeness, '?'.
    const std::string text = "\xDA\xC4\xB3\xCD\xBA\xC9\x82 x\n";
    const std::string utf8 = "\u250C\u2500\u2502\u2550\u2551\u2554\u00E9 x\n";
    const std::string ascii = "+-|-|+? x\n";
    // The member shown is a reference, so the three strings above have to outlive the table.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> env; // the others unset
        const std::string& shown;
    };
    const Case cases[] = {
        {"LC_ALL C.UTF-8", {{"LC_ALL", "C.UTF-8"}}, utf8},
        {"LC_ALL C", {{"LC_ALL", "C"}}, ascii},
        {"LANG C.utf8", {{"LANG", "C.utf8"}}, utf8},
        {"LC_CTYPE C over LANG C.UTF-8", {{"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}}, ascii},
        {"LC_ALL C over LC_CTYPE C.UTF-8", {{"LC_ALL", "C"}, {"LC_CTYPE", "C.UTF-8"}}, ascii},
        {"a UTF-8 name that is no locale", {{"LC_ALL", "xx_XX.UTF-8"}}, ascii},
        {"a UTF-8 locale by another name", {{"LOCPATH", locpath}, {"LC_ALL", "kids"}}, utf8},
        {"a code page 437 locale", {{"LOCPATH", locpath}, {"LANG", "pc437"}}, text},
        {"an unknown time locale beside", {{"LANG", "C.UTF-8"}, {"LC_TIME", "xx_XX"}}, utf8},
        {"nothing set", {}, ascii},
    };
    // Every variable a case sets must be listed here, since these are cleared before each case;
    // one left out would carry over into the next.
    const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG", "LC_TIME", "LOCPATH"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* var : vars)
            unsetenv(var);
        for (const auto& [var, value] : c.env)
            setenv(var, value.c_str(), 1);
        testing::internal::CaptureStdout();
        // The count is of the bytes passed in, not of those shown: 10 here, though the UTF-8 form
        // takes 23.
        EXPECT_EQ(dos_printf("%s", text.c_str()), int(text.size()));
        // Pushes out what stdio still buffers before the captured output is taken.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown);
        EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C"); // the program's own locale is kept
    }
    for (const char* var : vars)
        unsetenv(var);
}

} // namespace
