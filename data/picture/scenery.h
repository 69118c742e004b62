// Things drawn by code for the generated pictures, crisp in the 16 colours: a smiling sun and
// clouds.
#pragma once
#include "data/picture/image.h"

namespace data {

// A smiling sun of radius r (rays included) centred on (cx, cy).
void draw_sun(Image& img, double cx, double cy, double r);
// A white cloud of scale s centred on (cx, cy).
void draw_cloud(Image& img, double cx, double cy, double s);

} // namespace data
