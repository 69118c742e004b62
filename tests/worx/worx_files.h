// Fixtures for the sound kit's tests: a scratch directory to work in, and small voice clips
// and tunes written there.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace worx_test {

// Runs each test in a fresh temporary directory on the headless host, with the kit started
// and the audio output open (or none, when the test asks for no audio device).
class WorxTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void start_kit(bool audio);

    // Samples captured so far; the next pulled sample lands at this index.
    static size_t captured();
    // Moves the virtual clock on by the given microseconds.
    static void advance_us(uint64_t us);

  private:
    std::filesystem::path dir_, old_dir_;
};

// Writes a Creative Voice file as libsndfile writes one: 8-bit unsigned mono at 12048 Hz, one
// sound data block and the terminator.
void write_voc(const std::string& name, const std::vector<uint8_t>& samples);

// Writes raw bytes to a file.
void write_bytes(const std::string& name, const std::vector<uint8_t>& bytes);

// A Creative Music File, one instrument on channel 0; each note holds `on` ticks and rests
// `off` ticks (each under 128), so the tune lasts the sum of both over all notes.
struct Note {
    uint8_t key, on, off;
};
std::vector<uint8_t> cmf_tune(const std::vector<Note>& notes, int ticks_per_second = 100);

// Samples the tune lasts at 48000 Hz.
double cmf_length(const std::vector<Note>& notes, int ticks_per_second = 100);

// Root-mean-square of samples [from, to) of the capture.
double rms(size_t from, size_t to);

} // namespace worx_test
