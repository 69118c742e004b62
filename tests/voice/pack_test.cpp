// The recorded voice's file: what an export writes an import reads back, and a damaged or
// foreign file is refused whole, with a sentence.
#include <gtest/gtest.h>

#include "kit/voice/pack.h"
#include "kit/voice/take.h"

namespace {

using namespace kit::voice;

// Turns an 8-bit level, silent at 128, into the sample value voc_file takes: 200 gives 72 / 127,
// about 0.57, and 60 gives about −0.54.
std::vector<uint8_t> clip(size_t samples, uint8_t value) {
    return voc_file(std::vector<double>(samples, (value - 128) / 127.0));
}

// The two clips differ in name, length and level, so a reader that mixes them up is noticed.
VoicePack small_pack() {
    return {"pt_BR", {{"one", clip(40, 200)}, {"k5", clip(25, 60)}}};
}

TEST(VoicePack, ReadsBackWhatWasWritten) {
    const VoicePack pack = small_pack();
    const std::vector<uint8_t> file = write_pack(pack);
    VoicePack back;
    std::string why;
    ASSERT_TRUE(read_pack(file.data(), file.size(), back, why)) << why;
    EXPECT_EQ(back.language, "pt_BR");
    ASSERT_EQ(back.clips.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(back.clips[k].name, pack.clips[k].name);
        EXPECT_EQ(back.clips[k].voc, pack.clips[k].voc);
    }
}

TEST(VoicePack, RefusesEveryChangedByteAndEveryCut) {
    const std::vector<uint8_t> file = write_pack(small_pack());
    VoicePack back;
    std::string why;
    for (size_t at = 0; at < file.size(); ++at) {
        std::vector<uint8_t> bad = file;
        // Flipping one bit makes the byte differ whatever it held.
        bad[at] ^= 0x10;
        // Emptied so that the sentence for the byte before cannot pass for this one's.
        why.clear();
        ASSERT_FALSE(read_pack(bad.data(), bad.size(), back, why)) << "byte " << at;
        ASSERT_TRUE(back.clips.empty() && back.language.empty());
        ASSERT_FALSE(why.empty());
    }
    for (size_t size = 0; size < file.size(); ++size)
        ASSERT_FALSE(read_pack(file.data(), size, back, why)) << "cut at " << size;
    // One byte too many is refused as well: the length must match exactly.
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    EXPECT_FALSE(read_pack(longer.data(), longer.size(), back, why));
}

// The packs go through write_pack, so the files are whole and only their content is wrong. The
// words looked for in the sentence tell a refusal for the expected reason from another one.
TEST(VoicePack, RefusesWellMadeFilesOfWhatIsNoRecordedVoice) {
    const std::vector<uint8_t> wrong_rate = [] {
        std::vector<uint8_t> v = clip(30, 150);
        // The VOC header takes 26 bytes, then come the block's type and three bytes of length; the
        // next byte sets the rate, 1000000 / (256 − 165) = 10989 Hz.
        v[26 + 4] = 165; // 11 kHz
        return v;
    }();
    const struct {
        const char* what;
        VoicePack pack;
        const char* said;
    } cases[] = {
        {"an unknown clip", {"fr", {{"pt", clip(10, 140)}}}, "does not know"},
        {"a clip twice", {"fr", {{"one", clip(10, 140)}, {"one", clip(10, 140)}}}, "does not know"},
        {"no language", {"", {{"one", clip(10, 140)}}}, "no language"},
        {"a path for a language", {"../x", {{"one", clip(10, 140)}}}, "no language"},
        {"no clips", {"fr", {}}, "no clips"},
        {"a clip at another rate", {"fr", {{"one", wrong_rate}}}, "not a TOT1 voice clip"},
        {"a clip over 4 s", {"fr", {{"one", clip(48193, 140)}}}, "not a TOT1 voice clip"},
        {"no sound at all", {"fr", {{"one", {1, 2, 3}}}}, "not a TOT1 voice clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = write_pack(c.pack);
        VoicePack back;
        std::string why;
        EXPECT_FALSE(read_pack(file.data(), file.size(), back, why));
        EXPECT_NE(why.find(c.said), why.npos) << why;
    }
    // Exactly 4 s at 12048 samples a second, 4 × 12048 = 48192, is still taken; one sample more is
    // refused above.
    const std::vector<uint8_t> longest = write_pack({"en", {{"one", clip(48192, 140)}}});
    VoicePack back;
    std::string why;
    EXPECT_TRUE(read_pack(longest.data(), longest.size(), back, why)) << why;
}

} // namespace
