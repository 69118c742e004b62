// Vevuzi Vivor's counting hint on its own: the beeps heard, the time each kind takes for 0, 1, 5
// and 9 tiles, the clips spoken, the dots and digits shown and wiped.
#include "vivor_view.h"

#include <cmath>
#include <tuple>

namespace {

using namespace vivor_test;

// Amplitude of the sine of `hz` in samples [from, to) at 48000 Hz (Goertzel).
double amplitude(const std::vector<int16_t>& a, size_t from, size_t to, double hz) {
    const double w = 2 * 3.14159265358979 * hz / 48000, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = a[i] + k * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / double(to - from);
}

// Stretches of sound in the capture from `from` on: first sample and length, in samples.
std::vector<std::pair<size_t, size_t>> bursts(const std::vector<int16_t>& a, size_t from) {
    std::vector<std::pair<size_t, size_t>> found;
    size_t quiet = 0;
    for (size_t i = from; i < a.size(); ++i) {
        if (std::abs(a[i]) < 500) {
            ++quiet;
            continue;
        }
        if (found.empty() || quiet > 480) found.push_back({i, 0}); // 10 ms of quiet parts them
        found.back().second = i + 1 - found.back().first;
        quiet = 0;
    }
    return found;
}

TEST_F(Vivor, BeepsOfTheFirstTwoHints) {
    use_card();
    GRSETFILLSTYLE(0, 14, 0);
    GRDRAWRECT(0, 0, 639, 479, 2);
    toguess = 3;
    for (const auto& [kind, hz, other] :
         {std::tuple{1, 1200.0, 1000.0}, std::tuple{2, 1000.0, 1200.0}}) {
        SCOPED_TRACE(kind);
        const size_t from = headless::audio().size();
        game2_hint(int16_t(kind));
        dodelay(100);
        const std::vector<int16_t>& a = headless::audio();
        const auto found = bursts(a, from);
        ASSERT_EQ(found.size(), 3u);
        for (size_t b = 0; b < found.size(); ++b) {
            const auto [start, length] = found[b];
            EXPECT_NEAR(length / 48.0, 50, 4) << "beep " << b;
            if (b) {
                EXPECT_NEAR((start - found[b - 1].first) / 48.0, 500, 3) << "beep " << b;
            }
            const double heard = amplitude(a, start, start + length, hz);
            EXPECT_GT(heard, 4 * amplitude(a, start, start + length, other)) << "beep " << b;
            EXPECT_GT(heard, 2000) << "beep " << b;
        }
    }
    CloseWorx();
}

TEST_F(Vivor, HintsTakeTheirTimeSpeakInOrderAndLeaveNothingBehind) {
    // The panel yellow as on the board; the fonts aligned as the board leaves them.
    GRSETFILLSTYLE(0, 14, 0);
    GRDRAWRECT(0, 0, 639, 479, 2);
    TXSETFONT(&tvbig);
    TXSETALIGN(2, 2);
    TXSETFONT(&tvsmall);
    TXSETALIGN(1, 8);
    const Screen panel = grab();
    const uint64_t per_tile[6] = {0, 500, 500, 750, 750, 0}; // by kind; an empty board 750
    for (int16_t n : {0, 1, 5, 9}) {
        for (int16_t kind = 1; kind <= 5; ++kind) {
            SCOPED_TRACE(testing::Message() << n << " tiles, hint " << kind);
            toguess = n;
            looks.clear();
            Screen fullest;
            headless::on_present([&] {
                looks.push_back(look(grab()));
                if (looks.back().dots == n && n) fullest = grab();
            });
            GRSETFILLSTYLE(0, 5, 0);
            const size_t clips = spawned().size();
            const uint64_t t0 = headless::now_ms();
            game2_hint(kind);
            const uint64_t took = headless::now_ms() - t0;
            headless::on_present(nullptr);

            const uint64_t expect = n == 0 ? 750 : per_tile[kind] * n;
            EXPECT_GE(took, expect);
            EXPECT_LE(took, expect + 10);
            std::vector<std::string> said = spawned();
            said.erase(said.begin(), said.begin() + long(clips));
            if (n == 0)
                EXPECT_EQ(said, counting(0, 0));
            else if (kind == 3 || kind == 4)
                EXPECT_EQ(said, counting(1, n));
            else
                EXPECT_TRUE(said.empty());
            int most_dots = 0;
            for (const Look& l : looks)
                most_dots = std::max(most_dots, l.dots);
            EXPECT_EQ(most_dots, n && (kind == 2 || kind == 3) ? n : 0);
            std::vector<int> digits;
            for (const Look& l : looks)
                if (l.box_digit != -1 && (digits.empty() || digits.back() != l.box_digit))
                    digits.push_back(l.box_digit);
            EXPECT_EQ(digits, n == 0      ? std::vector<int>{0}
                              : kind == 4 ? upto(n)
                                          : std::vector<int>{});
            if (n == 9 && kind == 2) { // dots 11 pixels across, centres 474 to 594
                const Ink dots = ink(fullest, 4, 460, 290, 610, 310);
                EXPECT_EQ(dots.x1, 469);
                EXPECT_EQ(dots.x2, 599);
                EXPECT_EQ(dots.y1, 295);
                EXPECT_EQ(dots.y2, 305);
            }
            // Nothing is left behind, but for what of the digits stands above the box.
            const Screen after = grab();
            int left = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    left += at(after, x, y) != at(panel, x, y) &&
                            !(x >= 530 && x <= 580 && y >= 260 && y < 270);
            EXPECT_EQ(left, 0);
            GRDRAWRECT(0, 479, 0, 479, 2);
            EXPECT_EQ(headless::pixel(0, 479), 14);
        }
    }
}

} // namespace
