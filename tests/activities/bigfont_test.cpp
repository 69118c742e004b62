// Every text the screens write stays inside the box its screen gives it, in every language: in
// the big font the whole character cell as the kit paints it (ink and background band), at the
// screen's anchor and alignment, texts shown together never covering one another; in the small
// font the wrapped texts inside their viewports and the prompt inside the line that wipes it.
// A language's text is shown translated, not left in English for a glyph its font lacks.
#include "fixture.h"

#include "kit/gx/gx.h"
#include "kit/lang/language.h"
#include "shell/shell.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x1, y1, x2, y2;
    bool contains(const Rect& r) const {
        return r.x1 >= x1 && r.y1 >= y1 && r.x2 <= x2 && r.y2 <= y2;
    }
    bool meets(const Rect& r) const { return r.x1 <= x2 && x1 <= r.x2 && r.y1 <= y2 && y1 <= r.y2; }
};

struct Text {
    std::string text;
    int16_t x, y;
};

// How the screens align the big font (TXSETALIGN): centred on x, and y on the baseline or the top.
struct Align {
    int16_t horizontal, vertical;
};
constexpr Align on_baseline{2, 2}, from_top{2, 8};

enum class Shown { together, in_turn };

struct Case {
    const char* where;
    Rect box;
    Align align;
    Shown shown;
    std::vector<Text> texts;
};

// Each of `digits` at the same anchor, one after another.
std::vector<Text> each(const std::string& digits, int16_t x, int16_t y) {
    std::vector<Text> t;
    for (char d : digits)
        t.push_back({std::string(1, d), x, y});
    return t;
}

std::vector<Case> cases() {
    constexpr Shown together = Shown::together, in_turn = Shown::in_turn;
    std::vector<Case> c = {
        // Matching Pictures: the white panel inside its 4-pixel outline, left of the target
        // picture at x 280.
        {"Matching Pictures title",
         {94, 16, 279, 103},
         on_baseline,
         together,
         {{"Matching", 180, 52}, {"Pictures", 180, 95}}},
        // Vevuzi Vivor: the title box inside its outline, above the instructions (from y 125).
        {"Vevuzi Vivor title",
         {468, 24, 621, 124},
         on_baseline,
         together,
         {{"Number", 545, 60}, {"Magic", 545, 100}}},
        // its hint: the digit box the yellow square wipes
        {"Vevuzi Vivor hint",
         {530, 270, 580, 320},
         on_baseline,
         in_turn,
         each("0123456789", 550, 300)},
        // the apple tree: the answer box and the hint's digit square, both wiped in yellow
        {"apple tree answer",
         {525, 115, 575, 165},
         from_top,
         in_turn,
         each("0123456789", 540, 125)},
        {"apple tree hint", {520, 180, 590, 250}, from_top, in_turn, each("123456789", 540, 200)},
    };
    const char* const spelled[10] = {"Z E R O", "O N E", "T W O",     "T H R E E", "F O U R",
                                     "F I V E", "S I X", "S E V E N", "E I G H T", "N I N E"};
    // The number card: the yellow face inside its outline, left of the counting dots (from x
    // 440); the spelled name and the digit stand together.
    for (int n = 0; n < 10; ++n)
        c.push_back({"number card",
                     {19, 250, 439, 460},
                     on_baseline,
                     together,
                     {{spelled[n], 310, 326}, {std::string(1, char('0' + n)), 310, 386}}});
    // Matching Pictures' door labels: the door's face inside its outline, left of the knob
    // (x 60d + 70 on).
    for (int16_t d = 0; d < 10; ++d) {
        const std::string label(1, d == 9 ? '0' : char('1' + d));
        c.push_back({"door label",
                     {60 * d + 24, 154, 60 * d + 69, 236},
                     on_baseline,
                     in_turn,
                     {{label, int16_t(60 * d + 48), 190}}});
    }
    // Vevuzi Vivor's full count: any digit 1 to 9 on the tile of any cell, wiped by the tile.
    for (int16_t cell = 0; cell < 9; ++cell) {
        const int16_t col = cell / 3, row = cell % 3;
        const int x = 30 + 100 * col, y = 40 + 100 * row;
        c.push_back({"count on a tile",
                     {x, y, x + 80, y + 80},
                     on_baseline,
                     in_turn,
                     each("123456789", int16_t(100 * col + 70), int16_t(100 * row + 91))});
    }
    return c;
}

std::vector<std::string> languages() {
    std::vector<std::string> codes{"en"};
    std::istringstream list(TOT1_LANGUAGE_LIST);
    for (std::string code; std::getline(list, code, ',');)
        codes.push_back(code);
    return codes;
}

// The bounds of every pixel a drawing changes on a screen of a colour the text does not use.
template <class Draw> Rect changed_by(Draw draw) {
    GRSETFILLSTYLE(0, 3, 0);
    GRDRAWRECT(0, 0, 639, 479, 2);
    draw();
    Rect r{640, 480, -1, -1};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (headless::pixel(x, y) != 3)
                r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x), std::max(r.y2, y)};
    return r;
}

