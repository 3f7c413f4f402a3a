// The sampler's inner runs in 128-bit SSE2 vectors (the x86-64 baseline), and the row walk
// that uses them, with the AVX2 run where the processor has it. Same pixels as the scalar
// reference in BilinearSampler.cpp, bit for bit.
#include "imaging/BilinearSamplerRows.h"

#ifdef __SSE2__

#include <emmintrin.h>

namespace quorvix::imaging::sampler {

namespace {

// One pixel's 2 x 2 neighbourhood blended vertically: rows at `top` and `bottom` (two pixels
// each), weight fy in all eight 16-bit lanes. Lanes 0-3 hold the left column, 4-7 the right.
// top * 256 + (bottom - top) * fy is top * (256 - fy) + bottom * fy, which lies in
// [0, 65280], so the wrapping 16-bit arithmetic gives it exactly.
inline __m128i Vertical(const uint8_t *top, const uint8_t *bottom, __m128i fy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i t =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(top)), zero);
  const __m128i b =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(bottom)), zero);
  const __m128i v = _mm_add_epi16(_mm_slli_epi16(t, 8), _mm_mullo_epi16(_mm_sub_epi16(b, t), fy));
  return _mm_srli_epi16(v, 8);
}

// Two vertically blended pixels a and b blended horizontally: lanes 0-3 give a, 4-7 give b;
// fx holds a's weight in lanes 0-3 and b's in 4-7.
inline __m128i Horizontal(__m128i a, __m128i b, __m128i fx) {
  const __m128i left = _mm_unpacklo_epi64(a, b), right = _mm_unpackhi_epi64(a, b);
  const __m128i h =
      _mm_add_epi16(_mm_slli_epi16(left, 8), _mm_mullo_epi16(_mm_sub_epi16(right, left), fx));
  return _mm_srli_epi16(h, 8);
}

// n pixels whose neighbourhoods all lie inside the source, four at a time. The weights come
// from the low 32 bits of the positions, kept in vector lanes; addresses from the full ones.
void InnerRun(uint32_t *out, const uint8_t *base, std::ptrdiff_t stride, int64_t U, int64_t V,
              int64_t du, int64_t dv, int n) {
  const __m128i mask = _mm_set1_epi32(0xFF);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto lanes = [](int64_t p, int64_t d) {
    return _mm_set_epi32(static_cast<int32_t>(p + 3 * d), static_cast<int32_t>(p + 2 * d),
                         static_cast<int32_t>(p + d), static_cast<int32_t>(p));
  };
  __m128i u4 = lanes(U, du), v4 = lanes(V, dv);
  const __m128i du4 = _mm_set1_epi32(static_cast<int32_t>(4 * du));
  const __m128i dv4 = _mm_set1_epi32(static_cast<int32_t>(4 * dv));
  // Each weight in both 16-bit halves of its 32-bit lane.
  auto weights = [&](__m128i p) {
    const __m128i f = _mm_and_si128(_mm_srli_epi32(p, 8), mask);
    return _mm_or_si128(f, _mm_slli_epi32(f, 16));
  };
  auto address = [&](int64_t u, int64_t v) { return base + (v >> 16) * stride + (u >> 16) * 4; };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const uint8_t *p0 = address(U, V);
    const uint8_t *p1 = address(U + du, V + dv);
    const uint8_t *p2 = address(U + 2 * du, V + 2 * dv);
    const uint8_t *p3 = address(U + 3 * du, V + 3 * dv);
    U += 4 * du;
    V += 4 * dv;
    const __m128i fx = weights(u4), fy = weights(v4);
    u4 = _mm_add_epi32(u4, du4);
    v4 = _mm_add_epi32(v4, dv4);
    const __m128i a = Vertical(p0, p0 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(0, 0, 0, 0)));
    const __m128i b = Vertical(p1, p1 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(1, 1, 1, 1)));
    const __m128i c = Vertical(p2, p2 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(2, 2, 2, 2)));
    const __m128i d = Vertical(p3, p3 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128i ab = Horizontal(a, b, _mm_shuffle_epi32(fx, _MM_SHUFFLE(1, 1, 0, 0)));
    const __m128i cd = Horizontal(c, d, _mm_shuffle_epi32(fx, _MM_SHUFFLE(3, 3, 2, 2)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                     _mm_or_si128(_mm_packus_epi16(ab, cd), alpha));
  }
  for (; i < n; ++i, U += du, V += dv) {
    const __m128i fx = _mm_set1_epi16(static_cast<short>((U >> 8) & 0xFF));
    const __m128i fy = _mm_set1_epi16(static_cast<short>((V >> 8) & 0xFF));
    const uint8_t *p = address(U, V);
    const __m128i a = Vertical(p, p + stride, fy);
    const __m128i h = Horizontal(a, a, fx);
    out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(h, h))) | 0xFF000000u;
  }
}

} // namespace

