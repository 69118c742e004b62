// A whole-program fixture: a fresh copy of the run directory as the current directory, the
// headless host, and the program and the kit as a fresh start leaves them.
#pragma once
#include "kit/host/headless/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the headless host with the given options (which resets the program and the kit).
    void start(const headless::Options& options = {});
    // Runs the program with the given arguments; returns the headless run status and keeps the
    // program's standard output in `output`.
    int run_program(const std::vector<std::string>& args = {});
    // Puts an executable file of that name in the run directory, for the headless host to start
    // as a speaker clip program (what it does when started: headless::on_spawn).
    void make_clip_program(const std::string& name);
    // The file names of the programs started, in order.
    std::vector<std::string> recorded_clips() const;

    std::filesystem::path dir;
    std::string output;

  private:
    std::filesystem::path old;
};

// A picture of the library in the current directory, w × h pixels, as the kit decodes it.
std::vector<uint8_t> library_picture(const char* name, int w, int h);
