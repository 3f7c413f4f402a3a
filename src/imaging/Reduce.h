#pragma once
// Reductions of an image to a smaller size. Pure functions of their input: any thread; the
// source is only read, so a shared const image may be reduced by several threads at once.

#include "imaging/Image.h"

namespace quorvix::imaging {

// Box (area-average) reduction by `factor` (1, 2, 4, 8, ... a power of two): each output pixel
// is the rounded mean of a factor x factor block. The output is (width / factor) x
// (height / factor) (integer division; the incomplete blocks at the right and bottom edge are
// left out), same format and dpi / factor. Rgb24 output has alpha 0xFF; Argb32 averages the
// four channels as stored. threads <= 0: all hardware threads. A null source, a factor that
// is not a power of two or a result of zero size gives a null image.
Image BoxReduce(const Image &source, int factor, int threads = 1);

// Reduction to exactly width x height in high quality (thumbnails): area-weighted (each output
// pixel the exact coverage-weighted mean of the source pixels under it), so it does not alias.
// Sides that grow are interpolated bilinearly. Same format as the source; Rgb24 keeps alpha
// 0xFF. Null on a null source or a size below 1.
Image ReduceToSize(const Image &source, int width, int height);

} // namespace quorvix::imaging
