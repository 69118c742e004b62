// The apple tree: apples at their places, flights after right answers, the counting hints and
// their timings, keys typed during a hint, the memory checks and the releases on Escape.
#include "fixture.h"

#include "activities/activities.h"
#include "kit/audio/mixer.h"
#include "kit/gx/gx.h"
#include "kit/keyboard/keys.h"
#include "kit/mem/budget.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include "shell/shell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

namespace {

constexpr int screen_w = 640, screen_h = 480;

// The random draws of one game: GXGETRANDOM(2) for each place at the start, then for each right
// answer the praise pick GXGETRANDOM(15) and GXGETRANDOM(3) for each place (1 moves the apple).
struct Plan {
    std::array<int16_t, 9> start{};
    std::vector<std::array<bool, 9>> moves;
};

Plan plan(int16_t seed, int rounds) {
    Plan p;
    GXSETRANDOM(seed);
    for (int16_t& s : p.start)
        s = GXGETRANDOM(2);
    for (int r = 0; r < rounds; ++r) {
        GXGETRANDOM(15);
        std::array<bool, 9> m{};
        for (bool& move : m)
            move = GXGETRANDOM(3) == 1;
        p.moves.push_back(m);
    }
    return p;
}

// The first seed whose plan satisfies `wanted`.
int16_t find_seed(int rounds, const std::function<bool(const Plan&)>& wanted) {
    for (int16_t seed = 1; seed < 32767; ++seed)
        if (wanted(plan(seed, rounds))) return seed;
    ADD_FAILURE() << "no seed found";
    return 1;
}

// The apples in the tree after the first `rounds` right answers.
int count_after(const Plan& p, int rounds) {
    int n = 0;
    for (int k = 0; k < 9; ++k) {
        bool up = p.start[size_t(k)] != 0;
        for (int r = 0; r < rounds; ++r)
            up = up != p.moves[size_t(r)][size_t(k)];
        n += up;
    }
    return n;
}

// The nine places: x, and the y of the top-left corner in the tree and on the ground.
struct Place {
    int x, top, low;
};
constexpr Place places[9] = {{160, 86, 410},  {207, 97, 414},  {184, 165, 442},
                             {240, 213, 408}, {272, 157, 437}, {308, 68, 419},
                             {349, 109, 440}, {340, 195, 395}, {408, 156, 433}};

// How far short of its place a flying apple ends: a fall is shown every 3rd pixel and a rise
// every 2nd, over the distances 324, 317, 277, 195, 280, 351, 331, 200 and 277.
constexpr int fall_short[9] = {0, 2, 1, 0, 1, 0, 1, 2, 1};
constexpr int rise_short[9] = {0, 1, 1, 1, 0, 1, 1, 0, 1};

// The screen the game should show, built from the library's tree and apple pictures by the
// same steps: apples put with colour 15 transparent, wipes from the bare tree, the answer box.
class Orchard {
  public:
    explicit Orchard(const Plan& p)
        : plan_(p), tree_(library_picture("tree.pcx", 640, 480)),
          apple_(library_picture("apple.pcx", 32, 30)), screen_(tree_) {
        for (int k = 0; k < 9; ++k) {
            in_tree[k] = p.start[k] != 0;
            put(places[k].x, in_tree[k] ? places[k].top : places[k].low);
        }
        box();
    }

    // The apples in the tree.
    int16_t count() const {
        int16_t n = 0;
        for (bool b : in_tree)
            n += b;
        return n;
    }

    // The moves after right answer `round`.
    void move(int round) {
        for (int k = 0; k < 9; ++k) {
            if (!plan_.moves[size_t(round)][size_t(k)]) continue;
            const auto [x, top, low] = places[k];
            if (in_tree[k]) {
                wipe(x, top);
                put(x, low - fall_short[k]);
            } else {
                wipe(x, low);
                put(x, top + rise_short[k]);
            }
            in_tree[k] = !in_tree[k];
        }
    }

