/*
 * Fills target rows by walking the inverse map through the source, and chooses which
 * implementation does it. SampleBilinearRows settles the path first, then hands the whole band to
 * the vector code or to the scalar loop.
 */
#include "imaging/BilinearSampler.h"

#include "imaging/BilinearSamplerRows.h"

namespace quorvix::imaging {

using namespace sampler;

namespace {

// The reference form: every pixel sampled with its neighbourhood clamped. The vector forms
// (BilinearSamplerSse2.cpp, BilinearSamplerAvx2.cpp) give the same pixels.
void SampleScalar(Image &dst, const Image &src, const Affine &inv, int y0, int y1) {
  const int sw = src.width(), sh = src.height(), dw = dst.width();
  const int64_t du = std::llround(inv.m11 * kOne), dv = std::llround(inv.m12 * kOne);
  for (int y = y0; y < y1; ++y) {
    int x0, x1;
    double u0, v0;
    if (!RowSpan(inv, sw, sh, dw, y, x0, x1, u0, v0))
      continue;
    uint32_t *out = dst.row(y);
    // Both ends are inclusive: a span of 10 to 100 is walked as 10 to 73 and 74 to 100.
    // SampleVector cuts at the same places, which equal pixels depend on, since each chunk rounds
    // its start anew.
    for (int c0 = x0; c0 <= x1; c0 += kChunk) {
      const int c1 = std::min(x1, c0 + kChunk - 1);
      int64_t U, V;
      ChunkStart(inv, u0, v0, c0, U, V);
      for (int x = c0; x <= c1; ++x, U += du, V += dv)
        out[x] = ClampedSample(src, U, V);
    }
  }
}

bool HasAvx2() {
#ifdef QUORVIX_SAMPLER_AVX2
  // Static, so the processor is queried once.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

} // namespace

bool SamplerPathAvailable(SamplerPath path) {
  switch (path) {
  case SamplerPath::Scalar:
  case SamplerPath::Best:
    return true;
  case SamplerPath::Sse2:
#ifdef __SSE2__
    return true;
#else
    return false;
#endif
  case SamplerPath::Avx2:
    return HasAvx2();
  }
  return false;
}

void SampleBilinearRows(Image &dst, const Image &src, const Affine &inv, int y0, int y1,
                        SamplerPath path) {
  // Best is resolved before the availability test, which would accept it as it is. Without SSE2
  // the Sse2 chosen here then falls back to Scalar.
  if (path == SamplerPath::Best)
    path = HasAvx2() ? SamplerPath::Avx2 : SamplerPath::Sse2;
  if (!SamplerPathAvailable(path))
    path = SamplerPath::Scalar;
#ifdef __SSE2__
  if (path != SamplerPath::Scalar) {
    SampleVector(dst, src, inv, y0, y1, path == SamplerPath::Avx2);
    return;
  }
#endif
  SampleScalar(dst, src, inv, y0, y1);
}

} // namespace quorvix::imaging
