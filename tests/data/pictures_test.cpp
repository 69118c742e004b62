// Checks the picture library: its directory, and each picture as a 16-colour PCX that decodes
// to the right size and content; plus the PCX writer against known bytes and round trips.
#include "data/picture/layout.h"
#include "data/picture/pcx.h"
#include "kit/video/palette.h"
#include "tests/data/pcx_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Entry {
    uint32_t offset, size;
};

// Parses the GXLIB1 directory; fails the test on a malformed one.
std::map<std::string, Entry> read_directory(const std::vector<uint8_t>& lib) {
    std::map<std::string, Entry> dir;
    EXPECT_GE(lib.size(), 10u);
    if (lib.size() < 10) return dir;
    EXPECT_EQ(std::memcmp(lib.data(), "GXLIB1\0\0", 8), 0);
    const int count = lib[8] | (lib[9] << 8);
    EXPECT_LE(10 + 21 * size_t(count), lib.size());
    if (10 + 21 * size_t(count) > lib.size()) return dir;
    for (int k = 0; k < count; ++k) {
        const uint8_t* e = &lib[10 + 21 * k];
        EXPECT_EQ(e[12], 0) << "name not NUL-terminated";
        const std::string name(reinterpret_cast<const char*>(e),
                               strnlen(reinterpret_cast<const char*>(e), 12));
        auto u32 = [&](int at) {
            return uint32_t(e[at]) | uint32_t(e[at + 1]) << 8 | uint32_t(e[at + 2]) << 16 |
                   uint32_t(e[at + 3]) << 24;
        };
        dir[name] = {u32(13), u32(17)};
    }
    return dir;
}

// A picture library read from its file.
struct Library {
    explicit Library(const std::string& path) : bytes(read_all(path)), dir(read_directory(bytes)) {}
    test::Pcx picture(const std::string& name) const {
        test::Pcx pcx;
        const auto it = dir.find(name);
        if (it == dir.end()) {
            ADD_FAILURE() << name << " is not in the library";
            return pcx;
        }
        std::string error;
        EXPECT_TRUE(decode_pcx(&bytes[it->second.offset], it->second.size, pcx, error))
            << name << ": " << error;
        return pcx;
    }
    std::vector<uint8_t> bytes;
    std::map<std::string, Entry> dir;
};

class PictureLibrary : public ::testing::Test {
  protected:
    test::Pcx picture(const std::string& name) { return english.picture(name); }
    const Library english{std::string(TOT1_RUN_DIR) + "/playtote.gxx"};
    const std::vector<uint8_t>& lib = english.bytes;
    const std::map<std::string, Entry>& dir = english.dir;
};

TEST_F(PictureLibrary, DirectoryPointsInsideTheFileWithoutOverlaps) {
    ASSERT_TRUE(dir.count("title.pcx"));
    ASSERT_TRUE(dir.count("byebye.pcx"));
    const size_t data_start = 10 + 21 * dir.size();
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const auto& [name, e] : dir) {
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), ::isupper)) << name << " not lower case";
        EXPECT_GE(e.offset, data_start) << name;
        EXPECT_LE(size_t(e.offset) + e.size, lib.size()) << name;
        spans.emplace_back(e.offset, e.offset + e.size);
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first);
}

TEST_F(PictureLibrary, PicturesAre16ColourPcxOfTheirSize) {
    const struct {
        const char* name;
        int width, height;
        size_t colours; // at least this many colours: a picture, not a blank or two-tone one
    } cases[] = {{"title.pcx", 164, 444, 8}, {"byebye.pcx", 640, 480, 8},
                 {"apple.pcx", 32, 30, 5},   {"keypad.pcx", 126, 320, 5},
                 {"tree.pcx", 640, 480, 8},  {"animals.pcx", 600, 450, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Pcx pcx = picture(c.name);
        EXPECT_EQ(pcx.version, 5);
        EXPECT_EQ(pcx.width, c.width);
        EXPECT_EQ(pcx.height, c.height);
        EXPECT_EQ(pcx.bytes_per_line % 2, 0);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(pcx.palette[3 * i], kit::vga_palette[i].r) << "colour " << i;
            EXPECT_EQ(pcx.palette[3 * i + 1], kit::vga_palette[i].g) << "colour " << i;
            EXPECT_EQ(pcx.palette[3 * i + 2], kit::vga_palette[i].b) << "colour " << i;
        }
        const std::set<uint8_t> used(pcx.px.begin(), pcx.px.end());
        EXPECT_GE(used.size(), c.colours);
    }
}

