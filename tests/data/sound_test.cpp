// Checks the voice clips (Creative Voice files that libsndfile reads: 8-bit mono at 12048 Hz,
// one data block), English's and every other language's, and the background tune (a CMF file
// that AdPlug plays and loops).
#include <adplug/adplug.h>
#include <adplug/emuopl.h>
#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The limits are in seconds and inclusive.
struct ClipCase {
    const char* name;
    double min_s, max_s;
};

// Names are joined exactly as given, so on a case-sensitive file system the capitals in "ZERO.voc"
// and "123.CMF" matter.
std::string run_file(const char* name) {
    return std::string(TOT1_RUN_DIR) + "/" + name;
}

// The run directory's folders of clips: English's (the run directory itself) and each other
// language's.
std::vector<std::string> clip_folders() {
    std::vector<std::string> folders{std::string(TOT1_RUN_DIR) + "/"};
    std::istringstream codes(TOT1_VOICE_LANGUAGES);
    for (std::string code; codes >> code;)
        folders.push_back(std::string(TOT1_RUN_DIR) + "/" + code + "/");
    return folders;
}

// The jingle is one for all languages: only English's folder holds it.
bool in_folder(const ClipCase& c, const std::string& folder) {
    return folder == std::string(TOT1_RUN_DIR) + "/" || std::strcmp(c.name, "pt.voc") != 0;
}

