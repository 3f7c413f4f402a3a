#pragma once
// Reductions of an image to a smaller size. Pure functions of their input: any thread; the
// source is only read, so a shared const image may be reduced by several threads at once.

#include "imaging/Image.h"

namespace quorvix::imaging {

// What a box reduction does with the incomplete blocks at the right and bottom edges.
enum class EdgeBlocks {
  LeftOut, // the output is (width / factor) x (height / factor)
  // Each is the mean of the pixels it holds, so the output's sides are divided rounding up.
  // Output pixel i still stands for source pixels [i factor, (i + 1) factor): drawn at
  // exactly 1 / factor over the source's place, it keeps the source's geometry and reaches
  // its edges.
  Kept,
};

// Box (area-average) reduction by `factor` (1, 2, 4, 8, ... a power of two): each output pixel
// is the rounded mean of a factor x factor block; the incomplete blocks as `edges` says. Same
// format and dpi / factor. Rgb24 output has alpha 0xFF; Argb32 averages the four channels as
// stored. threads <= 0: all hardware threads. A null source, a factor that is not a power of
// two or is above kMaxPreReduction, or a result of zero size gives a null image.
Image BoxReduce(const Image &source, int factor, int threads = 1,
                EdgeBlocks edges = EdgeBlocks::LeftOut);

// The same for a straight-alpha layer (Argb32): a block's colour is the alpha-weighted mean of
// its pixels, so the transparent black around a stroke does not darken the stroke's rim, and
// its alpha is the plain mean (as ReduceToSize weights straight alpha). Null as BoxReduce.
Image BoxReduceByAlpha(const Image &layer, int factor, int threads = 1,
                       EdgeBlocks edges = EdgeBlocks::LeftOut);

// The largest power of two the box reduction may take before a drawing.
inline constexpr int kMaxPreReduction = 1 << 12;

// The box pre-reduction for drawing at `scale` (the smaller axis scale): the largest power of
// two f with f <= 1 / scale, at most kMaxPreReduction, so the bilinear draw that follows
// reduces by less than two and does not alias. 1 for a scale of 1 or more, zero, negative or
// not finite. The cap keeps BoxReduce's 32-bit block sums (f * f * 255) from overflowing; a
// drawing reduced further than 4096 times is a few pixels of any picture we can open.
int PreReductionFactor(double scale);

// Reduction to exactly width x height in high quality (thumbnails): area-weighted (each output
// pixel the exact coverage-weighted mean of the source pixels under it), so it does not alias.
// Sides that grow are interpolated bilinearly. Same format as the source; Rgb24 keeps alpha
// 0xFF. Null on a null source or a size below 1.
Image ReduceToSize(const Image &source, int width, int height);

} // namespace quorvix::imaging
