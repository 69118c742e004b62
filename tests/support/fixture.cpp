// Whole-program fixture.
#include "fixture.h"

#include "kit/gx/gx.h"
#include "shell/shell.h"

#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

void ProgramTest::SetUp() {
    old = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id, suite and test name keep apart the folders of tests that run at the same
    // time. Process ids come round again, so whatever an earlier run left under the same name is
    // deleted first.
    dir = fs::temp_directory_path() /
          ("tot1-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The build's speaker clip programs stay behind: a test makes the clip programs it wants.
    // The languages' folders come along with the rest of their files.
    for (const auto& entry : fs::recursive_directory_iterator(TOT1_RUN_DIR)) {
        const fs::path name = fs::relative(entry.path(), TOT1_RUN_DIR);
        const bool clip_program = name.extension() == ".exe" && name != "TOT1.EXE";
        // The walk reaches a folder before what lies in it, so the folder exists by the time its
        // files are copied.
        if (entry.is_directory()) fs::create_directories(dir / name);
        if (entry.is_regular_file() && !clip_program) fs::copy_file(entry.path(), dir / name);
    }
    fs::current_path(dir);
    setenv("LC_ALL", "C", 1);
    start();
}

void ProgramTest::TearDown() {
    // Steps out of the run directory before deleting it, so the process is not left in a folder
    // that is gone.
    fs::current_path(old);
    fs::remove_all(dir);
}

void ProgramTest::start(const headless::Options& options) {
    headless::start(options);
}

int ProgramTest::run_program(const std::vector<std::string>& args) {
    std::vector<std::string> words{"TOT1.EXE"};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of words, which must not grow or go away before the run
    // ends. The closing null is not counted: with two arguments argv has four entries and the
    // program gets 3.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    int status = headless::run([&] { tot1_main(int(argv.size() - 1), argv.data()); });
    std::fflush(stdout);
    output = testing::internal::GetCapturedStdout();
    return status;
}

void ProgramTest::make_clip_program(const std::string& name) {
    std::ofstream(dir / name) << name << '\n';
    fs::permissions(dir / name, fs::perms::owner_all);
}

std::vector<std::string> ProgramTest::recorded_clips() const {
    std::vector<std::string> names;
    for (const std::string& path : headless::spawned())
        names.push_back(fs::path(path).filename());
    return names;
}

std::vector<uint8_t> library_picture(const char* name, int w, int h) {
    GXHEADER picture;
    GXLIB library;
    uint8_t cache[600];
    std::vector<uint8_t> pixels;
    // These checks are EXPECT because ASSERT cannot be used in a function that returns a value;
    // after a failure the code goes on.
    EXPECT_EQ(GXOPENLIB(1, "playtote.gxx", &library, cache, 500), 0);
    EXPECT_EQ(GXCREATEVIRTUAL(0, &picture, 7, int16_t(w), int16_t(h)), 0);
    EXPECT_EQ(PCXLIBVIRTUAL(&library, name, &picture, 0, 0), 0);
    // One byte a pixel, copied out before the picture is destroyed; without pixels the result
    // stays empty.
    if (picture.pixels) pixels.assign(picture.pixels, picture.pixels + w * h);
    GXDESTROYVIRTUAL(&picture);
    GXCLOSELIB(&library);
    return pixels;
}
