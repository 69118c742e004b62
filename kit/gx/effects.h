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

// Every cell at once: a plain copy.
Steps plain_steps(int cols, int rows, int direction);

// The effect of FXSETEFFECT's number; plain_steps for a number the kit does not have.
EffectFn effect_for(int number);

} // namespace kit::gx
