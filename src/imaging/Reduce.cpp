/*
 * Shrinks pictures by averaging whole blocks of a power-of-two side, or resamples them to an
 * arbitrary size with fractional weights. PreReductionFactor gives the block side that can be
 * taken first without going below the target scale, leaving a smaller step for the resampling. The
 * block reductions split their output rows over ParallelRows, and each band writes only its own
 * rows, so the thread count does not change the result; ReduceToSize runs on the calling thread.
 * BoxReduce averages the four bytes independently, while BoxReduceByAlpha and the Argb32 path of
 * ReduceToSize weight color by alpha. Arguments that cannot be used give a null image.
 */
#include "imaging/Reduce.h"

#include "imaging/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quorvix::imaging {

namespace {

// Clearing the lowest set bit leaves zero only if it was the sole one: 8 & 7 is 0, but 12 & 11 is
// 8. Zero and negatives are refused first.
bool IsPowerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// Exact for powers of two, which the callers have checked; other values round up, so 5 gives 3
// just as 8 does.
int Log2(int n) {
  int s = 0;
  while ((1 << s) < n)
    ++s;
  return s;
}

// One band of output rows. Acc holds per-byte column sums of `factor` source rows; then each
// output pixel sums `factor` neighbouring columns. Acc is 16 bits wide while factor <= 16
// (16 * 16 * 255 fits), which lets the compiler vectorise the row additions.
// kFactor > 0 fixes the factor at compile time (unrolled sums); 0 takes `runtimeFactor`.
// Only the first outW pixels of each output row are written (the complete blocks).
template <typename Acc, int kFactor>
void BoxBand(const Image &src, Image &dst, int runtimeFactor, int y0, int y1, int outW) {
  const int factor = kFactor > 0 ? kFactor : runtimeFactor;
  const int lanes = outW * factor * 4; // bytes of the source row that are used
  // A block has factor * factor pixels, so dividing by it is a shift by twice the logarithm. For
  // factor 4 that is 16 pixels, shift 4 and half 8: a channel sum of 1000 (mean 62.5) becomes
  // (1000 + 8) >> 4 = 63.
  const int shift = 2 * Log2(factor);
  const uint32_t half = (1u << shift) >> 1;
  // The fourth byte of an Rgb24 pixel is forced to 0xFF whatever the source held there; other
  // formats keep its mean.
  const uint32_t alphaOr = src.format() == PixelFormat::Rgb24 ? 0xFF000000u : 0u;
  std::vector<Acc> acc(static_cast<size_t>(lanes));
  for (int oy = y0; oy < y1; ++oy) {
    Acc *a = acc.data();
    if constexpr (kFactor > 0) {
      // All rows of the block in one pass: acc is written once, not once per row.
      const uint8_t *rows[kFactor];
      for (int k = 0; k < kFactor; ++k)
        rows[k] = reinterpret_cast<const uint8_t *>(src.row(oy * kFactor + k));
      for (int i = 0; i < lanes; ++i) {
        Acc sum = 0;
        for (int k = 0; k < kFactor; ++k)
          sum = static_cast<Acc>(sum + rows[k][i]);
        a[i] = sum;
      }
    } else {
      const uint8_t *s = reinterpret_cast<const uint8_t *>(src.row(oy * factor));
      for (int i = 0; i < lanes; ++i)
        a[i] = s[i];
      for (int k = 1; k < factor; ++k) {
        s = reinterpret_cast<const uint8_t *>(src.row(oy * factor + k));
        for (int i = 0; i < lanes; ++i)
          a[i] = static_cast<Acc>(a[i] + s[i]);
      }
    }
    uint32_t *out = dst.row(oy);
    for (int ox = 0; ox < outW; ++ox) {
      const Acc *p = a + static_cast<ptrdiff_t>(ox) * factor * 4;
      uint32_t b = 0, g = 0, r = 0, x = 0;
      for (int k = 0; k < factor; ++k) {
        b += p[k * 4 + 0];
        g += p[k * 4 + 1];
        r += p[k * 4 + 2];
        x += p[k * 4 + 3];
      }
      b = (b + half) >> shift;
      g = (g + half) >> shift;
      r = (r + half) >> shift;
      x = (x + half) >> shift;
      out[ox] = (b | g << 8 | r << 16 | x << 24) | alphaOr;
    }
  }
}

// Per output index: the source indices and weights (summing to 1) along one axis.
struct Taps {
  std::vector<int> first;    // first source index of output i
  std::vector<int> count;    // taps of output i
  std::vector<float> weight; // count[i] weights per output, concatenated
  std::vector<int> offset;   // start of output i in weight
};

// Shrinking from 5 to 2 has scale 2.5: output 0 covers [0, 2.5) and takes sources 0, 1, 2 with
// weights 0.4, 0.4, 0.2, and output 1 takes sources 2, 3, 4 with 0.2, 0.4, 0.4. Both sizes must be
// at least 1.
Taps MakeTaps(int srcSize, int dstSize) {
  Taps t;
  t.first.resize(dstSize);
  t.count.resize(dstSize);
  t.offset.resize(dstSize);
  const double scale = static_cast<double>(srcSize) / dstSize;
  for (int i = 0; i < dstSize; ++i) {
    t.offset[i] = static_cast<int>(t.weight.size());
    if (scale >= 1.0) {
      // Area coverage of [i * scale, (i + 1) * scale).
      const double a = i * scale, b = (i + 1) * scale;
      const int s0 = static_cast<int>(std::floor(a));
      // Rounding can put b just above srcSize for the last output; the limit keeps its taps inside
      // the source.
      const int s1 = std::min(srcSize, static_cast<int>(std::ceil(b)));
      t.first[i] = s0;
      for (int s = s0; s < s1; ++s) {
        const double cover = std::min<double>(b, s + 1) - std::max<double>(a, s);
        t.weight.push_back(static_cast<float>(cover / scale));
      }
      t.count[i] = s1 - s0;
    } else {
      // Growing: bilinear between the two nearest source centres.
      const double c = (i + 0.5) * scale - 0.5;
      // Centres outside the first or last source pixel are pulled to the edge. Growing 2 to 4,
      // output 0 has c = -0.25 and takes source 0 alone in effect (weights 1 and 0), output 1 has
      // c = 0.25 and mixes 0.75 with 0.25, and output 3 has c = 1.25 and gets the single tap of
      // source 1.
      const int s0 = std::clamp(static_cast<int>(std::floor(c)), 0, srcSize - 1);
      const int s1 = std::min(s0 + 1, srcSize - 1);
      const double f = std::clamp(c - s0, 0.0, 1.0);
      t.first[i] = s0;
      if (s1 == s0) {
        t.weight.push_back(1.0f);
        t.count[i] = 1;
      } else {
        t.weight.push_back(static_cast<float>(1.0 - f));
        t.weight.push_back(static_cast<float>(f));
        t.count[i] = 2;
      }
    }
  }
  return t;
}

// The rounded mean of the pixels [x0, x1) x [y0, y1), byte by byte: an incomplete block.
uint32_t BlockMean(const Image &src, int x0, int x1, int y0, int y1, uint32_t alphaOr) {
  uint64_t sum[4] = {0, 0, 0, 0};
  for (int y = y0; y < y1; ++y) {
    const uint32_t *row = src.row(y);
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 4; ++c)
        sum[c] += (row[x] >> (8 * c)) & 0xFF;
  }
  // Divides by the pixels really present, so a cut-off block is not darkened by its missing part.
  // The ranges must not be empty, or n would be zero.
  const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c)
    out |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (8 * c);
  return out | alphaOr;
}

