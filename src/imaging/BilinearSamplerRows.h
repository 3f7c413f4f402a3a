#pragma once
// Private to the bilinear sampler's files (the scalar reference and its SSE2 and AVX2 forms):
// the row geometry and the edge samples every form shares, and the vector runs.

#include "imaging/Affine.h"
#include "imaging/Image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#define QUORVIX_SAMPLER_AVX2 1
#endif

namespace quorvix::imaging::sampler {

constexpr double kOne = 65536.0; // 16.16 fixed point

// Bilinear blend of two pixels with an 8-bit weight, two channels at a time.
inline uint32_t Lerp256(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

// The sample at 16.16 position (U, V), relative to pixel centres, edges clamped.
inline uint32_t ClampedSample(const Image &src, int64_t U, int64_t V) {
  const int ix = static_cast<int>(U >> 16), iy = static_cast<int>(V >> 16);
  const uint32_t fx = static_cast<uint32_t>(U >> 8) & 0xFF;
  const uint32_t fy = static_cast<uint32_t>(V >> 8) & 0xFF;
  const int sw = src.width(), sh = src.height();
  const int cx0 = std::clamp(ix, 0, sw - 1), cx1 = std::clamp(ix + 1, 0, sw - 1);
  const uint32_t *r0 = src.row(std::clamp(iy, 0, sh - 1));
  const uint32_t *r1 = src.row(std::clamp(iy + 1, 0, sh - 1));
  const uint32_t left = Lerp256(r0[cx0], r1[cx0], fy);
  const uint32_t right = Lerp256(r0[cx1], r1[cx1], fy);
  return Lerp256(left, right, fx) | 0xFF000000u;
}

// The target pixels [x0, x1] of row y whose centres map inside the source, and the source
// position of the centre x + 0.5 = 0. False when there are none.
inline bool RowSpan(const Affine &inv, int sw, int sh, int dw, int y, int &x0, int &x1, double &u0,
                    double &v0) {
  const double cy = y + 0.5;
  u0 = inv.m21 * cy + inv.dx;
  v0 = inv.m22 * cy + inv.dy;
  // Centres x + 0.5 with 0 <= u < sw and 0 <= v < sh.
  double lo = 0.5, hi = dw - 0.5;
  auto limit = [&](double start, double slope, double size) {
    if (slope == 0.0) {
      if (!(start >= 0.0 && start < size))
        hi = lo - 1.0;
      return;
    }
    double a = (0.0 - start) / slope, b = (size - start) / slope;
    if (a > b)
      std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  };
  limit(u0, inv.m11, sw);
  limit(v0, inv.m12, sh);
  if (!(hi >= lo))
    return false;
  x0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
  x1 = std::min(dw - 1, static_cast<int>(std::floor(hi - 0.5)));
  // The solved bounds are exact up to rounding; settle the end pixels by testing them.
  auto inside = [&](int x) {
    const double u = u0 + inv.m11 * (x + 0.5), v = v0 + inv.m12 * (x + 0.5);
    return u >= 0.0 && u < sw && v >= 0.0 && v < sh;
  };
  while (x0 <= x1 && !inside(x0))
    ++x0;
  while (x1 >= x0 && !inside(x1))
    --x1;
  return x0 <= x1;
}

// Rows are walked in chunks of this many pixels, each restarted from the exact position, so
// the rounded 16.16 steps cannot drift.
constexpr int kChunk = 64;

// The 16.16 sample position of target pixel x, minus half a pixel (relative to centres).
inline void ChunkStart(const Affine &inv, double u0, double v0, int x, int64_t &U, int64_t &V) {
  U = std::llround((u0 + inv.m11 * (x + 0.5)) * kOne) - 32768;
  V = std::llround((v0 + inv.m12 * (x + 0.5)) * kOne) - 32768;
}

#ifdef __SSE2__
// Rows [y0, y1) with the inner runs in vectors: four pixels at a time, or eight with `avx2`.
void SampleVector(Image &dst, const Image &src, const Affine &inv, int y0, int y1, bool avx2);

// The same for sources whose sides and row length in pixels are below 32768, so that whole
// positions fit 32-bit lanes.
constexpr int kPackedLimit = 32767;

// n pixels whose 2 x 2 neighbourhoods all lie inside the source, from 16.16 position (U, V) in
// steps (du, dv), into out[0, n). Packed: the source is within kPackedLimit.
void InnerRunPacked(uint32_t *out, const uint8_t *base, std::ptrdiff_t stride, int64_t U, int64_t V,
                    int64_t du, int64_t dv, int n);
#endif

#ifdef QUORVIX_SAMPLER_AVX2
// The packed run eight pixels at a time; call only where the processor has AVX2.
[[gnu::target("avx2")]] void InnerRunAvx2(uint32_t *out, const uint8_t *base, std::ptrdiff_t stride,
                                          int64_t U, int64_t V, int64_t du, int64_t dv, int n);
#endif

} // namespace quorvix::imaging::sampler
