// Fixtures for the sound kit's tests: scratch directory, clip and tune writers, measures.
#include "tests/worx/worx_files.h"

#include <cmath>
#include <fstream>

#include "kit/host/headless/headless.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"

namespace worx_test {

// Tests name their files relative to the current directory, so the switch into the scratch
// directory makes those names land there. mkdtemp fills in the X's of the pattern in place, so
// dir_ is taken only afterwards.
void WorxTest::SetUp() {
    old_dir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "worx-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
}

// The old directory is restored before the scratch one is deleted, so the process is never left in
// a removed directory.
void WorxTest::TearDown() {
    CloseWorx();
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
}

// A test may call this repeatedly, as the delay test does for each case; the host comes up before
// the kit.
void WorxTest::start_kit(bool audio) {
    headless::start({.display = true, .audio = audio});
    StartWorx();
}

size_t WorxTest::captured() {
    return headless::audio().size();
}

void WorxTest::advance_us(uint64_t us) {
    kit::wait_until_us(kit::now_us() + us);
}

void write_voc(const std::string& name, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> f = {'C', 'r', 'e', 'a', 't', 'i', 'v',  'e', ' ', 'V',  'o',  'i',  'c',
                              'e', ' ', 'F', 'i', 'l', 'e', 0x1a, 26,  0,   0x14, 0x01, 0x1f, 0x11};
    const size_t size = samples.size() + 2; // the time constant and the packing, then the samples
    // The block size is 24 bits, low byte first: 12048 samples give 12050, written as 0x12 0x2F
    // 0x00.
    f.insert(f.end(), {1, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16)});
    f.insert(f.end(), {173, 0}); // 1 000 000 / (256 - 173) = 12048 samples a second, 8-bit
    f.insert(f.end(), samples.begin(), samples.end());
    f.push_back(0); // terminator
    write_bytes(name, f);
}

// The stream closes on return, so the file is complete before a test plays it.
void write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

static void put16(std::vector<uint8_t>& v, int x) {
    v.push_back(uint8_t(x & 0xff));
    v.push_back(uint8_t(x >> 8));
}

std::vector<uint8_t> cmf_tune(const std::vector<Note>& notes, int ticks_per_second) {
    constexpr int header = 40, instrument = 16;
    std::vector<uint8_t> f = {'C', 'T', 'M', 'F'};
    put16(f, 0x0101);              // version 1.1
    // The header is 4 + 5 × 2 + 3 × 2 + 16 + 2 × 2 = 40 bytes, so any added field must change the
    // constant too.
    put16(f, header);              // instrument block
    put16(f, header + instrument); // music block
    put16(f, 48);                  // ticks per quarter note
    put16(f, ticks_per_second);
    for (int i = 0; i < 3; ++i)
        put16(f, 0); // no title, composer, remarks
    for (int c = 0; c < 16; ++c)
        f.push_back(c == 0);
    put16(f, 1);   // instruments
    put16(f, 120); // tempo
    // Organ-like voice: sustaining carrier at full level, fast attack, slow release.
    const uint8_t organ[instrument] = {0x01, 0x21, 0x10, 0x00, 0xF0, 0xF0, 0x00, 0x05};
    f.insert(f.end(), organ, organ + instrument);
    f.insert(f.end(), {0x00, 0xC0, 0x00}); // program 0 on channel 0
    uint8_t wait = 0;
    for (const Note& n : notes) {
        // Each delta time is one byte, hence the limit of 127 ticks. With notes {60, 50, 10} and
        // {62, 20, 5}, the second note-on waits 10.
        f.insert(f.end(), {wait, 0x90, n.key, 100, n.on, 0x90, n.key, 0}); // note-off as velocity 0
        wait = n.off;
    }
    // The last rest is spent here, which keeps the length equal to cmf_length.
    f.insert(f.end(), {wait, 0xFF, 0x2F, 0x00}); // end of track
    return f;
}

double cmf_length(const std::vector<Note>& notes, int ticks_per_second) {
    int ticks = 0;
    for (const Note& n : notes)
        ticks += n.on + n.off;
    // 50 ticks on and 10 off at 100 a second give 28800 samples.
    return ticks * 48000.0 / ticks_per_second;
}

double rms(size_t from, size_t to) {
    const std::vector<int16_t>& a = headless::audio();
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(a[i]) * a[i];
    // An empty range gives 0 instead of dividing by zero.
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

} // namespace worx_test
