// Screen transitions as orders of cells: each effect divides the area into a grid of cells of
// the effect grain and says which cells are uncovered at each step.
#pragma once
#include <vector>

namespace kit::gx {

// A cell of the grid: column and row, from the area's top-left.
struct Cell {
    int col, row;
};

// The cells uncovered at each step, in order; together they hold every cell exactly once.
using Steps = std::vector<std::vector<Cell>>;

// An effect: the steps for a grid of cols × rows cells and the call's direction argument.
using EffectFn = Steps (*)(int cols, int rows, int direction);

// Explode: a centred rectangle of cells growing by a ring each step (direction 1, centre
// outward; direction 2 runs the same steps from the edges inward).
Steps explode_steps(int cols, int rows, int direction);

// Random: one cell a step in a fixed order that looks random (the same at every call).
Steps random_steps(int cols, int rows, int direction);

// Spiral: one cell a step; direction 2 walks rings from the outermost inwards, each clockwise
// from its top-left cell (top row, right column, bottom row, left column); any other direction
// runs the same cells in reverse, from the middle outwards anticlockwise.
Steps spiral_steps(int cols, int rows, int direction);

// Split: direction 4 opens from the horizontal centre line, a row above and a row below the
// middle each step (the middle row alone first when the rows are odd); 3 closes from the top and
// bottom edges towards it; 2 and 1 do the same with columns about the vertical centre line.
// Other directions act as 4.
Steps split_steps(int cols, int rows, int direction);

// Every cell at once: a plain copy.
Steps plain_steps(int cols, int rows, int direction);

// The effect of FXSETEFFECT's number; plain_steps for a number the kit does not have.
EffectFn effect_for(int number);

} // namespace kit::gx