    // "" when the screen shows the model, else how it differs.
    std::string differences() const {
        int wrong = 0, first = -1;
        for (int p = 0; p < screen_w * screen_h; ++p) {
            if (headless::pixels()[p] == screen_[size_t(p)]) continue;
            if (first < 0) first = p;
            ++wrong;
        }
        if (!wrong) return "";
        std::ostringstream out;
        out << wrong << " pixels differ, first at (" << first % screen_w << ", " << first / screen_w
            << "): " << int(headless::pixels()[first]) << " instead of "
            << int(screen_[size_t(first)]);
        return out.str();
    }

    std::array<bool, 9> in_tree{};

  private:
    void put(int x, int y) {
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 32; ++c)
                if (uint8_t v = apple_[size_t(r * 32 + c)]; v != 15) at(x + c, y + r) = v;
    }
    void wipe(int x, int y) {
        for (int r = 0; r <= 30; ++r)
            for (int c = 0; c <= 32; ++c)
                at(x + c, y + r) = tree_[size_t((y + r) * screen_w + x + c)];
    }
    void box() {
        for (int y = 115; y <= 165; ++y)
            for (int x = 525; x <= 575; ++x)
                at(x, y) = 14;
    }
    uint8_t& at(int x, int y) { return screen_[size_t(y * screen_w + x)]; }

    Plan plan_;
    std::vector<uint8_t> tree_, apple_, screen_;
};

uint16_t key_of(int digit) {
    return kit::bios_key_for_char(char('0' + digit));
}

// What the screen shows of the opening and of the hints, sampled by a sound source each time the
// clock moves.
struct Look {
    double ms = 0;
    std::array<uint8_t, 10> dots{}; // (480 + 13k, 300), k = 0 to 9
    std::vector<uint8_t> square;    // (520, 180)–(590, 250), where kind 4 counts
    int answer_ink = 0;             // blue pixels in the answer box
    std::vector<uint8_t> rows;      // rows 0, 236 and 479, right of the apples
    bool same(const Look& o) const {
        return dots == o.dots && square == o.square && answer_ink == o.answer_ink && rows == o.rows;
    }
};

std::vector<Look> looks;
uint64_t probe_frames = 0; // frames pulled since the sound output opened
double audio_open_ms = 0;

Look look_now(double ms) {
    Look l;
    l.ms = ms;
    for (int k = 0; k < 10; ++k)
        l.dots[size_t(k)] = headless::pixel(480 + 13 * k, 300);
    for (int y = 180; y <= 250; ++y)
        for (int x = 520; x <= 590; ++x)
            l.square.push_back(headless::pixel(x, y));
    for (int y = 115; y <= 165; ++y)
        for (int x = 525; x <= 575; ++x)
            l.answer_ink += headless::pixel(x, y) == 1;
    for (int y : {0, 236, 479})
        for (int x = 450; x < 640; ++x)
            l.rows.push_back(headless::pixel(x, y));
    return l;
}

void probe(int32_t*, int frames) {
    Look l = look_now(audio_open_ms + double(probe_frames) / 48.0);
    if (looks.empty() || !looks.back().same(l)) looks.push_back(std::move(l));
    probe_frames += uint64_t(frames);
}

// A tone heard in the captured audio.
struct Tone {
    double start_ms, length_ms, hertz;
};

// The tones heard between two times: runs of sound separated by at least 5 ms of silence.
std::vector<Tone> tones(double from_ms, double to_ms) {
    const std::vector<int16_t>& a = headless::audio();
    const auto index = [](double ms) { return size_t(std::max(0.0, (ms - audio_open_ms) * 48)); };
    const size_t end = std::min(a.size(), index(to_ms));
    std::vector<Tone> found;
    size_t p = index(from_ms);
    while (p < end) {
        while (p < end && std::abs(a[p]) < 1000)
            ++p;
        if (p == end) break;
        size_t last = p, q = p;
        for (; q < end && q - last < 240; ++q)
            if (std::abs(a[q]) >= 1000) last = q;
        int crossings = 0;
        for (size_t s = p + 1; s <= last; ++s)
            crossings += (a[s - 1] < 0) != (a[s] < 0);
        const double length = double(last + 1 - p) / 48.0;
        found.push_back(
            {audio_open_ms + double(p) / 48.0, length, crossings / 2.0 / length * 1000});
        p = last + 1;
    }
    return found;
}

