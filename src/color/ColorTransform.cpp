/*
 * Builds and caches conversions from an ICC profile to a target colour space, and applies them to
 * pixels. Between looks for the pair in the cache; on a miss it has Qt read the profile, takes or
 * makes the target's output tables and samples Qt's transforms into a new object. The constructor
 * multiplies the matrix into the input tables, so that a pixel needs only three table terms, their
 * sum and three output lookups. One mutex guards both cached lists, while finished transforms are
 * read without a lock.
 */
#include "color/ColorTransform.h"

#include <QByteArray>
#include <QColor>
#include <QColorTransform>
#include <QRgbaFloat32>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvix::color {

namespace {

constexpr std::size_t kHeaderSize = 128;

// ICC profiles store their numbers big-endian, whatever the machine's own order.
uint32_t Be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The profile's description tag ("desc": the v2 text type or the v4 multi-language type),
// read within its bounds; empty when there is none or it does not fit the profile.
QString ReadDescription(const std::vector<uint8_t> &icc) {
  const std::size_t size = icc.size();
  // The tag count is the four bytes right after the 128-byte header.
  if (size < kHeaderSize + 4)
    return {};
  const uint8_t *p = icc.data();
  const uint32_t tags = Be32(p + kHeaderSize);
  // Dividing the space left by the 12 bytes of an entry avoids a product that could overflow, and
  // guarantees that every entry the loop reads lies inside the profile.
  if (tags > (size - kHeaderSize - 4) / 12)
    return {};
  for (uint32_t i = 0; i < tags; ++i) {
    const uint8_t *entry = p + kHeaderSize + 4 + 12 * i;
    if (std::memcmp(entry, "desc", 4) != 0)
      continue;
    const std::size_t offset = Be32(entry + 4), length = Be32(entry + 8);
    // The offset is tested first, so `size - offset` cannot wrap below zero. The 12 bytes are the
    // type, the reserved field and the count or record number read below.
    if (offset > size || length > size - offset || length < 12)
      return {};
    const uint8_t *tag = p + offset;
    if (std::memcmp(tag, "desc", 4) == 0) {
      const std::size_t count = Be32(tag + 8);
      if (count > length - 12)
        return {};
      const char *text = reinterpret_cast<const char *>(tag + 12);
      // strnlen stops at the first zero byte or after `count` bytes, so a text without a
      // terminator stays within the tag.
      return QString::fromLatin1(text, qsizetype(strnlen(text, count))).trimmed();
    }
    // Only the first language record is used: 16 bytes of tag header and 12 of record make the 28
    // required. Text offsets count from the start of the tag.
    if (std::memcmp(tag, "mluc", 4) == 0 && length >= 28) {
      const uint32_t records = Be32(tag + 8), recordSize = Be32(tag + 12);
      if (records < 1 || recordSize < 12)
        return {};
      const std::size_t textLength = Be32(tag + 20), textOffset = Be32(tag + 24);
      if (textOffset > length || textLength > length - textOffset)
        return {};
      QString text;
      // The text is big-endian UTF-16 and its length is in bytes; an odd last byte is ignored, so
      // a length of 5 gives two characters.
      for (std::size_t k = 0; k + 1 < textLength; k += 2)
        text += QChar(char16_t(tag[textOffset + k] << 8 | tag[textOffset + k + 1]));
      return text.trimmed();
    }
    return {};
  }
  return {};
}

using OutputTables = ColorTransform::OutputTables;
// A float has 23 mantissa bits; shifting out 23 - 9 = 14 of them leaves the exponent and the top 9
// bits as the table step.
constexpr int kShift = 23 - ColorTransform::kMantissaBits;
// The float bits of the darkest light the tables tell apart, in table steps.
constexpr uint32_t kFirstStep = uint32_t(127 - ColorTransform::kOctaves)
                                << ColorTransform::kMantissaBits;
constexpr float kDarkest = 1.0f / float(1u << ColorTransform::kOctaves);

// The output table's index of linear light `v`.
inline int OutputIndex(float v) {
  // The clamp keeps the index in the table and the sign bit clear. Light 1.0 has step 127 * 512 =
  // 65024, less the first step 103 * 512 = 52736 gives 12288, the last entry; 0.5 gives 11776, one
  // octave or 512 entries lower. Negative light from out-of-gamut colours lands on entry 0.
  return int((std::bit_cast<uint32_t>(std::clamp(v, kDarkest, 1.0f)) >> kShift) - kFirstStep);
}

QRgbaFloat32 Map(const QColorTransform &t, float r, float g, float b) {
  return t.map(QRgbaFloat32{r, g, b, 1.0f});
}

// Linear light -> the target's 8-bit values, made once per target. Entry i holds the middle of
// the float values whose bits give index i (the darkest entry, black).
std::shared_ptr<const OutputTables> MakeOutputTables(const QColorSpace &target) {
  auto tables = std::make_shared<OutputTables>();
  // Source and target share their primaries here, so only the target's transfer curve is applied
  // and each channel can be tabulated on its own with equal inputs.
  const QColorTransform fromLinear =
      target.withTransferFunction(QColorSpace::TransferFunction::Linear)
          .transformationToColorSpace(target);
  const auto level = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (int i = 0; i < ColorTransform::kOutputEntries; ++i) {
    // OutputIndex run backwards, with the highest dropped bit set to reach the middle of the step.
    // The last entry starts at 1.0 and its middle lies above it, hence the limit.
    const float v =
        i == 0 ? 0.0f
               : std::min(1.0f, std::bit_cast<float>(((kFirstStep + uint32_t(i)) << kShift) |
                                                     (1u << (kShift - 1))));
    const QRgbaFloat32 c = Map(fromLinear, v, v, v);
    tables->channel[0][i] = level(c.r);
    tables->channel[1][i] = level(c.g);
    tables->channel[2][i] = level(c.b);
  }
  return tables;
}

// Samples Qt's conversion in two parts, the source's curves and the matrix between the linear
// spaces; the third part, the target's curves, comes ready made in `output`.
std::shared_ptr<const ColorTransform> MakeTransform(const QColorSpace &source,
                                                    const QColorSpace &target,
                                                    std::shared_ptr<const OutputTables> output) {
  const QColorSpace sourceLinear =
      source.withTransferFunction(QColorSpace::TransferFunction::Linear);
  const QColorSpace targetLinear =
      target.withTransferFunction(QColorSpace::TransferFunction::Linear);

  std::array<std::array<float, 256>, 3> toLinear;
  const QColorTransform decode = source.transformationToColorSpace(sourceLinear);
  for (int v = 0; v < 256; ++v) {
    const float w = float(v) / 255.0f;
    const QRgbaFloat32 c = Map(decode, w, w, w);
    toLinear[0][v] = c.r;
    toLinear[1][v] = c.g;
    toLinear[2][v] = c.b;
  }

  // The matrix's columns are where the source's primaries land in the target's linear space;
  // out of the target's gamut they are negative or above 1.
  std::array<float, 9> matrix;
  const QColorTransform primaries = sourceLinear.transformationToColorSpace(targetLinear);
  for (int j = 0; j < 3; ++j) {
    // The comparisons give 1 for one primary and 0 for the others, so each call yields column j of
    // the row-major matrix.
    const QRgbaFloat32 c = Map(primaries, j == 0, j == 1, j == 2);
    matrix[0 * 3 + j] = c.r;
    matrix[1 * 3 + j] = c.g;
    matrix[2 * 3 + j] = c.b;
  }
  return std::make_shared<const ColorTransform>(toLinear, matrix, std::move(output));
}

// `transform` may be null: a pair that needs no conversion is remembered too, which spares reading
// its profile again.
struct CachedTransform {
  std::vector<uint8_t> source;
  QColorSpace target;
  std::shared_ptr<const ColorTransform> transform;
};

struct Cache {
  std::mutex mutex;
  std::vector<CachedTransform> transforms; // most recent last
  std::vector<std::pair<QColorSpace, std::shared_ptr<const OutputTables>>> outputs;
};

Cache &TheCache() {
  static Cache cache;
  return cache;
}

constexpr std::size_t kKeptTransforms = 8;
constexpr std::size_t kKeptTargets = 4;

} // namespace