class TextBoxes : public ProgramTest, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        kit::set_language(GetParam());
        setemup();
    }

    // True when the language shows `english` otherwise than English does, or has it the same.
    bool shown_translated(const std::string& english, const std::function<void()>& draw) {
        const std::string_view translation = kit::translate(english);
        if (GetParam() == "en" || translation == english) return true;
        GRSETFILLSTYLE(0, 3, 0);
        GRDRAWRECT(0, 0, 639, 479, 2);
        draw();
        const std::vector<uint8_t> translated(headless::pixels(), headless::pixels() + 640 * 480);
        kit::set_language("en");
        GRDRAWRECT(0, 0, 639, 479, 2);
        draw();
        const bool differs = !std::equal(translated.begin(), translated.end(), headless::pixels());
        kit::set_language(GetParam());
        return differs && !translation.empty();
    }
};

std::string shown(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x1 << ", " << r.y1 << ")–(" << r.x2 << ", " << r.y2 << ")";
    return s.str();
}

TEST_P(TextBoxes, BigFontTextsStayInsideTheirBoxes) {
    TXSETFONT(&tvbig);
    TXSETCOLOR(1, 14);
    for (const Case& c : cases()) {
        TXSETALIGN(c.align.horizontal, c.align.vertical);
        std::vector<Rect> cells;
        for (const Text& t : c.texts) {
            auto draw = [&] { TXPUTSTRING(t.text.c_str(), t.x, t.y); };
            const Rect r = changed_by(draw);
            ASSERT_LE(r.x1, r.x2) << c.where << " \"" << t.text << "\" draws nothing";
            EXPECT_TRUE(c.box.contains(r)) << c.where << " \"" << t.text << "\": cell " << shown(r)
                                           << " outside " << shown(c.box);
            const bool word = t.text.size() > 1; // not a lone digit
            EXPECT_TRUE(!word || shown_translated(t.text, draw))
                << c.where << " \"" << t.text << "\"";
            if (c.shown == Shown::together) {
                for (const Rect& other : cells)
                    EXPECT_FALSE(other.meets(r)) << c.where << " \"" << t.text << "\" covers "
                                                 << "the text before it";
            }
            cells.push_back(r);
        }
    }
}

// The small font's texts: each wrapped text drawn in a viewport as wide as its own and as tall
// as the screen, so that what its own viewport would cut off shows; the prompt on one line.
TEST_P(TextBoxes, SmallFontTextsStayInsideTheirViewports) {
    struct Wrapped {
        const char* where;
        Rect viewport;
        std::vector<std::string> texts; // wrapped one after another
    };
    const std::vector<Wrapped> wrapped = {
        {"Matching Pictures explanation",
         {354, 22, 574, 104},
         {"I have ten different objects behind these doors. When I ",
          "show you a picture, see if you can find the matching door."}},
        {"Vevuzi Vivor instructions",
         {468, 125, 620, 212},
         {"How many objects do you see?  Count them if you can -- or take a guess and I'll "
          "help!"}},
    };
    TXSETFONT(&tvsmall);
    TXSETCOLOR(1, 15);
    for (const Wrapped& w : wrapped) {
        auto draw = [&] {
            TXSETVIEWPORT(w.viewport.x1, w.viewport.y1, w.viewport.x2, 479);
            int16_t mx = 0, my = 0;
            for (const std::string& t : w.texts)
                TXWRAPSTRING(t.c_str(), &mx, &my);
            TXSETVIEWPORT(0, 0, 639, 479);
        };
        const Rect r = changed_by(draw);
        EXPECT_TRUE(w.viewport.contains(r))
            << w.where << ": " << shown(r) << " outside " << shown(w.viewport);
        for (const std::string& t : w.texts)
            EXPECT_TRUE(shown_translated(t, draw)) << w.where << " \"" << t << "\"";
    }
    // Vevuzi Vivor's prompt, wiped by a line of 54 blanks.
    const std::string prompt = "How many do you see? Pick a number or ESCAPE to quit";
    TXSETCOLOR(4, 14);
    TXSETALIGN(1, 8);
    auto draw = [&] { TXPUTSTRING(prompt.c_str(), 20, 342); };
    const Rect wipe = changed_by([] { TXPUTSTRING(std::string(54, ' ').c_str(), 20, 342); });
    const Rect r = changed_by(draw);
    EXPECT_TRUE(wipe.contains(r)) << "prompt: " << shown(r) << " outside " << shown(wipe);
    EXPECT_TRUE(shown_translated(prompt, draw)) << "prompt";
}

INSTANTIATE_TEST_SUITE_P(Languages, TextBoxes, ::testing::ValuesIn(languages()),
                         [](const auto& info) { return info.param; });

} // namespace