// The output size: complete blocks only, or every block.
int ReducedSide(int side, int factor, EdgeBlocks edges) {
  // A side of 10 with factor 4 gives 3 blocks when the edges are kept and 2 otherwise. Without
  // kept edges a side shorter than the factor gives 0, which the callers answer with a null image.
  return edges == EdgeBlocks::Kept ? (side + factor - 1) / factor : side / factor;
}

} // namespace

Image BoxReduce(const Image &source, int factor, int threads, EdgeBlocks edges) {
  if (source.isNull() || !IsPowerOfTwo(factor) || factor > kMaxPreReduction)
    return Image();
  if (factor == 1)
    return source.clone();
  const int w = ReducedSide(source.width(), factor, edges);
  const int h = ReducedSide(source.height(), factor, edges);
  if (w <= 0 || h <= 0)
    return Image();
  Image out(w, h, source.format());
  if (out.isNull())
    return out;
  // Fewer pixels over the same physical size, so the resolution falls by the same factor.
  out.setDpi(source.dpiX() / factor, source.dpiY() / factor);
  // Only complete blocks go through the fast bands. Either count may be 0 for a source smaller
  // than a block; the bands then write nothing and the edge loops below fill the picture.
  const int fullW = source.width() / factor, fullH = source.height() / factor;
  ParallelRows(
      fullH, threads,
      [&](int y0, int y1) {
        switch (factor) {
        case 2:
          BoxBand<uint16_t, 2>(source, out, factor, y0, y1, fullW);
          break;
        case 4:
          BoxBand<uint16_t, 4>(source, out, factor, y0, y1, fullW);
          break;
        case 8:
          BoxBand<uint16_t, 8>(source, out, factor, y0, y1, fullW);
          break;
        case 16:
          BoxBand<uint16_t, 16>(source, out, factor, y0, y1, fullW);
          break;
        default:
          BoxBand<uint32_t, 0>(source, out, factor, y0, y1, fullW);
        }
      },
      4);
  // The incomplete blocks: the right column, then the bottom row (its corner included).
  const uint32_t alphaOr = source.format() == PixelFormat::Rgb24 ? 0xFF000000u : 0u;
  const int sw = source.width(), sh = source.height();
  // A source 10 wide with factor 4 has w = 3 and fullW = 2, so output column 2 averages source
  // columns 8 and 9 only. This loop stops at fullH because the bottom row's loop runs over the
  // full w and covers the corner.
  if (w > fullW)
    for (int oy = 0; oy < fullH; ++oy)
      out.row(oy)[fullW] =
          BlockMean(source, fullW * factor, sw, oy * factor, oy * factor + factor, alphaOr);
  if (h > fullH)
    for (int ox = 0; ox < w; ++ox)
      out.row(fullH)[ox] = BlockMean(source, ox * factor, std::min(sw, ox * factor + factor),
                                     fullH * factor, sh, alphaOr);
  return out;
}