// The pixel offsets iy * rowPixels + ix come from one multiply-add of 16-bit (ix, iy) pairs,
// four at a time.
void InnerRunPacked(uint32_t *out, const uint8_t *base, std::ptrdiff_t stride, int64_t U, int64_t V,
                    int64_t du, int64_t dv, int n) {
  const __m128i mask = _mm_set1_epi32(0xFF);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i rowPixels = _mm_set1_epi32(static_cast<int>(stride / 4) << 16 | 1);
  auto lanes = [](int64_t p, int64_t d) {
    return _mm_set_epi32(static_cast<int32_t>(p + 3 * d), static_cast<int32_t>(p + 2 * d),
                         static_cast<int32_t>(p + d), static_cast<int32_t>(p));
  };
  __m128i u4 = lanes(U, du), v4 = lanes(V, dv);
  const __m128i du4 = _mm_set1_epi32(static_cast<int32_t>(4 * du));
  const __m128i dv4 = _mm_set1_epi32(static_cast<int32_t>(4 * dv));
  auto weights = [&](__m128i p) {
    const __m128i f = _mm_and_si128(_mm_srli_epi32(p, 8), mask);
    return _mm_or_si128(f, _mm_slli_epi32(f, 16));
  };
  const uint32_t *pixels = reinterpret_cast<const uint32_t *>(base);
  alignas(16) int32_t offset[4];
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Inner positions are non-negative, so ix and iy are the plain upper halves.
    const __m128i pairs =
        _mm_or_si128(_mm_srli_epi32(u4, 16), _mm_slli_epi32(_mm_srli_epi32(v4, 16), 16));
    _mm_store_si128(reinterpret_cast<__m128i *>(offset), _mm_madd_epi16(pairs, rowPixels));
    const __m128i fx = weights(u4), fy = weights(v4);
    u4 = _mm_add_epi32(u4, du4);
    v4 = _mm_add_epi32(v4, dv4);
    const uint8_t *p0 = reinterpret_cast<const uint8_t *>(pixels + offset[0]);
    const uint8_t *p1 = reinterpret_cast<const uint8_t *>(pixels + offset[1]);
    const uint8_t *p2 = reinterpret_cast<const uint8_t *>(pixels + offset[2]);
    const uint8_t *p3 = reinterpret_cast<const uint8_t *>(pixels + offset[3]);
    const __m128i a = Vertical(p0, p0 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(0, 0, 0, 0)));
    const __m128i b = Vertical(p1, p1 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(1, 1, 1, 1)));
    const __m128i c = Vertical(p2, p2 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(2, 2, 2, 2)));
    const __m128i d = Vertical(p3, p3 + stride, _mm_shuffle_epi32(fy, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128i ab = Horizontal(a, b, _mm_shuffle_epi32(fx, _MM_SHUFFLE(1, 1, 0, 0)));
    const __m128i cd = Horizontal(c, d, _mm_shuffle_epi32(fx, _MM_SHUFFLE(3, 3, 2, 2)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                     _mm_or_si128(_mm_packus_epi16(ab, cd), alpha));
  }
  if (i < n)
    InnerRun(out + i, base, stride, U + i * du, V + i * dv, du, dv, n - i);
}

void SampleVector(Image &dst, const Image &src, const Affine &inv, int y0, int y1, bool avx2) {
  const int sw = src.width(), sh = src.height(), dw = dst.width();
  const int64_t du = std::llround(inv.m11 * kOne), dv = std::llround(inv.m12 * kOne);
  const uint8_t *base = src.bits();
  const std::ptrdiff_t stride = src.stride();
  // Neighbourhoods starting at ix < sw - 1 and iy < sh - 1 are whole.
  const uint64_t innerW = static_cast<uint64_t>(sw - 1), innerH = static_cast<uint64_t>(sh - 1);
  auto inner = [&](int64_t U, int64_t V) {
    return static_cast<uint64_t>(U >> 16) < innerW && static_cast<uint64_t>(V >> 16) < innerH;
  };
  const bool packed = sw <= kPackedLimit && sh <= kPackedLimit && stride / 4 <= kPackedLimit;
  auto run = packed ? InnerRunPacked : InnerRun;
#ifdef QUORVIX_SAMPLER_AVX2
  if (packed && avx2)
    run = InnerRunAvx2;
#else
  (void)avx2;
#endif
  for (int y = y0; y < y1; ++y) {
    int x0, x1;
    double u0, v0;
    if (!RowSpan(inv, sw, sh, dw, y, x0, x1, u0, v0))
      continue;
    uint32_t *out = dst.row(y);
    for (int c0 = x0; c0 <= x1; c0 += kChunk) {
      const int n = std::min(x1, c0 + kChunk - 1) - c0 + 1;
      int64_t U, V;
      ChunkStart(inv, u0, v0, c0, U, V);
      // Positions are linear along the chunk, so its inner pixels are one run; the few at
      // either end whose neighbourhood reaches past the image are clamped one by one.
      int a = 0, b = n - 1;
      while (a < n && !inner(U + a * du, V + a * dv)) {
        out[c0 + a] = ClampedSample(src, U + a * du, V + a * dv);
        ++a;
      }
      while (b >= a && !inner(U + b * du, V + b * dv)) {
        out[c0 + b] = ClampedSample(src, U + b * du, V + b * dv);
        --b;
      }
      if (a <= b)
        run(out + c0 + a, base, stride, U + a * du, V + a * dv, du, dv, b - a + 1);
    }
  }
}
} // namespace quorvix::imaging::sampler

#endif
