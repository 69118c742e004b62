// The apple tree's nine apple places: the top-left corner of each apple when it hangs in the
// tree and when it lies on the ground. An apple keeps its x, so it falls and rises straight.
#include "activities/activities.h"

// First row x, second row y.
const int16_t treeplaces[2][9] = {
    {160, 207, 184, 240, 272, 308, 349, 340, 408},
    {86, 97, 165, 213, 157, 68, 109, 195, 156},
};

const int16_t groundplaces[2][9] = {
    {160, 207, 184, 240, 272, 308, 349, 340, 408},
    {410, 414, 442, 408, 437, 419, 440, 395, 433},
};