// For layers with straight alpha: each color counts in proportion to its pixel's alpha, so
// transparent pixels lend no color to the mean. Incomplete edge blocks need no second pass here,
// since rows and columns are cut to the layer.
Image BoxReduceByAlpha(const Image &layer, int f, int threads, EdgeBlocks edges) {
  if (layer.isNull() || !IsPowerOfTwo(f) || f > kMaxPreReduction)
    return Image();
  const int w = ReducedSide(layer.width(), f, edges), h = ReducedSide(layer.height(), f, edges);
  if (w <= 0 || h <= 0)
    return Image();
  Image out(w, h, PixelFormat::Argb32);
  if (out.isNull())
    return out;
  const int shift = Log2(f);
  const int usedW = std::min(w * f, layer.width());
  ParallelRows(h, threads, [&](int y0, int y1) {
    // One row of block sums, owned by the band and cleared for each output row: red, green and
    // blue times alpha, then alpha itself.
    std::vector<uint64_t> sums(static_cast<size_t>(w) * 4);
    for (int oy = y0; oy < y1; ++oy) {
      std::fill(sums.begin(), sums.end(), 0);
      const int rows = std::min(f, layer.height() - oy * f);
      for (int k = 0; k < rows; ++k) {
        const uint32_t *row = layer.row(oy * f + k);
        for (int x = 0; x < usedW; ++x) {
          const uint32_t p = row[x];
          const uint32_t a = p >> 24;
          if (a == 0)
            continue;
          uint64_t *s = sums.data() + static_cast<size_t>(x >> shift) * 4;
          s[0] += ((p >> 16) & 0xFF) * a;
          s[1] += ((p >> 8) & 0xFF) * a;
          s[2] += (p & 0xFF) * a;
          s[3] += a;
        }
      }
      uint32_t *o = out.row(oy);
      for (int ox = 0; ox < w; ++ox) {
        const uint64_t *s = sums.data() + static_cast<size_t>(ox) * 4;
        const uint64_t weight = s[3];
        // Transparent pixels count here though they added nothing to the sums, so they lower the
        // block's alpha without changing its color. One opaque red pixel among three clear ones
        // gives weight 255 over 4 pixels: alpha 64, red still 255.
        const uint64_t blockPixels = uint64_t(rows) * uint64_t(std::min(f, layer.width() - ox * f));
        const auto alpha = static_cast<uint32_t>((2 * weight + blockPixels) / (2 * blockPixels));
        // This also guards the division in mean: a weight of 0 rounds to alpha 0, so any block
        // that gets past here has a positive weight.
        if (alpha == 0) {
          o[ox] = 0;
          continue;
        }
        const auto mean = [weight](uint64_t c) {
          return static_cast<uint32_t>((2 * c + weight) / (2 * weight));
        };
        o[ox] = alpha << 24 | mean(s[0]) << 16 | mean(s[1]) << 8 | mean(s[2]);
      }
    }
  });
  return out;
}