// A file that cannot be opened gives an empty vector rather than an error, so callers assert the
// size before they index. Binary mode keeps every byte as stored.
std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every clip the program plays: menu letters, jingle, numbers and praise (a letter can take a
// fifth of a second, a short cheer such as "Hurray!" or "Toll!" under half a second).
const ClipCase all_clips[] = {
    {"a.voc", 0.2, 1.5},     {"b.voc", 0.2, 1.5},     {"c.voc", 0.2, 1.5},
    {"pt.voc", 2.5, 3.5},    {"ZERO.voc", 0.2, 1.5},  {"one.voc", 0.2, 1.5},
    {"two.voc", 0.2, 1.5},   {"three.voc", 0.2, 1.5}, {"four.voc", 0.2, 1.5},
    {"five.voc", 0.2, 1.5},  {"six.voc", 0.2, 1.5},   {"seven.voc", 0.2, 1.5},
    {"eight.voc", 0.2, 1.5}, {"nine.voc", 0.2, 1.5},  {"i1gain.voc", 1.5, 4.0},
    {"j4.voc", 0.3, 3.0},    {"v2.voc", 0.3, 3.0},    {"k2.voc", 0.3, 3.0},
    {"j6.voc", 0.3, 3.0},    {"v1.voc", 0.3, 3.0},    {"j3.voc", 0.3, 3.0},
    {"v3.voc", 0.3, 3.0},    {"v4.voc", 0.3, 3.0},    {"v5.voc", 0.3, 3.0},
    {"v6.voc", 0.3, 3.0},    {"k1.voc", 0.3, 3.0},    {"j5.voc", 0.3, 3.0},
    {"k3.voc", 0.3, 3.0},    {"k4.voc", 0.3, 3.0},    {"k5.voc", 0.3, 3.0},
};

TEST(VoiceClips, AreSingleBlockVocFilesOfTheRightLength) {
    for (const std::string& folder : clip_folders())
        for (const ClipCase& c : all_clips) {
            if (!in_folder(c, folder)) continue;
            const std::string path = folder + c.name;
            SCOPED_TRACE(path);
            // raw layout: header, one sound block at time constant 173, then the terminator
            const std::vector<uint8_t> raw = read_all(path);
            ASSERT_GT(raw.size(), 32u);
            EXPECT_EQ(std::memcmp(raw.data(), "Creative Voice File\x1A", 20), 0);
            ASSERT_EQ(raw[20] | (raw[21] << 8), 26);
            EXPECT_EQ(raw[26], 1) << "first block is not sound data";
            const size_t length = raw[27] | (raw[28] << 8) | (raw[29] << 16);
            EXPECT_EQ(raw[30], 173) << "time constant";
            EXPECT_EQ(raw[31], 0) << "not 8-bit PCM";
            EXPECT_EQ(30 + length + 1, raw.size()) << "more than one block, or no terminator";
            EXPECT_EQ(raw.back(), 0);

            SF_INFO info{};
            SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
            ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
            std::vector<double> s(size_t(info.frames));
            sf_read_double(f, s.data(), info.frames);
            sf_close(f);
            EXPECT_EQ(info.samplerate, 12048);
            EXPECT_EQ(info.channels, 1);
            EXPECT_EQ(info.format, SF_FORMAT_VOC | SF_FORMAT_PCM_U8);
            const double seconds = double(info.frames) / info.samplerate;
            EXPECT_GE(seconds, c.min_s);
            EXPECT_LE(seconds, c.max_s);
            double peak = 0;
            for (double v : s)
                peak = std::max(peak, std::abs(v));
            EXPECT_GT(peak, 0.8) << "clip is not loud enough";
            double energy = 0;
            for (double v : s)
                energy += v * v;
            EXPECT_GT(std::sqrt(energy / double(s.size())), 0.08) << "a click, not a sound";
            // quiet lead-in and lead-out, so that the clip starts and ends without a click
            for (size_t i = 0; i < 200 && i < s.size(); ++i) {
                EXPECT_LT(std::abs(s[i]), 0.02) << "sample " << i;
                EXPECT_LT(std::abs(s[s.size() - 1 - i]), 0.02) << "sample from end " << i;
            }
        }
}

// A phrase given twice in a language would give two byte-identical recordings (speech is
// deterministic).
TEST(VoiceClips, EveryClipIsADifferentSound) {
    for (const std::string& folder : clip_folders()) {
        std::vector<std::vector<uint8_t>> seen;
        std::vector<const char*> names;
        for (const ClipCase& c : all_clips) {
            if (!in_folder(c, folder)) continue;
            std::vector<uint8_t> samples = read_all(folder + c.name);
            ASSERT_GT(samples.size(), 32u) << folder << c.name;
            samples.erase(samples.begin(), samples.begin() + 32); // header and block head
            for (size_t k = 0; k < seen.size(); ++k)
                EXPECT_NE(samples, seen[k]) << folder << c.name << " sounds like " << names[k];
            seen.push_back(std::move(samples));
            names.push_back(c.name);
        }
    }
}

// Walks the CMF music block: every note-on is a 0x9n event, and every note it starts is
// ended (velocity 0) before the end-of-track mark.
TEST(BackgroundTune, NotesAreBalancedAndEndBeforeTheLoop) {
    const std::vector<uint8_t> cmf = read_all(run_file("123.CMF"));
    ASSERT_GT(cmf.size(), 0x28u);
    ASSERT_EQ(std::memcmp(cmf.data(), "CTMF", 4), 0);
    EXPECT_EQ(cmf[4] | (cmf[5] << 8), 0x0101);
    // Bytes 8 and 9 hold the little-endian offset of the music block, where the walk starts.
    size_t i = cmf[8] | (cmf[9] << 8);
    // One flag for each channel and key: channel 2, key 60 is entry 2 * 128 + 60 = 316.
    std::vector<int> sounding(16 * 128, 0);
    bool ended = false;
    int note_ons = 0;
    while (i < cmf.size() && !ended) {
        // All bytes of a delta time but the last have the top bit set, so 0x81 0x48 is one time of
        // two bytes. Its value is not needed here.
        while (cmf[i] & 0x80)
            ++i; // delta time
        ++i;
        ASSERT_LT(i, cmf.size());
        const uint8_t status = cmf[i++];
        ASSERT_TRUE(status & 0x80) << "running status at " << i;
        // The cases below read cmf[i] and cmf[i + 1], so two bytes must remain. The closing FF 2F
        // 00 just meets this.
        ASSERT_LE(i + 2, cmf.size()) << "track ends inside an event";
        switch (status & 0xF0) {
        case 0x80:
            FAIL() << "note-off written as 0x8n";
            break;
        case 0x90: {
            const int key = (status & 15) * 128 + cmf[i];
            if (cmf[i + 1] > 0) {
                EXPECT_EQ(sounding[key], 0) << "note started twice";
                sounding[key] = 1;
                ++note_ons;
            } else {
                EXPECT_EQ(sounding[key], 1) << "note ended that was not started";
                sounding[key] = 0;
            }
            i += 2;
            break;
        }
        case 0xC0:
            i += 1;
            break;
        case 0xB0:
            i += 2;
            break;
        case 0xF0:
            ASSERT_EQ(status, 0xFF);
            ended = cmf[i] == 0x2F;
            // i stands on the meta type, with the length after it. For 2F 00 it moves by 2, which
            // must be exactly the file's end.
            i += 2 + cmf[i + 1];
            break;
        default:
            FAIL() << "unexpected status " << int(status);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(i, cmf.size()) << "bytes after the end of the track";
    EXPECT_GT(note_ons, 40);
    for (int k = 0; k < 16 * 128; ++k)
        EXPECT_EQ(sounding[k], 0) << "hanging note " << k;
}

TEST(BackgroundTune, AdPlugPlaysItForTensOfSecondsAudibly) {
    const int rate = 48000;
    // 16-bit mono output, so one short is one frame and pcm.size() / rate is the time in seconds.
    // Declared before the player, the chip also outlives it.
    CEmuopl opl(rate, true, false);
    std::unique_ptr<CPlayer> player(CAdPlug::factory(run_file("123.CMF"), &opl));
    ASSERT_NE(player, nullptr) << "AdPlug does not load the tune";
    std::vector<short> pcm;
    double carry = 0;
    bool more = true;
    // The cap of 120 s stops a tune that does not report its end; more is then still true and
    // fails the check below.
    while (more && pcm.size() < size_t(rate) * 120) {
        more = player->update();
        const double frames = rate / player->getrefresh() + carry;
        const size_t n = static_cast<size_t>(frames);
        // Keeps the part of a sample lost by truncation. At 70 ticks a second a tick is 685.71
        // frames: the first gives 685, the second 686, and the length does not drift.
        carry = frames - n;
        const size_t at = pcm.size();
        pcm.resize(at + n);
        // The write address is taken after the resize, which may have moved the samples.
        opl.update(pcm.data() + at, static_cast<int>(n));
    }
    const double seconds = double(pcm.size()) / rate;
    EXPECT_FALSE(more) << "the song never ends, so it cannot loop";
    EXPECT_GE(seconds, 15.0);
    EXPECT_LE(seconds, 90.0);
    double sum = 0;
    int peak = 0;
    for (short v : pcm) {
        sum += double(v) * v;
        peak = std::max(peak, std::abs(int(v)));
    }
    const double rms = std::sqrt(sum / pcm.size()) / 32768;
    EXPECT_GT(rms, 0.02) << "too quiet";
    EXPECT_LT(peak, 32000) << "clipping";
}

} // namespace
