#include "imaging/BilinearSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUORVIX_SAMPLER_AVX2 1
#endif

namespace quorvix::imaging {

namespace {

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
bool RowSpan(const Affine &inv, int sw, int sh, int dw, int y, int &x0, int &x1, double &u0,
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

// The same for sources whose sides and row length in pixels are below 32768, so that whole
// positions fit 32-bit lanes: the pixel offsets iy * rowPixels + ix come from one multiply-add
// of 16-bit (ix, iy) pairs, four at a time.
constexpr int kPackedLimit = 32767;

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

#endif

#ifdef QUORVIX_SAMPLER_AVX2

// Each weight of eight positions in both 16-bit halves of its 32-bit lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Weights8(__m256i p) {
  const __m256i f = _mm256_and_si256(_mm256_srli_epi32(p, 8), _mm256_set1_epi32(0xFF));
  return _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
}

// The pixel pairs at a and b, widened to 16-bit lanes: a in the low half, b in the high one.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i TwoPairs(const uint32_t *a,
                                                                    const uint32_t *b) {
  const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(a));
  return _mm256_cvtepu8_epi16(
      _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double *>(b))));
}

// x * 256 + (y - x) * w, shifted down: x * (256 - w) + y * w rounded down, as in Vertical.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Lerp16(__m256i x, __m256i y, __m256i w) {
  const __m256i v =
      _mm256_add_epi16(_mm256_slli_epi16(x, 8), _mm256_mullo_epi16(_mm256_sub_epi16(y, x), w));
  return _mm256_srli_epi16(v, 8);
}

// The packed run eight pixels at a time in 256-bit registers, for processors that have AVX2
// (chosen at run time; the build's baseline is SSE2). The same arithmetic as the 128-bit
// forms, two neighbourhoods per register.
[[gnu::target("avx2")]] void InnerRunAvx2(uint32_t *out, const uint8_t *base, std::ptrdiff_t stride,
                                          int64_t U, int64_t V, int64_t du, int64_t dv, int n) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const int rowPx = static_cast<int>(stride / 4);
  const __m256i rowPixels = _mm256_set1_epi32(rowPx << 16 | 1);
  const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i u8 =
      _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(U)),
                       _mm256_mullo_epi32(index, _mm256_set1_epi32(static_cast<int32_t>(du))));
  __m256i v8 =
      _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(V)),
                       _mm256_mullo_epi32(index, _mm256_set1_epi32(static_cast<int32_t>(dv))));
  const __m256i du8 = _mm256_set1_epi32(static_cast<int32_t>(8 * du));
  const __m256i dv8 = _mm256_set1_epi32(static_cast<int32_t>(8 * dv));
  // Vertical weights of pixels 2k and 2k + 1, one per 128-bit half.
  const __m256i pairWeights[4] = {
      _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
      _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
  // Horizontal weights in the order the 64-bit unpacks leave the pixels: (0, 2 | 1, 3) and
  // (4, 6 | 5, 7); the final permutation puts them back in order.
  const __m256i lowWeights = _mm256_setr_epi32(0, 0, 2, 2, 1, 1, 3, 3);
  const __m256i highWeights = _mm256_setr_epi32(4, 4, 6, 6, 5, 5, 7, 7);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const uint32_t *pixels = reinterpret_cast<const uint32_t *>(base);
  alignas(32) int32_t offset[8];
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i pairs = _mm256_or_si256(_mm256_srli_epi32(u8, 16),
                                          _mm256_slli_epi32(_mm256_srli_epi32(v8, 16), 16));
    _mm256_store_si256(reinterpret_cast<__m256i *>(offset), _mm256_madd_epi16(pairs, rowPixels));
    const __m256i fx = Weights8(u8), fy = Weights8(v8);
    u8 = _mm256_add_epi32(u8, du8);
    v8 = _mm256_add_epi32(v8, dv8);
    __m256i v[4];
    for (int k = 0; k < 4; ++k) {
      const uint32_t *q0 = pixels + offset[2 * k], *q1 = pixels + offset[2 * k + 1];
      v[k] = Lerp16(TwoPairs(q0, q1), TwoPairs(q0 + rowPx, q1 + rowPx),
                    _mm256_permutevar8x32_epi32(fy, pairWeights[k]));
    }
    const __m256i h0 = Lerp16(_mm256_unpacklo_epi64(v[0], v[1]), _mm256_unpackhi_epi64(v[0], v[1]),
                              _mm256_permutevar8x32_epi32(fx, lowWeights));
    const __m256i h1 = Lerp16(_mm256_unpacklo_epi64(v[2], v[3]), _mm256_unpackhi_epi64(v[2], v[3]),
                              _mm256_permutevar8x32_epi32(fx, highWeights));
    const __m256i result = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(h0, h1), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_or_si256(result, alpha));
  }
  if (i < n)
    InnerRunPacked(out + i, base, stride, U + i * du, V + i * dv, du, dv, n - i);
}

#endif

} // namespace

namespace {

void SampleScalar(Image &dst, const Image &src, const Affine &inv, int y0, int y1) {
  const int sw = src.width(), sh = src.height(), dw = dst.width();
  const int64_t du = std::llround(inv.m11 * kOne), dv = std::llround(inv.m12 * kOne);
  for (int y = y0; y < y1; ++y) {
    int x0, x1;
    double u0, v0;
    if (!RowSpan(inv, sw, sh, dw, y, x0, x1, u0, v0))
      continue;
    uint32_t *out = dst.row(y);
    for (int c0 = x0; c0 <= x1; c0 += kChunk) {
      const int c1 = std::min(x1, c0 + kChunk - 1);
      int64_t U, V;
      ChunkStart(inv, u0, v0, c0, U, V);
      for (int x = c0; x <= c1; ++x, U += du, V += dv)
        out[x] = ClampedSample(src, U, V);
    }
  }
}

#ifdef __SSE2__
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
#endif

bool HasAvx2() {
#ifdef QUORVIX_SAMPLER_AVX2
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