TEST_F(PictureLibrary, TitleSitsOnLightCyanInsideTheShownColumns) {
    const test::Pcx t = picture("title.pcx");
    ASSERT_EQ(t.px.size(), 164u * 444u);
    size_t cyan = 0;
    for (uint8_t c : t.px)
        cyan += c == 11;
    EXPECT_GT(cyan, t.px.size() / 4) << "light cyan is the background";
    // nothing but background in the two columns the panel hides, nor on the outer rows
    for (int y = 0; y < t.height; ++y) {
        EXPECT_EQ(t.at(162, y), 11) << "row " << y;
        EXPECT_EQ(t.at(163, y), 11) << "row " << y;
    }
    for (int x = 0; x < t.width; ++x) {
        EXPECT_EQ(t.at(x, 0), 11) << "column " << x;
        EXPECT_EQ(t.at(x, t.height - 1), 11) << "column " << x;
    }
}

// White (15) is see-through where the apple is drawn: it must surround the apple and never
// appear inside it, or the tree would show through holes.
TEST_F(PictureLibrary, AppleIsRedInsideAndWhiteAllAround) {
    const test::Pcx a = picture("apple.pcx");
    ASSERT_EQ(a.px.size(), 32u * 30u);
    constexpr uint8_t key = 15;
    std::vector<bool> outside(a.px.size(), false);
    std::vector<std::pair<int, int>> todo;
    for (int x = 0; x < a.width; ++x)
        todo.insert(todo.end(), {{x, 0}, {x, a.height - 1}});
    for (int y = 0; y < a.height; ++y)
        todo.insert(todo.end(), {{0, y}, {a.width - 1, y}});
    for (const auto& [x, y] : todo)
        EXPECT_EQ(a.at(x, y), key) << "edge pixel " << x << "," << y;
    while (!todo.empty()) { // flood the white from the edges
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
        const size_t at = size_t(y) * a.width + x;
        if (outside[at] || a.px[at] != key) continue;
        outside[at] = true;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    size_t apple = 0, red = 0;
    for (size_t at = 0; at < a.px.size(); ++at) {
        EXPECT_TRUE(a.px[at] != key || outside[at]) << "white inside the apple at " << at;
        apple += a.px[at] != key;
        red += a.px[at] == 4 || a.px[at] == 12;
    }
    EXPECT_GT(apple, a.px.size() / 2) << "the apple fills its picture";
    EXPECT_GT(red, apple / 2) << "a red apple";
}

// Enclosed holes in the ink of colour `ink` inside the box (x1, y1)–(x2, y2): 0 has one, 8 two.
int holes(const test::Pcx& p, int x1, int y1, int x2, int y2, int ink) {
    const int w = x2 - x1 + 3, h = y2 - y1 + 3; // one pixel of margin all round
    std::vector<int> seen(size_t(w) * h, 0);
    auto blank = [&](int x, int y) {
        const int px = x1 - 1 + x, py = y1 - 1 + y;
        return x == 0 || y == 0 || x == w - 1 || y == h - 1 || p.at(px, py) != ink;
    };
    int regions = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * w + x0] || !blank(x0, y0)) continue;
            ++regions;
            std::vector<std::pair<int, int>> todo = {{x0, y0}};
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                if (seen[size_t(y) * w + x] || !blank(x, y)) continue;
                seen[size_t(y) * w + x] = 1;
                todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
            }
        }
    return regions - 1; // the region round the outside is no hole
}

