// Clicks on every screen of a whole run: the title's cards, the keypad's keys, the doors, the
// apple tree that offers none, the farewell picture that takes a click anywhere.
#include "fixture.h"

#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"

#include <map>

namespace {

class Pointer : public ProgramTest {};

struct Area {
    int x1, y1, x2, y2;
    char key;
};

// The cards of the title picture, shown at (241, 12).
const std::vector<Area> title_cards = {
    {243, 122, 400, 203, 'a'},
    {243, 210, 400, 291, 'b'},
    {243, 298, 400, 379, 'c'},
    {243, 386, 400, 448, 27},
};

// The keys of the keypad picture: 43 pixels square around the centres the ring uses.
std::vector<Area> keypad_keys() {
    std::vector<Area> keys;
    for (int d = 0; d <= 9; ++d) {
        const int row = d == 0 ? 4 : (d - 1) % 5, x = d == 0 || d > 5 ? 424 : 361;
        const int y = 47 + 64 * row;
        keys.push_back({x - 21, y - 21, x + 21, y + 21, char('0' + d)});
    }
    return keys;
}

// The faces of the ten doors, labelled "1" to "9" and "0".
std::vector<Area> door_faces() {
    std::vector<Area> doors;
    for (int d = 0; d < 10; ++d)
        doors.push_back({60 * d + 20, 150, 60 * d + 79, 239, d == 9 ? '0' : char('1' + d)});
    return doors;
}

// The key a point of a screen gives: that of the area holding it, none outside them all.
char key_at(const std::vector<Area>& areas, int x, int y) {
    for (const Area& a : areas)
        if (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2) return a.key;
    return 0;
}

struct Point {
    int x, y;
    char key;
};

// Each area's corners, and the points just outside the middle of each of its sides.
std::vector<Point> edges(const std::vector<Area>& areas) {
    std::vector<Point> points;
    for (const Area& a : areas) {
        const int xm = (a.x1 + a.x2) / 2, ym = (a.y1 + a.y2) / 2;
        for (auto [x, y] : {std::pair{a.x1, a.y1},
                            {a.x2, a.y1},
                            {a.x1, a.y2},
                            {a.x2, a.y2},
                            {a.x1 - 1, ym},
                            {a.x2 + 1, ym},
                            {xm, a.y1 - 1},
                            {xm, a.y2 + 1}})
            points.push_back({x, y, key_at(areas, x, y)});
    }
    return points;
}

// Clicks each point and checks the key typed, then empties the buffer.
void click_table(const char* screen, const std::vector<Point>& points) {
    for (const Point& p : points) {
        const uint16_t typed = headless::click(p.x, p.y);
        EXPECT_EQ(typed & 0xFF, uint8_t(p.key)) << screen << " at " << p.x << "," << p.y;
        EXPECT_EQ(kit::keys_waiting(), p.key ? 1 : 0) << screen << " at " << p.x << "," << p.y;
        kit::flush_keys();
    }
}

// The area's edges are those of the picture: at the middle of each side, the pixel just inside
// shows `colour` and the one just outside does not, or the other way round.
void expect_drawn_edges(const char* screen, const Area& a, uint8_t colour, bool inside) {
    const int xm = (a.x1 + a.x2) / 2, ym = (a.y1 + a.y2) / 2;
    for (auto [in, out] : {std::pair{Point{a.x1, ym, 0}, Point{a.x1 - 1, ym, 0}},
                           {Point{a.x2, ym, 0}, Point{a.x2 + 1, ym, 0}},
                           {Point{xm, a.y1, 0}, Point{xm, a.y1 - 1, 0}},
                           {Point{xm, a.y2, 0}, Point{xm, a.y2 + 1, 0}}}) {
        EXPECT_EQ(headless::pixel(in.x, in.y) == colour, inside)
            << screen << " at " << in.x << "," << in.y;
        EXPECT_EQ(headless::pixel(out.x, out.y) == colour, !inside)
            << screen << " at " << out.x << "," << out.y;
    }
}

TEST_F(Pointer, EveryScreenTypesTheKeysOfWhatItShowsAndNothingElse) {
    std::vector<Point> none_on_tree;
    for (const auto& areas : {title_cards, keypad_keys(), door_faces()})
        for (const Area& a : areas)
            none_on_tree.push_back({(a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2, 0});
    none_on_tree.push_back({0, 0, 0});
    none_on_tree.push_back({639, 479, 0});
    const std::vector<Point> farewell = {
        {0, 0, ' '}, {639, 0, ' '}, {0, 479, ' '}, {639, 479, ' '}, {320, 240, ' '}};

    int stage = 0;
    headless::on_empty_poll([&] {
        switch (stage++) {
        case 0:
            click_table("title", edges(title_cards));
            for (const Area& a : title_cards) // a card's rim on the light cyan panel
                expect_drawn_edges("title", a, 11, false);
            EXPECT_EQ(headless::click(320, 250), kit::bios_key_for_char('b'));
            break;
        case 1:
            click_table("keypad", edges(keypad_keys()));
            for (const Area& a : keypad_keys()) // a key's black outline
                expect_drawn_edges("keypad", a, 0, true);
            headless::press(kit::key_escape);
            break;
        case 2:
            headless::click(320, 160);
            break;
        case 3:
            click_table("doors", edges(door_faces()));
            headless::press(kit::key_escape);
            break;
        case 4:
            headless::click(320, 340);
            break;
        case 5:
            click_table("apple tree", none_on_tree);
            headless::press(kit::key_escape);
            break;
        case 6:
            EXPECT_EQ(headless::click(320, 420), kit::key_escape);
            break;
        case 7:
            click_table("farewell", farewell);
            headless::click(100, 400);
            break;
        default:
            ADD_FAILURE() << "an unexpected wait for a key";
            headless::press(kit::key_escape);
        }
    });
    run_program({"x"});
    EXPECT_EQ(stage, 8);
    EXPECT_EQ(getch(), ' '); // the click that ended the farewell, left unread like a key
}

} // namespace
