// The browser's tune decoder against the card's own (AdPlug): the tune's rendering played sample
// for sample as the card's player plays the tune, looping and restarted.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/host/host.h"
#include "kit/worx/codecs.h"
#include "kit/worx/tune_clock.h"

namespace {

namespace fs = std::filesystem;

// Plays a tune through the card kit's tune clock, looping.
struct Player {
    kit::TuneClock clock;

    void play(size_t frames, std::vector<int16_t>& out) {
        while (frames > 0) {
            const size_t at = out.size();
            out.resize(at + frames);
            const int n = clock.render(out.data() + at, int(frames), true);
            ASSERT_GT(n, 0);
            out.resize(at + size_t(n));
            frames -= size_t(n);
        }
    }
};

TEST(WebCodecs, RenderedTunePlaysAsTheCardsPlayer) {
    const fs::path dir = fs::temp_directory_path() / ("tot1-web-tune-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string tune = (dir / "123.CMF").string();
    for (const char* part : {".tune", ".pcm"})
        fs::copy_file(TOT1_TUNE_RENDER_DIR "/123.CMF" + std::string(part), tune + part);

    kit::Tune* ours = kit::web_codecs.tune_load(tune.c_str(), kit::audio_rate);
    kit::Tune* theirs = tot1_codecs.tune_load(TOT1_RUN_DIR "/123.CMF", kit::audio_rate);
    ASSERT_TRUE(ours && theirs);
    Player a{{kit::web_codecs, ours}}, b{{tot1_codecs, theirs}};
    std::vector<int16_t> got, want;
    // three passes and a little, then a restart in the middle of the pass
    for (size_t frames : {size_t(4'200'000), size_t(96'000)}) {
        a.clock.restart();
        b.clock.restart();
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