// The game rings the key it takes the digit for with circles of radius 28–30 around these
// centres (the picture is shown at (330, 15)): the digit must sit there, and the ring must fall
// on the grey case only, not on the key or a neighbour's digit.
TEST_F(PictureLibrary, KeypadDigitsSitOnTheKeyCentresInsideTheirRings) {
    const test::Pcx k = picture("keypad.pcx");
    ASSERT_EQ(k.px.size(), 126u * 320u);
    constexpr int digit_ink = 1;
    const struct {
        char digit;
        int x, y; // on the screen
        int holes;
    } keys[] = {{'1', 361, 47, 0},  {'2', 361, 111, 0}, {'3', 361, 175, 0}, {'4', 361, 239, 1},
                {'5', 361, 303, 0}, {'6', 424, 47, 1},  {'7', 424, 111, 0}, {'8', 424, 175, 2},
                {'9', 424, 239, 1}, {'0', 424, 303, 1}};
    for (const auto& key : keys) {
        SCOPED_TRACE(std::string("key ") + key.digit);
        const int cx = key.x - 330, cy = key.y - 15;
        int x1 = k.width, y1 = k.height, x2 = -1, y2 = -1;
        for (int y = cy - 27; y <= cy + 27; ++y)
            for (int x = cx - 27; x <= cx + 27; ++x)
                if (k.at(x, y) == digit_ink) {
                    x1 = std::min(x1, x), x2 = std::max(x2, x);
                    y1 = std::min(y1, y), y2 = std::max(y2, y);
                }
        ASSERT_GE(x2, x1) << "no digit";
        EXPECT_NEAR((x1 + x2) / 2.0, cx, 1.0);
        EXPECT_NEAR((y1 + y2) / 2.0, cy, 1.0);
        EXPECT_GE(y2 - y1 + 1, 24) << "a big digit";
        EXPECT_EQ(holes(k, x1, y1, x2, y2, digit_ink), key.holes) << "not the right digit";
        for (int y = cy - 31; y <= cy + 31; ++y)
            for (int x = cx - 31; x <= cx + 31; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (d < 27.5 || d > 30.5) continue;
                ASSERT_TRUE(k.at(x, y) == 7 || k.at(x, y) == 8)
                    << "the ring covers colour " << k.at(x, y) << " at " << x << "," << y;
            }
    }
}

bool all_of_colours(const test::Pcx& p, int x1, int y1, int x2, int y2,
                    std::initializer_list<int> colours, std::string& where) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (std::find(colours.begin(), colours.end(), p.at(x, y)) == colours.end()) {
                where = "colour " + std::to_string(p.at(x, y)) + " at " + std::to_string(x) + "," +
                        std::to_string(y);
                return false;
            }
    return true;
}

// Apples are drawn 32 × 30 with their top-left corner at these places, and a flight may end
// up to two pixels short of one: all of that must lie on leaves or on grass, never on sky.
TEST_F(PictureLibrary, TreeHoldsEveryApplePlaceOnLeavesOrGrass) {
    const test::Pcx t = picture("tree.pcx");
    ASSERT_EQ(t.px.size(), 640u * 480u);
    const struct {
        int x, y_tree, y_ground;
    } places[] = {{160, 86, 410},  {207, 97, 414},  {184, 165, 442},
                  {240, 213, 408}, {272, 157, 437}, {308, 68, 419},
                  {349, 109, 440}, {340, 195, 395}, {408, 156, 433}};
    constexpr int green = 2, light_green = 10, margin = 2;
    std::string where;
    for (const auto& p : places)
        for (const int y : {p.y_tree, p.y_ground}) {
            EXPECT_TRUE(all_of_colours(t, p.x - margin, y - margin, p.x + 31 + margin,
                                       y + 29 + margin, {green, light_green}, where))
                << "apple at " << p.x << "," << y << ": " << where;
        }
}

