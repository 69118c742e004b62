// The browser's decoders against the card's own (libsndfile, AdPlug): every clip of the run
// directory read alike, and the tune's build-time rendering, through its lossless file, played
// sample for sample as the card's player plays the tune, looping and restarted.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/host/host.h"
#include "kit/worx/codecs.h"

namespace {

namespace fs = std::filesystem;

TEST(WebCodecs, ReadEveryClipAsLibsndfileDoes) {
    int clips = 0;
    for (const auto& entry : fs::directory_iterator(TOT1_RUN_DIR)) {
        if (entry.path().extension() != ".voc") continue;
        ++clips;
        const std::string path = entry.path().string();
        for (int volume : {256, 100}) {
            std::vector<float> ours, theirs;
            int our_rate = 0, their_rate = 0;
            ASSERT_TRUE(kit::web_codecs.read_voice(path.c_str(), volume, &ours, &our_rate)) << path;
            ASSERT_TRUE(tot1_codecs.read_voice(path.c_str(), volume, &theirs, &their_rate));
            EXPECT_EQ(our_rate, their_rate) << path;
            EXPECT_EQ(ours, theirs) << path << " at volume " << volume;
        }
    }
    EXPECT_GT(clips, 0);
}

// Plays a tune as the card kit does: a player tick's frames carry their fraction to the next
// tick; at the song's end the tune starts again in the same instant.
struct Player {
    const kit::Codecs& c;
    kit::Tune* tune;
    int64_t left = 0;
    double fraction = 0.0;

    void restart() {
        c.tune_rewind(tune);
        left = 0;
        fraction = 0.0;
    }
    void play(size_t frames, std::vector<int16_t>& out) {
        while (frames > 0) {
            if (left == 0) {
                if (!c.tune_update(tune)) {
                    c.tune_rewind(tune);
                    ASSERT_TRUE(c.tune_update(tune));
                }
                const double f = double(kit::audio_rate) / c.tune_refresh(tune) + fraction;
                left = int64_t(f);
                fraction = f - double(left);
                continue;
            }
            const size_t n = std::min(size_t(left), frames);
            const size_t at = out.size();
            out.resize(at + n);
            c.tune_render(tune, out.data() + at, int(n));
            left -= int64_t(n);
            frames -= n;
        }
    }
};

TEST(WebCodecs, RenderedTunePlaysAsTheCardsPlayer) {
    const fs::path dir = fs::temp_directory_path() / ("tot1-web-tune-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string tune = (dir / "123.CMF").string();
    fs::copy_file(TOT1_TUNE_RENDER_DIR "/123.CMF.tune", tune + ".tune");
    const std::string decode = "sox " TOT1_TUNE_RENDER_DIR "/123.CMF.flac -t raw -e signed-integer "
                               "-b 16 -L '" +
                               tune + ".pcm'";
    ASSERT_EQ(std::system(decode.c_str()), 0);

    kit::Tune* ours = kit::web_codecs.tune_load(tune.c_str(), kit::audio_rate);
    kit::Tune* theirs = tot1_codecs.tune_load(TOT1_RUN_DIR "/123.CMF", kit::audio_rate);
    ASSERT_TRUE(ours && theirs);
    Player a{kit::web_codecs, ours}, b{tot1_codecs, theirs};
    std::vector<int16_t> got, want;
    // three passes and a little, then a restart in the middle of the pass
    for (size_t frames : {size_t(4'200'000), size_t(96'000)}) {
        a.restart();
        b.restart();
        a.play(frames, got);
        b.play(frames, want);
    }
    ASSERT_EQ(got.size(), want.size());
    size_t differ = 0;
    for (size_t k = 0; k < got.size(); ++k)
        differ += got[k] != want[k];
    EXPECT_EQ(differ, 0u);
    kit::web_codecs.tune_free(ours);
    tot1_codecs.tune_free(theirs);
    fs::remove_all(dir);
}

} // namespace