class Apple : public ProgramTest {
  protected:
    void TearDown() override {
        kit::mix_remove_source(probe);
        CloseWorx();
        ProgramTest::TearDown();
    }

    // Opens the sound output, with the program on the speaker route, so that tones are captured
    // and the screen is sampled as time passes.
    void listen() {
        StartWorx();
        ASSERT_GT(DSPReset(), 0);
        CardPresent = 0;
        looks.clear();
        probe_frames = headless::audio().size();
        audio_open_ms = double(kit::now_us()) / 1000 - double(probe_frames) / 48.0;
        ASSERT_TRUE(kit::mix_add_source(probe));
    }

    // Looks between two times.
    static std::vector<Look> looks_between(double from, double to) {
        std::vector<Look> out;
        for (const Look& l : looks)
            if (l.ms >= from && l.ms < to) out.push_back(l);
        return out;
    }

    // The answer keys of one game: `answer` is called at every wait for a key with the number of
    // the wait; it presses keys. Returns the run status.
    int play(int16_t seed, const std::function<void(int)>& answer) {
        int waits = 0;
        headless::on_empty_poll([&] { answer(waits++); });
        return headless::run([&] {
            setemup();
            used_at_start = kit::budget_used();
            GXSETRANDOM(seed);
            game3();
            used_at_end = kit::budget_used();
        });
    }

    uint32_t used_at_start = 0, used_at_end = 0;
};

