// The PCX picture decoder of the kit: version 5 files, run-length encoded, in 16 colours as
// four 1-bit planes or as one 8-bit plane of indices.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kit/gx/gx_internal.h"

namespace kit::gx {

// Decodes a PCX file held in memory into the surface with the picture's top-left corner at
// (x, y), clipped to the surface. Returns gxSUCCESS, or gxERR_BADFILE for a file that is not a
// PCX of a supported kind or whose data ends early; the rows decoded before the end stay drawn.
// Never reads outside `data[0, size)` nor writes outside the surface.
int16_t pcx_decode(const uint8_t* data, size_t size, const Surface& dst, int x, int y);

} // namespace kit::gx
