#pragma once
// Enlarging an image to a larger size by repeating its pixels: a cheap stand-in shown while
// the full-resolution drawing would cost too much to keep up (a drag on a dense screen).
// Call on the thread that owns the target; the source is only read.

#include "imaging/Image.h"

namespace quorvix::imaging {

// Writes every pixel of `target` with the nearest pixel of `source` (the same format, both at
// least as large in each side): target pixel x takes source pixel x * sw / tw, rows likewise,
// so an exact double repeats each pixel as a 2 x 2 block. False, target untouched, for null
// images, other formats or a target smaller than the source.
// threads <= 0: all hardware threads; the result is the same for every thread count.
bool EnlargeNearest(const Image &source, Image &target, int threads = 1);

} // namespace quorvix::imaging