// Bytes 16 to 19 of the header name the profile's colour space; the size test comes first so that
// they exist.
QColorSpace ProfileColorSpace(const std::vector<uint8_t> &icc) {
  // Only an RGB profile describes these pixels; Qt refuses what it cannot use.
  if (icc.size() < kHeaderSize || std::memcmp(icc.data() + 16, "RGB ", 4) != 0)
    return {};
  QColorSpace space = QColorSpace::fromIccProfile(
      QByteArray(reinterpret_cast<const char *>(icc.data()), qsizetype(icc.size())));
  return space.isValid() ? space : QColorSpace();
}

ProfileSummary DescribeProfile(const std::vector<uint8_t> &icc) {
  ProfileSummary summary;
  if (icc.empty())
    return summary;
  const QColorSpace space = ProfileColorSpace(icc);
  // Read before the validity test, so that an unusable profile can still be reported by its name.
  summary.description = ReadDescription(icc);
  if (!space.isValid()) {
    summary.use = ProfileUse::Unusable;
    return summary;
  }
  summary.use = space == QColorSpace(QColorSpace::SRgb) ? ProfileUse::Srgb : ProfileUse::Converted;
  if (summary.description.isEmpty())
    summary.description = space.description();
  return summary;
}

std::shared_ptr<const ColorTransform> ColorTransform::Between(const std::vector<uint8_t> &source,
                                                              const QColorSpace &target) {
  if (source.empty() || !target.isValid())
    return nullptr;
  Cache &cache = TheCache();
  // Held while a missing transform is built as well: a second thread asking for the same pair
  // waits and then finds it in the cache.
  std::lock_guard lock(cache.mutex);
  for (auto it = cache.transforms.begin(); it != cache.transforms.end(); ++it) {
    if (it->source == source && it->target == target) {
      // Moves the hit to the end and keeps the order of the rest: a hit on A turns A, B, C into B,
      // C, A. The front is thus the least recently used.
      std::rotate(it, it + 1, cache.transforms.end());
      return cache.transforms.back().transform;
    }
  }
  std::shared_ptr<const ColorTransform> transform;
  const QColorSpace space = ProfileColorSpace(source);
  // sRGB and unprofiled files are shown and written as their numbers are.
  if (space.isValid() && space != target && space != QColorSpace(QColorSpace::SRgb)) {
    std::shared_ptr<const OutputTables> output;
    for (const auto &[kept, tables] : cache.outputs)
      if (kept == target)
        output = tables;
    if (!output) {
      output = MakeOutputTables(target);
      // Target tables are dropped in the order they were made, as a hit does not move them.
      // Transforms that still use dropped tables keep them alive through their shared pointer.
      if (cache.outputs.size() >= kKeptTargets)
        cache.outputs.erase(cache.outputs.begin());
      cache.outputs.emplace_back(target, output);
    }
    transform = MakeTransform(space, target, std::move(output));
  }
  if (cache.transforms.size() >= kKeptTransforms)
    cache.transforms.erase(cache.transforms.begin());
  cache.transforms.push_back({source, target, transform});
  return transform;
}