int PreReductionFactor(double scale) {
  // Written as a negated comparison so that NaN is caught too and gives 1, no reduction.
  if (!(scale > 0.0) || !std::isfinite(scale))
    return 1;
  int f = 1;
  while (f < kMaxPreReduction && 2.0 * f * scale <= 1.0)
    f *= 2;
  return f;
}

Image ReduceToSize(const Image &source, int width, int height) {
  if (source.isNull() || width < 1 || height < 1)
    return Image();
  Image out(width, height, source.format());
  if (out.isNull())
    return out;
  out.setDpi(source.dpiX() * width / source.width(), source.dpiY() * height / source.height());
  // The taps depend only on the sizes, so one set per axis is built once and reused for every row
  // and column.
  const Taps tx = MakeTaps(source.width(), width);
  const Taps ty = MakeTaps(source.height(), height);
  const bool straightAlpha = source.format() == PixelFormat::Argb32;
  const int sw = source.width();
  // Rows are first mixed vertically into `acc`, then columns horizontally. Straight alpha is
  // weighted by alpha, so transparent pixels do not bleed their color.
  std::vector<float> acc(static_cast<size_t>(sw) * 4);
  for (int oy = 0; oy < height; ++oy) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int k = 0; k < ty.count[oy]; ++k) {
      const float wy = ty.weight[ty.offset[oy] + k];
      const uint8_t *s = reinterpret_cast<const uint8_t *>(source.row(ty.first[oy] + k));
      float *a = acc.data();
      if (straightAlpha) {
        for (int x = 0; x < sw; ++x) {
          // The alpha sum carries the same row weight as the colors, so dividing by it later
          // removes both alpha and any share lost to transparent pixels.
          const float al = s[x * 4 + 3] * wy;
          a[x * 4 + 0] += s[x * 4 + 0] * al;
          a[x * 4 + 1] += s[x * 4 + 1] * al;
          a[x * 4 + 2] += s[x * 4 + 2] * al;
          a[x * 4 + 3] += al;
        }
      } else {
        for (int x = 0; x < sw * 4; ++x)
          a[x] += s[x] * wy;
      }
    }
    uint32_t *o = out.row(oy);
    for (int ox = 0; ox < width; ++ox) {
      float c[4] = {0, 0, 0, 0};
      const float *a = acc.data() + static_cast<ptrdiff_t>(tx.first[ox]) * 4;
      const float *wx = tx.weight.data() + tx.offset[ox];
      for (int k = 0; k < tx.count[ox]; ++k)
        for (int j = 0; j < 4; ++j)
          c[j] += a[k * 4 + j] * wx[k];
      // Colors are still multiplied by alpha here and are divided back by the mixed alpha. With no
      // alpha at all there is no color to recover, and zero avoids the division.
      if (straightAlpha) {
        const float al = c[3];
        if (al > 0.0f)
          for (int j = 0; j < 3; ++j)
            c[j] /= al;
        else
          c[0] = c[1] = c[2] = 0.0f;
      }
      uint32_t px = 0;
      for (int j = 0; j < 4; ++j) {
        // Float weights add up to 1 only approximately; the clamp keeps a value from spilling into
        // the neighbouring byte.
        const int v = std::clamp(static_cast<int>(std::lround(c[j])), 0, 255);
        px |= static_cast<uint32_t>(v) << (8 * j);
      }
      o[ox] = straightAlpha ? px : (px | 0xFF000000u);
    }
  }
  return out;
}

} // namespace quorvix::imaging
