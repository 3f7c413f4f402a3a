// The sampler's packed inner run eight pixels at a time in 256-bit AVX2 registers, compiled
// for AVX2 function by function and chosen at run time (the build's baseline is SSE2). Same
// pixels as the scalar reference in BilinearSampler.cpp, bit for bit.
#include "imaging/BilinearSamplerRows.h"

#ifdef QUORVIX_SAMPLER_AVX2

#include <immintrin.h>

namespace quorvix::imaging::sampler {

namespace {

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

} // namespace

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

} // namespace quorvix::imaging::sampler

#endif
