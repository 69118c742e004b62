// The kit's Creative Voice reader against libsndfile, an independent reader: every clip of the
// run directory gives the same rate and the same samples.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/worx/voc_read.h"

namespace {

namespace fs = std::filesystem;

TEST(VocRead, EveryClipAsLibsndfileReadsIt) {
    int clips = 0;
    // English's clips and each other language's, in its folder
    for (const auto& entry : fs::recursive_directory_iterator(TOT1_RUN_DIR)) {
        if (entry.path().extension() != ".voc") continue;
        ++clips;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
        std::vector<uint8_t> ours;
        uint32_t rate = 0;
        ASSERT_TRUE(kit::read_voc(file, ours, rate));

        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        ASSERT_EQ(info.channels, 1);
        std::vector<short> theirs(size_t(info.frames));
        const sf_count_t got = sf_readf_short(f, theirs.data(), info.frames);
        sf_close(f);
        EXPECT_EQ(int(rate), info.samplerate);
        ASSERT_EQ(sf_count_t(ours.size()), got);
        for (size_t k = 0; k < ours.size(); ++k) // libsndfile: unsigned s as (s - 128) * 256
            ASSERT_EQ((ours[k] - 128) * 256, theirs[k]) << "sample " << k;
    }
    EXPECT_GT(clips, 0);
}

} // namespace
