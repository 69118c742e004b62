// Matching Pictures tests: the screen's regions, what a test reads off them, and the fixture.
#pragma once
#include "fixture.h"

#include "kit/gx/gx.h"
#include "kit/video/screen.h"
#include "shell/shell.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace matchtest {

struct Rect {
    int x1, y1, x2, y2;
};
using Pixels = std::vector<uint8_t>;

constexpr Rect whole{0, 0, 639, 479};
constexpr Rect panel{15, 246, 627, 464};
constexpr Rect target{280, 15, 339, 104};
inline Rect face(int door) {
    return {60 * door + 20, 150, 60 * door + 79, 239};
}
inline Rect doorbox(int door) {
    return {60 * door + 20, 150, 60 * door + 80, 240};
}
inline Rect patch(int door) {
    return {60 * door + 23, 153, 60 * door + 77, 237};
}
inline char key_of_door(int door) {
    return door == 9 ? '0' : char('1' + door);
}

const char* const clip_exe[10] = {"ZERO.exe", "one.exe", "two.exe",   "three.exe", "four.exe",
                                  "five.exe", "six.exe", "seven.exe", "eight.exe", "nine.exe"};

inline Pixels grab(const uint8_t* from, int stride, const Rect& r) {
    Pixels p;
    for (int y = r.y1; y <= r.y2; ++y)
        p.insert(p.end(), from + y * stride + r.x1, from + y * stride + r.x2 + 1);
    return p;
}
inline Pixels grab(const Rect& r) {
    return grab(headless::pixels(), 640, r);
}

inline bool all_of(const Rect& r, uint8_t colour) {
    Pixels p = grab(r);
    return std::all_of(p.begin(), p.end(), [&](uint8_t c) { return c == colour; });
}

// The number card is up while its yellow face shows under its top edge.
inline bool card_shown() {
    return all_of({19, 250, 623, 252}, 14);
}

// Red counting dots of the card, at their centres.
inline int dots_shown() {
    int n = 0;
    for (int k = 0; k < 10; ++k)
        n += headless::pixel(450 + 25 * (k % 5), 324 + 30 * (k / 5)) == 4;
    return n;
}

// The fifty cells of the picture sheet.
inline std::vector<Pixels> sheet_cells() {
    Pixels sheet = library_picture("animals.pcx", 600, 450);
    std::vector<Pixels> cells;
    if (sheet.size() != 600u * 450u) return cells;
    for (int c = 0; c < 50; ++c)
        cells.push_back(
            grab(sheet.data(), 600,
                 {60 * (c % 10), 90 * (c / 10), 60 * (c % 10) + 59, 90 * (c / 10) + 89}));
    return cells;
}

class Match : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setemup();
        maxkeep = 6;
        for (const char* name : clip_exe)
            make_clip_program(name);
        make_clip_program("i1gain.exe");
        fill_pace = kit::pace_fill_us_per_pixel;
        copy_pace = kit::pace_copy_us_per_pixel;
    }
    void TearDown() override {
        kit::pace_fill_us_per_pixel = fill_pace;
        kit::pace_copy_us_per_pixel = copy_pace;
        headless::on_present(nullptr);
        ProgramTest::TearDown();
    }

    // The cell of the sheet a 60 × 90 screen area shows, -1 for none.
    int cell_at(const Rect& r) const {
        Pixels p = grab(r);
        for (size_t c = 0; c < cells.size(); ++c)
            if (cells[c] == p) return int(c);
        return -1;
    }

    // Loads the sheet; false unless its fifty cells are all different.
    bool load_sheet() {
        cells = sheet_cells();
        return cells.size() == 50 && std::set<Pixels>(cells.begin(), cells.end()).size() == 50;
    }

    double fill_pace = 0, copy_pace = 0;
    std::vector<Pixels> cells;
};

} // namespace matchtest