// The game fills the answer box and the hint's digit square with yellow and paints the hint's
// dots over in yellow again: the picture must be yellow there, or the wipes would show.
TEST_F(PictureLibrary, TreeIsYellowWhereTheAnswerAndTheHintsAreDrawn) {
    const test::Pcx t = picture("tree.pcx");
    ASSERT_EQ(t.px.size(), 640u * 480u);
    const struct {
        const char* what;
        int x1, y1, x2, y2;
    } areas[] = {{"answer box", 525, 115, 575, 165},
                 {"typed digit's cell below the box", 525, 166, 575, 170},
                 {"hint digit square", 520, 180, 590, 250},
                 {"hint dots around y = 300", 474, 294, 590, 306}};
    std::string where;
    for (const auto& a : areas)
        EXPECT_TRUE(all_of_colours(t, a.x1, a.y1, a.x2, a.y2, {14}, where))
            << a.what << ": " << where;
}

// Matching Pictures cuts the sheet into 60 × 90 cells, ten a row, and hides one behind each
// door: every cell holds one picture, in its middle, clear of the cell's edges, and no two
// cells look alike.
TEST_F(PictureLibrary, AnimalSheetHoldsFiftyDifferentCentredPictures) {
    const test::Pcx a = picture("animals.pcx");
    ASSERT_EQ(a.px.size(), 600u * 450u);
    constexpr int white = 15, cell_w = 60, cell_h = 90;
    std::vector<std::vector<uint8_t>> cells;
    for (int c = 0; c < 50; ++c) {
        SCOPED_TRACE("cell " + std::to_string(c));
        const int x0 = (c % 10) * cell_w, y0 = (c / 10) * cell_h;
        std::vector<uint8_t> cell;
        int x1 = cell_w, y1 = cell_h, x2 = -1, y2 = -1;
        for (int y = 0; y < cell_h; ++y)
            for (int x = 0; x < cell_w; ++x) {
                const uint8_t v = a.at(x0 + x, y0 + y);
                cell.push_back(v);
                if (v == white) continue;
                x1 = std::min(x1, x), x2 = std::max(x2, x);
                y1 = std::min(y1, y), y2 = std::max(y2, y);
            }
        ASSERT_GE(x2, x1) << "empty cell";
        EXPECT_GT(x1, 0);
        EXPECT_LT(x2, cell_w - 1);
        EXPECT_GT(y1, 0);
        EXPECT_LT(y2, cell_h - 1);
        EXPECT_TRUE(x2 - x1 + 1 >= 48 || y2 - y1 + 1 >= 56) << "too small to see";
        EXPECT_NEAR((x1 + x2) / 2.0, (cell_w - 1) / 2.0, 4.0);
        EXPECT_NEAR((y1 + y2) / 2.0, (cell_h - 1) / 2.0, 4.0);
        for (size_t k = 0; k < cells.size(); ++k) {
            size_t differ = 0;
            for (size_t i = 0; i < cell.size(); ++i)
                differ += cell[i] != cells[k][i];
            EXPECT_GT(differ, cell.size() / 10) << "looks like cell " << k;
        }
        cells.push_back(std::move(cell));
    }
}