TEST_F(Apple, RightAnswersMoveApplesAndTheScreenKeepsTheCount) {
    struct Case {
        const char* name;
        int rounds;
        std::function<bool(const Plan&)> wanted;
    };
    // Every place falls and rises at least once, and one right answer moves nothing.
    auto everything = [](const Plan& p) {
        std::array<int16_t, 9> state = p.start;
        std::array<int, 9> falls{}, rises{};
        bool still = false;
        for (const auto& m : p.moves) {
            bool any = false;
            for (int k = 0; k < 9; ++k) {
                if (!m[size_t(k)]) continue;
                any = true;
                ++(state[size_t(k)] ? falls : rises)[size_t(k)];
                state[size_t(k)] = !state[size_t(k)];
            }
            still = still || !any;
        }
        for (int k = 0; k < 9; ++k)
            if (!falls[size_t(k)] || !rises[size_t(k)]) return false;
        return still;
    };
    const Case cases[] = {
        {"every flight", 14, everything},
        {"none in the tree", 3, [](const Plan& p) { return count_after(p, 0) == 0; }},
        {"all in the tree", 3, [](const Plan& p) { return count_after(p, 0) == 9; }},
        {"a rare 2 at the start", 3,
         [](const Plan& p) { return std::count(p.start.begin(), p.start.end(), 2) > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const int16_t seed = find_seed(c.rounds, c.wanted);
        const Plan p = plan(seed, c.rounds);
        std::unique_ptr<Orchard> orchard;
        const int status = play(seed, [&](int wait) {
            if (!orchard) {
                orchard = std::make_unique<Orchard>(p);
                // the tree, the apple, its image and its sprite are charged
                EXPECT_GT(kit::budget_used(),
                          used_at_start + kit::planar_bytes(640, 480) + kit::planar_bytes(32, 30));
            }
            // The apples stand where the count says, and j is that count.
            EXPECT_EQ(orchard->differences(), "") << "question " << wait;
            EXPECT_EQ(j, orchard->count()) << "question " << wait;
            if (wait == c.rounds) {
                headless::press(kit::key_escape);
                return;
            }
            headless::press(key_of(orchard->count()));
            orchard->move(wait);
        });
        EXPECT_EQ(status, headless::returned);
        EXPECT_TRUE(orchard);
        EXPECT_EQ(used_at_end, used_at_start); // Escape released everything
    }
}

TEST_F(Apple, TheTreeOpensFromItsMiddleLineOutwards) {
    listen();
    const std::vector<uint8_t> tree = library_picture("tree.pcx", 640, 480);
    EXPECT_EQ(play(1, [](int) { headless::press(kit::key_escape); }), headless::returned);
    auto shown = [&](const Look& l, int which, int y) {
        return std::equal(l.rows.begin() + which * 190, l.rows.begin() + (which + 1) * 190,
                          tree.begin() + y * screen_w + 450);
    };
    bool middle_alone = false;
    for (const Look& l : looks) {
        const bool top = shown(l, 0, 0), middle = shown(l, 1, 236), low = shown(l, 2, 479);
        middle_alone = middle_alone || (middle && !top && !low);
        EXPECT_TRUE(middle || (!top && !low)) << l.ms;
    }
    EXPECT_TRUE(middle_alone);
    ASSERT_FALSE(looks.empty());
    EXPECT_TRUE(shown(looks.back(), 0, 0) && shown(looks.back(), 2, 479));
}

// Blue ink of a square sample: the pixels of colour 1.
std::vector<bool> ink(const std::vector<uint8_t>& square) {
    std::vector<bool> mask;
    for (uint8_t v : square)
        mask.push_back(v == 1);
    return mask;
}

TEST_F(Apple, HintTimingsDotsAndDigitsForNoneThreeAndNineApples) {
    listen();
    setemup();
    // The digits as kind 4 draws them: big font, centred on x 540, top at y 200.
    retcode = TXSETFONT(&tvbig);
    retcode = TXSETALIGN(2, 8);
    retcode = TXSETCOLOR(1, 14);
    retcode = GRSETFILLSTYLE(0, 14, 0);
    std::array<std::vector<bool>, 10> digit_ink;
    for (int d = 1; d <= 9; ++d) {
        GRDRAWSQUARE(520, 180, 70, 2);
        TXPUTCHAR(char('0' + d), 540, 200);
        digit_ink[size_t(d)] = ink(look_now(0).square);
    }
    for (int16_t kind = 1; kind <= 4; ++kind) {
        for (int16_t n : {0, 3, 9}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", " + std::to_string(n) + " apples");
            GRSETFILLSTYLE(0, 3, 0);
            GRDRAWRECT(0, 0, 639, 479, 2); // cyan, so that yellow shows
            GRSETFILLSTYLE(0, 14, 0);      // as the activity leaves it
            TXSETFONT(&tvbig);
            j = n;
            const double t0 = double(kit::now_us()) / 1000;
            game3_hint(kind);
            const double t1 = double(kit::now_us()) / 1000;
            EXPECT_EQ(j, n);
            // a tone and its pause, or a number and its pause; drawing on the screen takes up to
            // a millisecond more a step
            const double step = kind <= 2 ? 540 : 750;
            EXPECT_NEAR(t1 - t0, 100 + step * n, 1 + n);

            const std::vector<Tone> heard = tones(t0, t1 + 50);
            ASSERT_EQ(heard.size(), size_t(kind <= 2 ? n : 0));
            for (size_t k = 0; k < heard.size(); ++k) {
                EXPECT_NEAR(heard[k].start_ms - t0, 100 + 540.0 * double(k), 1.5) << k;
                EXPECT_NEAR(heard[k].length_ms, 90, 2) << k;
                EXPECT_NEAR(heard[k].hertz, kind == 1 ? 1200 : 1000, 20) << k;
            }

            // Dots turn red one at a time at x = 480 + 13k and end yellow together.
            const std::vector<Look> seen = looks_between(t0, t1);
            const bool dots = kind == 2 || kind == 3;
            for (int k = 0; k < 10; ++k) {
                auto red = std::find_if(seen.begin(), seen.end(),
                                        [&](const Look& l) { return l.dots[size_t(k)] == 4; });
                if (dots && k < n) {
                    ASSERT_NE(red, seen.end()) << "dot " << k;
                    EXPECT_NEAR(red->ms - t0, 100 + step * k, 1 + 0.5 * k) << "dot " << k;
                } else {
                    EXPECT_EQ(red, seen.end()) << "dot " << k;
                }
                const int x = 480 + 13 * k;
                const uint8_t after = dots && k < n ? 14 : 3;
                EXPECT_EQ(headless::pixel(x, 300), after) << "dot " << k;
                EXPECT_EQ(headless::pixel(x + 4, 300), after) << "dot " << k; // radius 4
                EXPECT_EQ(headless::pixel(x, 296), after) << "dot " << k;
                EXPECT_EQ(headless::pixel(x + 6, 300), 3) << "dot " << k; // gap
                EXPECT_EQ(headless::pixel(x, 305), 3) << "dot " << k;
            }

            // Kind 4 shows "1", "2", … in turn, then leaves the square yellow.
            std::vector<std::pair<int, double>> digits;
            for (const Look& l : seen)
                for (int d = 1; d <= 9; ++d)
                    if (ink(l.square) == digit_ink[size_t(d)]) digits.emplace_back(d, l.ms - t0);
            ASSERT_EQ(digits.size(), size_t(kind == 4 ? n : 0));
            for (size_t k = 0; k < digits.size(); ++k) {
                EXPECT_EQ(digits[k].first, int(k) + 1);
                EXPECT_NEAR(digits[k].second, 100 + 750.0 * double(k), 1 + double(k));
            }
            const uint8_t square = kind == 4 ? 14 : 3;
            for (auto [x, y] : {std::pair{520, 180}, {540, 215}, {590, 250}, {555, 230}})
                EXPECT_EQ(headless::pixel(x, y), square) << x << "," << y;
            EXPECT_EQ(headless::pixel(519, 180), 3);
            EXPECT_EQ(headless::pixel(591, 251), 3);
        }
    }
}

// What a window of time between two answers held.
struct Window {
    size_t tones = 0;
    double hertz = 0;
    int red = 0;            // most red dots at once
    int square_changes = 0; // kind 4's digits and its closing wipe
    double length = 0;
};

Window window(double from, double to) {
    Window w;
    const std::vector<Tone> heard = tones(from, to);
    w.tones = heard.size();
    if (!heard.empty()) w.hertz = heard.front().hertz;
    for (size_t k = 1; k < looks.size(); ++k) {
        if (looks[k].ms < from || looks[k].ms >= to) continue;
        w.red =
            std::max<int>(w.red, int(std::count(looks[k].dots.begin(), looks[k].dots.end(), 4)));
        w.square_changes += looks[k].square != looks[k - 1].square;
    }
    w.length = to - from;
    return w;
}

TEST_F(Apple, WrongAnswersCycleTheHintKindsOtherKeysDoNothing) {
    listen();
    // Three apples in the tree; after the right answer some, but not all nine.
    const int16_t seed = find_seed(1, [](const Plan& p) {
        return count_after(p, 0) == 3 && count_after(p, 1) > 0 && count_after(p, 1) < 9;
    });
    const int n0 = 3, n1 = count_after(plan(seed, 1), 1);
    enum Step { wrong, other, extended, right, wrong_after, escape };
    const Step steps[] = {wrong, wrong, other, wrong,       extended,
                          wrong, wrong, right, wrong_after, escape};
    std::vector<double> at;
    const int status = play(seed, [&](int wait) {
        at.push_back(double(kit::now_us()) / 1000);
        EXPECT_EQ(look_now(0).answer_ink, 0) << "the box is wiped at wait " << wait;
        switch (steps[wait]) {
        case wrong:
            headless::press(key_of(n0 + 1));
            break;
        case other:
            headless::press(kit::bios_key_for_char('x'));
            break;
        case extended:
            headless::press(kit::bios_extended(0x30)); // Alt+B: 0, then the code of "0"
            break;
        case right:
            headless::press(key_of(n0));
            break;
        case wrong_after:
            headless::press(key_of((n1 + 5) % 10));
            break;
        case escape:
            headless::press(kit::key_escape);
            break;
        }
    });
    EXPECT_EQ(status, headless::returned);
    ASSERT_EQ(at.size(), std::size(steps));
    // Kind 1 beeps, 2 dots and beeps, 3 dots and numbers, 4 digits; 0 is no hint.
    const int kinds[] = {1, 2, 0, 3, 0, 4, 1, -1, 1};
    for (size_t k = 0; k + 1 < at.size(); ++k) {
        SCOPED_TRACE("answer " + std::to_string(k));
        const Window w = window(at[k], at[k + 1]);
        const int n = k < 7 ? n0 : n1;
        const int kind = kinds[k];
        EXPECT_EQ(w.tones, size_t(kind == 1 || kind == 2 ? n : 0));
        if (w.tones) {
            EXPECT_NEAR(w.hertz, kind == 1 ? 1200 : 1000, 20);
        }
        EXPECT_EQ(w.red, kind == 2 || kind == 3 ? n : 0);
        EXPECT_EQ(w.square_changes, kind == 4 ? n + 1 : 0);
        if (kind == 0) {
            EXPECT_LT(w.length, 5);
        }
        if (kind > 0) {
            const double hint = 100 + (kind <= 2 ? 540 : 750) * n;
            EXPECT_NEAR(w.length, hint, 10);
            // the typed digit stays in the answer box while the hint runs
            for (const Look& l : looks_between(at[k] + 1, at[k] + hint))
                EXPECT_GT(l.answer_ink, 20) << l.ms - at[k];
        }
    }
}

TEST_F(Apple, KeysTypedDuringAHintWaitAndOnlyTheFirstIsTaken) {
    const int16_t seed = find_seed(
        1, [](const Plan& p) { return count_after(p, 0) >= 2 && count_after(p, 0) <= 8; });
    const Plan p = plan(seed, 1);
    Orchard orchard(p);
    const int n = orchard.count();
    double t0 = 0;
    int waits = 0;
    const int status = play(seed, [&](int wait) {
        waits = wait + 1;
        if (wait == 0) {
            t0 = double(kit::now_us()) / 1000;
            headless::press(key_of(n + 1)); // a hint of kind 1: n beeps
            headless::press_at(uint64_t(t0) + 200, key_of(n));
            headless::press_at(uint64_t(t0) + 210, kit::key_escape);
            headless::press_at(uint64_t(t0) + 220, key_of(n + 1));
            return;
        }
        // The right answer was taken after the whole hint; the keys behind it were dropped.
        EXPECT_GE(double(kit::now_us()) / 1000 - t0, 100 + 540 * n + 300 + 300);
        orchard.move(0);
        EXPECT_EQ(orchard.differences(), "");
        EXPECT_EQ(j, orchard.count());
        headless::press(kit::key_escape);
    });
    EXPECT_EQ(status, headless::returned);
    EXPECT_EQ(waits, 2); // the queued Escape did not end the game
}

TEST_F(Apple, EachBufferImageAndSpriteIsCheckedForMemory) {
    // What each piece costs: the tree buffer, the apple buffer, its image, its sprite.
    setemup();
    const uint32_t base = kit::budget_used();
    GXHEADER buffer;
    FXIMAGE image;
    FXSPRITE sprite;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &buffer, 7, 32, 30), 0);
    const uint32_t with_buffer = kit::budget_used();
    FXSETKEYCOLOR(15);
    ASSERT_EQ(FXCREATEIMAGE(&image, &buffer, 0), 0);
    const uint32_t with_image = kit::budget_used();
    ASSERT_EQ(FXCREATESPRITE(&sprite, &image, 0), 0);
    const uint32_t with_sprite = kit::budget_used();
    FXDESTROYSPRITE(&sprite);
    FXDESTROYIMAGE(&image);
    GXDESTROYVIRTUAL(&buffer);
    const uint32_t need[] = {kit::planar_bytes(640, 480), with_buffer - base,
                             with_image - with_buffer, with_sprite - with_image};
    uint32_t limit = base;
    for (int piece = 0; piece <= 4; ++piece) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        const bool fits = piece == 4;
        if (!fits) limit += need[piece];
        start({.budget = fits ? limit : limit - 1});
        int waits = 0;
        testing::internal::CaptureStdout();
        const int status = play(1, [&](int) {
            ++waits;
            headless::press(kit::key_escape);
        });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, fits ? headless::returned : 1);
        EXPECT_EQ(waits, fits ? 1 : 0);
        EXPECT_EQ(out, fits ? "" : "Error - not enough conventional RAM.  Error code -2\n\n");
    }
}

} // namespace
