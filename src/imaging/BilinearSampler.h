#pragma once
// Bilinear sampling of an opaque (Rgb24) source into rows of a target under an inverse affine
// map, as QPainter's smooth transform does: every target pixel whose centre maps inside the
// source gets the sample there, the 2 x 2 neighbourhood clamped at the edges, with 8-bit
// weights (vertical first, then horizontal, each rounded down). Pixels whose centre maps
// outside are left untouched. Each row depends only on its own coordinates, so any split
// into row bands gives the same pixels.
//
// Threads: the target rows [y0, y1) belong to the caller; the source is only read, so one
// const source may feed several threads at once.

#include "imaging/Affine.h"
#include "imaging/Image.h"

namespace quorvix::imaging {

// The ways of computing the same pixels: plain C++, 128-bit SSE2 vectors (the x86-64
// baseline), 256-bit AVX2 vectors (where the processor has them), or the fastest of these.
// Every path gives the same pixels bit for bit.
enum class SamplerPath { Scalar, Sse2, Avx2, Best };

// Whether `path` runs on this build and processor (Scalar and Best always do).
bool SamplerPathAvailable(SamplerPath path);

// Rows [y0, y1) of `target` sampled from `source` (both Rgb24) under `inverse`
// (target -> source). A path that is not available falls back to Scalar.
void SampleBilinearRows(Image &target, const Image &source, const Affine &inverse, int y0, int y1,
                        SamplerPath path = SamplerPath::Best);

} // namespace quorvix::imaging