// Each language's picture library: a picture with words differs from English's, and only inside
// the places its words are drawn in, so that every word stays inside its card, its keycap or
// its board; the pictures without words are English's, byte for byte.
TEST_F(PictureLibrary, EachLanguageWritesItsWordsInsideTheirPlaces) {
    struct Box {
        int x1, y1, x2, y2; // corners inclusive
    };
    std::vector<Box> title;
    for (int r = 0; r < data::title_layout::cards - 1; ++r) {
        // right of the key's shadow, inside the white face, above the pictures of the card
        const data::title_layout::Card c = data::title_layout::card(r);
        title.push_back({59, c.y1 + 3, c.x2 - 3, c.y2 - 36});
    }
    const data::title_layout::Card esc = data::title_layout::card(data::title_layout::cards - 1);
    title.push_back({14, esc.y1 + 13, 59, esc.y1 + 43});        // the keycap's face
    title.push_back({67, esc.y1 + 3, esc.x2 - 3, esc.y1 + 29}); // above the waving hand
    const struct {
        const char* name;
        std::vector<Box> places;
    } worded[] = {
        {"title.pcx", title},
        {"tree.pcx", {{471, 21, 629, 106}}}, // the board above the answer's box
        // between the hands; above the animals; the line at the foot
        {"byebye.pcx", {{76, 140, 563, 262}, {10, 270, 629, 340}, {0, 448, 639, 479}}},
    };
    std::istringstream list(TOT1_LANGUAGE_LIST);
    for (std::string code; std::getline(list, code, ',');) {
        SCOPED_TRACE(code);
        const Library own(std::string(TOT1_RUN_DIR) + "/" + code + "/playtote.gxx");
        ASSERT_EQ(own.dir.size(), dir.size());
        for (const auto& w : worded) {
            SCOPED_TRACE(w.name);
            const test::Pcx mine = own.picture(w.name), theirs = picture(w.name);
            ASSERT_EQ(mine.px.size(), theirs.px.size());
            size_t differ = 0, stray = 0;
            std::string first;
            for (int y = 0; y < mine.height; ++y)
                for (int x = 0; x < mine.width; ++x) {
                    if (mine.at(x, y) == theirs.at(x, y)) continue;
                    ++differ;
                    if (std::none_of(w.places.begin(), w.places.end(),
                                     [&](Box b) {
                                         return x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2;
                                     }) &&
                        stray++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y);
                }
            EXPECT_EQ(stray, 0u) << "words reach outside their places, first at " << first;
            EXPECT_GT(differ, 0u) << "the words are English's";
        }
        for (const char* name : {"apple.pcx", "keypad.pcx", "animals.pcx"}) {
            const Entry a = own.dir.at(name), b = dir.at(name);
            EXPECT_TRUE(
                a.size == b.size &&
                std::equal(&own.bytes[a.offset], &own.bytes[a.offset] + a.size, &lib[b.offset]))
                << name << " differs from English's";
        }
    }
}

TEST(PcxWriter, PlanesHoldTheColourBitsInOrder) {
    data::Image img(16, 1, 0);
    for (int x = 0; x < 16; ++x)
        img.set(x, 0, uint8_t(x));
    const std::vector<uint8_t> pcx = data::encode_pcx(img);
    // plane k holds bit k; repeated bytes and bytes of 0xC0 and above go as runs
    const std::vector<uint8_t> body = {0xC2, 0x55, 0xC2, 0x33, 0xC2, 0x0F, 0x00, 0xC1, 0xFF};
    ASSERT_EQ(pcx.size(), 128 + body.size());
    EXPECT_TRUE(std::equal(body.begin(), body.end(), pcx.begin() + 128));
}

TEST(PcxWriter, RoundTripsOddWidthsAndLongRuns) {
    const struct { int width, height; } sizes[] = {{1, 1}, {17, 3}, {130, 2}, {640, 4}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        data::Image img(s.width, s.height, 15); // white: bytes of 0xFF in long runs
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; x += 3)
                img.set(x, y, uint8_t((x / 3 + y) % 16));
        const std::vector<uint8_t> pcx = data::encode_pcx(img);
        test::Pcx back;
        std::string error;
        ASSERT_TRUE(decode_pcx(pcx.data(), pcx.size(), back, error)) << error;
        EXPECT_EQ(back.bytes_per_line % 2, 0);
        EXPECT_EQ(back.width, s.width);
        EXPECT_EQ(back.height, s.height);
        EXPECT_EQ(back.px, img.px);
    }
}

} // namespace
