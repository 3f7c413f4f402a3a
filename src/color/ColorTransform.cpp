#include "color/ColorTransform.h"

#include <QByteArray>
#include <QColor>
#include <QColorTransform>
#include <QRgbaFloat32>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvix::color {

namespace {

constexpr std::size_t kHeaderSize = 128;

uint32_t Be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The profile's description tag ("desc": the v2 text type or the v4 multi-language type),
// read within its bounds; empty when there is none or it does not fit the profile.
QString ReadDescription(const std::vector<uint8_t> &icc) {
  const std::size_t size = icc.size();
  if (size < kHeaderSize + 4)
    return {};
  const uint8_t *p = icc.data();
  const uint32_t tags = Be32(p + kHeaderSize);
  if (tags > (size - kHeaderSize - 4) / 12)
    return {};
  for (uint32_t i = 0; i < tags; ++i) {
    const uint8_t *entry = p + kHeaderSize + 4 + 12 * i;
    if (std::memcmp(entry, "desc", 4) != 0)
      continue;
    const std::size_t offset = Be32(entry + 4), length = Be32(entry + 8);
    if (offset > size || length > size - offset || length < 12)
      return {};
    const uint8_t *tag = p + offset;
    if (std::memcmp(tag, "desc", 4) == 0) {
      const std::size_t count = Be32(tag + 8);
      if (count > length - 12)
        return {};
      const char *text = reinterpret_cast<const char *>(tag + 12);
      return QString::fromLatin1(text, qsizetype(strnlen(text, count))).trimmed();
    }
    if (std::memcmp(tag, "mluc", 4) == 0 && length >= 28) {
      const uint32_t records = Be32(tag + 8), recordSize = Be32(tag + 12);
      if (records < 1 || recordSize < 12)
        return {};
      const std::size_t textLength = Be32(tag + 20), textOffset = Be32(tag + 24);
      if (textOffset > length || textLength > length - textOffset)
        return {};
      QString text;
      for (std::size_t k = 0; k + 1 < textLength; k += 2)
        text += QChar(char16_t(tag[textOffset + k] << 8 | tag[textOffset + k + 1]));
      return text.trimmed();
    }
    return {};
  }
  return {};
}

using OutputTables = ColorTransform::OutputTables;
constexpr float kSteps = float(ColorTransform::kOutputSteps);

QRgbaFloat32 Map(const QColorTransform &t, float r, float g, float b) {
  return t.map(QRgbaFloat32{r, g, b, 1.0f});
}

// Linear light -> the target's 8-bit values, made once per target. Entry i holds linear light
// (i / kOutputSteps)^2: as fine near black, where a power curve is steepest, as 8 bits need.
std::shared_ptr<const OutputTables> MakeOutputTables(const QColorSpace &target) {
  auto tables = std::make_shared<OutputTables>();
  const QColorTransform fromLinear =
      target.withTransferFunction(QColorSpace::TransferFunction::Linear)
          .transformationToColorSpace(target);
  const auto level = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (int i = 0; i <= ColorTransform::kOutputSteps; ++i) {
    const float v = float(i) / kSteps;
    const QRgbaFloat32 c = Map(fromLinear, v * v, v * v, v * v);
    tables->channel[0][i] = level(c.r);
    tables->channel[1][i] = level(c.g);
    tables->channel[2][i] = level(c.b);
  }
  return tables;
}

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
  // out of the target's gamut they are negative or above 1. It is pre-scaled so that it gives
  // the square of an output table's index.
  std::array<float, 9> matrix;
  const QColorTransform primaries = sourceLinear.transformationToColorSpace(targetLinear);
  for (int j = 0; j < 3; ++j) {
    const QRgbaFloat32 c = Map(primaries, j == 0, j == 1, j == 2);
    matrix[0 * 3 + j] = c.r * kSteps * kSteps;
    matrix[1 * 3 + j] = c.g * kSteps * kSteps;
    matrix[2 * 3 + j] = c.b * kSteps * kSteps;
  }
  return std::make_shared<const ColorTransform>(toLinear, matrix, std::move(output));
}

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
  std::lock_guard lock(cache.mutex);
  for (auto it = cache.transforms.begin(); it != cache.transforms.end(); ++it) {
    if (it->source == source && it->target == target) {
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

ColorTransform::ColorTransform(const std::array<std::array<float, 256>, 3> &toLinear,
                               const std::array<float, 9> &matrix,
                               std::shared_ptr<const OutputTables> output)
    : output_(std::move(output)) {
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      terms_[c][v] = {matrix[0 * 3 + c] * toLinear[c][v], matrix[1 * 3 + c] * toLinear[c][v],
                      matrix[2 * 3 + c] * toLinear[c][v], 0.0f};
}

namespace {

// The output table's index for linear light scaled by kOutputSteps squared.
inline int OutputIndex(float v) {
  return int(std::sqrt(std::clamp(v, 0.0f, kSteps * kSteps)) + 0.5f);
}

} // namespace

uint32_t ColorTransform::Pixel(uint32_t p) const {
  const Term &r = terms_[0][(p >> 16) & 0xFF];
  const Term &g = terms_[1][(p >> 8) & 0xFF];
  const Term &b = terms_[2][p & 0xFF];
  const auto &out = output_->channel;
  return 0xFF000000u | uint32_t(out[0][OutputIndex(r[0] + g[0] + b[0])]) << 16 |
         uint32_t(out[1][OutputIndex(r[1] + g[1] + b[1])]) << 8 |
         out[2][OutputIndex(r[2] + g[2] + b[2])];
}

void ColorTransform::Row(const uint32_t *in, uint32_t *out, int n) const {
#if defined(__SSE2__)
  // One pixel a vector: its three sums, clamp and square root at once, each lane exactly as
  // Pixel computes it.
  const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(kSteps * kSteps);
  const __m128 half = _mm_set1_ps(0.5f);
  const auto &o = output_->channel;
  for (int x = 0; x < n; ++x) {
    const uint32_t p = in[x];
    const __m128 v = _mm_add_ps(_mm_add_ps(_mm_load_ps(terms_[0][(p >> 16) & 0xFF].data()),
                                           _mm_load_ps(terms_[1][(p >> 8) & 0xFF].data())),
                                _mm_load_ps(terms_[2][p & 0xFF].data()));
    const __m128i i =
        _mm_cvttps_epi32(_mm_add_ps(_mm_sqrt_ps(_mm_min_ps(_mm_max_ps(v, zero), top)), half));
    const uint32_t r = uint32_t(_mm_cvtsi128_si32(i));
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
