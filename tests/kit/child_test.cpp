// The real host's child programs: started by exact path with no shell, keyboard bytes on the
// child's standard input, its end and exit status polled.
#include "kit/host/desktop/child.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Polls the child's end for up to ten seconds; -2 when it has not ended.
int wait_end() {
    for (int k = 0; k < 10000; ++k) {
        int status = 0;
        if (kit::posix_child::ended(&status)) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -2;
}

class PosixChild : public ::testing::Test {
  protected:
    void SetUp() override {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("tot1-child-" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        kit::posix_child::stop();
        fs::current_path(old);
        fs::remove_all(dir);
    }
    fs::path old, dir;
};

TEST_F(PosixChild, RunsByExactPathWithKeysOnItsInput) {
    const char* argv[] = {CHILD_HELPER, nullptr};
    ASSERT_TRUE(kit::posix_child::start(CHILD_HELPER, argv));
    kit::posix_child::key(0x1E);
    kit::posix_child::key(0x9E);
    EXPECT_EQ(wait_end(), 3);
    std::ifstream in("ran.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "1 2 1e 9e");
}

TEST_F(PosixChild, NoShellAndNoSearchPath) {
    const char* argv[] = {"true", nullptr};
    EXPECT_FALSE(kit::posix_child::start("true", argv)); // not looked up on PATH
    const char* line[] = {"x; touch hacked", nullptr};
    EXPECT_FALSE(kit::posix_child::start("x; touch hacked", line));
    EXPECT_FALSE(fs::exists("hacked"));
}

TEST_F(PosixChild, StopEndsAChildStillRunning) {
    const char* argv[] = {CHILD_HELPER, nullptr};
    ASSERT_TRUE(kit::posix_child::start(CHILD_HELPER, argv)); // waits for input that never comes
    kit::posix_child::stop();
    int status = 0;
    EXPECT_TRUE(kit::posix_child::ended(&status));
    EXPECT_EQ(status, -1);
}

} // namespace