// Each term is a matrix column scaled by the linear light of one input value, so summing the three
// terms of a pixel is the whole matrix product.
ColorTransform::ColorTransform(const std::array<std::array<float, 256>, 3> &toLinear,
                               const std::array<float, 9> &matrix,
                               std::shared_ptr<const OutputTables> output)
    : output_(std::move(output)) {
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      terms_[c][v] = {matrix[0 * 3 + c] * toLinear[c][v], matrix[1 * 3 + c] * toLinear[c][v],
                      matrix[2 * 3 + c] * toLinear[c][v], 0.0f};
}

// Looks up each term under its tone-mapped value. Every channel is sampled with the other two at
// zero, so this relies on the tone map treating the channels independently.
ColorTransform::ColorTransform(const ColorTransform &conversion, const ToneMap &tones)
    : output_(conversion.output_) {
  for (uint32_t v = 0; v < 256; ++v) {
    terms_[0][v] = conversion.terms_[0][(tones.Pixel(v << 16) >> 16) & 0xFF];
    terms_[1][v] = conversion.terms_[1][(tones.Pixel(v << 8) >> 8) & 0xFF];
    terms_[2][v] = conversion.terms_[2][tones.Pixel(v) & 0xFF];
  }
}

uint32_t ColorTransform::Pixel(uint32_t p) const {
  const Term &r = terms_[0][(p >> 16) & 0xFF];
  const Term &g = terms_[1][(p >> 8) & 0xFF];
  const Term &b = terms_[2][p & 0xFF];
  const auto &out = output_->channel;
  // The sums add red, green and blue in the same order as Row does; another order could round
  // differently and break their bit-for-bit match.
  return 0xFF000000u | uint32_t(out[0][OutputIndex(r[0] + g[0] + b[0])]) << 16 |
         uint32_t(out[1][OutputIndex(r[1] + g[1] + b[1])]) << 8 |
         out[2][OutputIndex(r[2] + g[2] + b[2])];
}

void ColorTransform::Row(const uint32_t *in, uint32_t *out, int n) const {
#if defined(__SSE2__)
  // One pixel a vector: its three sums, clamped, and their table indices at once, each lane
  // exactly as Pixel computes it.
  const __m128 low = _mm_set1_ps(kDarkest), top = _mm_set1_ps(1.0f);
  const __m128i first = _mm_set1_epi32(int(kFirstStep));
  const auto &o = output_->channel;
  for (int x = 0; x < n; ++x) {
    const uint32_t p = in[x];
    // The aligned loads rely on `terms_` being aligned to 16 bytes and each term being exactly 16
    // bytes long.
    const __m128 v = _mm_add_ps(_mm_add_ps(_mm_load_ps(terms_[0][(p >> 16) & 0xFF].data()),
                                           _mm_load_ps(terms_[1][(p >> 8) & 0xFF].data())),
                                _mm_load_ps(terms_[2][p & 0xFF].data()));
    const __m128i i = _mm_sub_epi32(
        _mm_srli_epi32(_mm_castps_si128(_mm_min_ps(_mm_max_ps(v, low), top)), kShift), first);
    const uint32_t r = uint32_t(_mm_cvtsi128_si32(i));
    // Only the lowest lane can be read out directly, so the shuffles copy lane 1 (0x55) and lane 2
    // (0xAA) down to it.
    const uint32_t g = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(i, 0x55)));
    const uint32_t b = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(i, 0xAA)));
    out[x] = 0xFF000000u | uint32_t(o[0][r]) << 16 | uint32_t(o[1][g]) << 8 | o[2][b];
  }
#else
  for (int x = 0; x < n; ++x)
    out[x] = Pixel(in[x]);
#endif
}

} // namespace quorvix::color
