// The picture sheet of Matching Pictures, 600 × 450: ten columns by five rows of 60 × 90 cells,
// fifty different animals and things a small child can name, one a cell, centred on white and
// outlined so that white animals keep their shape.
#include "data/picture/pictures.h"

namespace data {

namespace {

constexpr int columns = 10, rows = 5;
constexpr int cell_w = 60, cell_h = 90;
// each picture is scaled to fit this box in the middle of its cell, outline included
constexpr int box_w = 54, box_h = 62;
constexpr uint8_t black = 0, white = 15;

// Cell c is the emoji at index c, read row by row.
constexpr uint32_t sheet[columns * rows] = {
    0x1F436, // dog
    0x1F431, // cat
    0x1F430, // rabbit
    0x1F437, // pig
    0x1F42E, // cow
    0x1F435, // monkey
    0x1F981, // lion
    0x1F43B, // bear
    0x1F43C, // panda
    0x1F438, // frog
    0x1F414, // chicken
    0x1F427, // penguin
    0x1F418, // elephant
    0x1F434, // horse
    0x1F99C, // parrot
    0x1F420, // tropical fish
    0x1F419, // octopus
    0x1F40C, // snail
    0x1F98B, // butterfly
    0x1F41D, // bee
    0x1F41E, // ladybird
    0x1F422, // turtle
    0x1F40D, // snake
    0x1F433, // whale
    0x1F986, // duck
    0x1F989, // owl
    0x1F992, // giraffe
    0x1F993, // zebra
    0x1F980, // crab
    0x1F995, // dinosaur
    0x1F34E, // apple
    0x1F34C, // banana
    0x1F353, // strawberry
    0x1F347, // grapes
    0x1F955, // carrot
    0x1F697, // car
    0x1F68C, // bus
    0x1F680, // rocket
    0x26F5,  // sailing boat
    0x1F682, // steam train
    0x26BD,  // football
    0x1F388, // balloon
    0x2614,  // umbrella
    0x1F3E0, // house
    0x2B50,  // star
    0x1F33B, // sunflower
    0x1F366, // ice cream
    0x1F382, // birthday cake
    0x1F381, // present
    0x1F3B8, // guitar
};

} // namespace

Image draw_animals(Ink& ink) {
    Image img(columns * cell_w, rows * cell_h, white);
    for (int c = 0; c < columns * rows; ++c) {
        const int x = (c % columns) * cell_w + (cell_w - box_w) / 2;
        const int y = (c / columns) * cell_h + (cell_h - box_h) / 2;
        ink.emoji_fitted(img, sheet[c], x, y, box_w, box_h, black);
    }
    return img;
}

} // namespace data
