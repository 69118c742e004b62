// Checks how a picture's words are fitted to their place: broken into lines at spaces and soft
// hyphens, the fewest lines that fit, the widest as narrow as can be, else made smaller.
#include "data/picture/ink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class Lettering : public ::testing::Test {
  protected:
    data::Ink ink{TOT1_LETTERING_FONT, TOT1_EMOJI_FONT};
    data::TextStyle style() const {
        data::TextStyle s;
        s.px = 18;
        return s;
    }
};

TEST_F(Lettering, BreaksIntoTheFewestLinesThatFitWithTheWidestNarrowest) {
    const struct {
        const char* text;
        int lines, width;
        Lines expected;
    } cases[] = {
        {"Matching Pictures", 2, 96, {"Matching", "Pictures"}},
        {"Il melo", 2, 96, {"Il melo"}}, // fits on one line
        {"How many apples in the tree?", 3, 180, {"How many apples", "in the tree?"}},
        {"How many apples in the tree?", 3, 120, {"How many", "apples in", "the tree?"}},
        {"Zahlen\u00ADzauber", 2, 96, {"Zahlen-", "zauber"}}, // a hyphen at the break
        {"Apfel\u00ADbaum", 2, 400, {"Apfelbaum"}},           // and none elsewhere
        {"Combien de pommes dans l'arbre\u00A0?",
         3,
         152,
         {"Combien", "de pommes", "dans l'arbre\u00A0?"}},
        {"Sampai jumpa lagi!", 1, 10, {"Sampai jumpa lagi!"}},                  // one line allowed
        {"Ada berapa apel di pohon?", 2, 20, {"Ada berapa", "apel di pohon?"}}, // none fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Lines got = ink.balanced_lines(c.text, style(), c.lines, c.width);
        EXPECT_EQ(got, c.expected);
    }
    // a long sentence: of its many ways to break, the evenest
    std::string many = "ab";
    for (int k = 1; k < 40; ++k)
        many += " ab";
    const Lines got = ink.balanced_lines(many, style(), 3, 400);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0] + " " + got[1] + " " + got[2], many);
    for (const std::string& line : got)
        EXPECT_LE(line.size(), 14u * 3 - 1) << line; // 40 words: 14 a line at the most
}

TEST_F(Lettering, ShrinksUntilEveryLineFits) {
    const Lines lines = {"Paires", "d'images"};
    const data::TextStyle fitted = ink.fitted(lines, style(), 70);
    EXPECT_LT(fitted.px, 18);
    for (const std::string& line : lines)
        EXPECT_LE(ink.text_width(line, fitted), 70) << line;
    data::TextStyle bigger = fitted;
    ++bigger.px;
    EXPECT_GT(std::max(ink.text_width(lines[0], bigger), ink.text_width(lines[1], bigger)), 70)
        << "not the largest size that fits";
    EXPECT_EQ(ink.fitted(lines, style(), 500).px, 18) << "a line that fits keeps its size";
}

} // namespace
