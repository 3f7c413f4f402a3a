/*
 * Converts pixels between ICC profiles with lcms2 and measures how far another conversion lies
 * from that result. OracleDistance gathers an image's pixels in row order, passes them through
 * OracleConvert and keeps the worst ChannelDistance. The two profile helpers supply input: valid
 * profile bytes, and a copy with one tag's data made unreadable.
 */
#include "support/ColorOracle.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace quorvix::testing {

std::vector<uint8_t> ProfileBytes(QColorSpace::NamedColorSpace space) {
  const QByteArray icc = QColorSpace(space).iccProfile();
  return std::vector<uint8_t>(icc.begin(), icc.end());
}

// The tag count follows the 128-byte ICC header, then come 12-byte entries of signature, offset
// and size, all big-endian. Only the type at the start of the tag's data is overwritten, so the
// tag is still listed; other tags pointing to the same data break with it. An absent signature
// leaves the profile unchanged.
std::vector<uint8_t> WithBrokenTag(std::vector<uint8_t> icc, const char *signature) {
  const auto be32 = [&](std::size_t at) {
    return uint32_t(icc[at]) << 24 | uint32_t(icc[at + 1]) << 16 | uint32_t(icc[at + 2]) << 8 |
           icc[at + 3];
  };
  const uint32_t tags = be32(128);
  for (uint32_t i = 0; i < tags; ++i) {
    const std::size_t entry = 132 + 12 * i;
    if (std::memcmp(icc.data() + entry, signature, 4) == 0)
      std::memcpy(icc.data() + be32(entry + 4), "junk", 4);
  }
  return icc;
}

std::vector<uint32_t> OracleConvert(const std::vector<uint8_t> &source,
                                    const std::vector<uint8_t> &target,
                                    const std::vector<uint32_t> &pixels) {
  cmsHPROFILE in = cmsOpenProfileFromMem(source.data(), cmsUInt32Number(source.size()));
  cmsHPROFILE out = cmsOpenProfileFromMem(target.data(), cmsUInt32Number(target.size()));
  std::vector<uint32_t> result;
  cmsHTRANSFORM t = in && out ? cmsCreateTransform(in, TYPE_RGB_DBL, out, TYPE_RGB_DBL,
                                                   INTENT_RELATIVE_COLORIMETRIC,
                                                   cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)
                              : nullptr;
  if (t) {
    std::vector<double> rgb(pixels.size() * 3), converted(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      for (int c = 0; c < 3; ++c)
        rgb[i * 3 + c] = double((pixels[i] >> (16 - 8 * c)) & 0xFF) / 255.0;
    // The count is in pixels, not in doubles.
    cmsDoTransform(t, rgb.data(), converted.data(), cmsUInt32Number(pixels.size()));
    result.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      uint32_t p = 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        // Without the clamp, 1.09 would become 278, which needs nine bits and would spill into the
        // neighboring channel.
        const double v = std::clamp(converted[i * 3 + c], 0.0, 1.0);
        p |= uint32_t(std::lround(v * 255.0)) << (16 - 8 * c);
      }
      result[i] = p;
    }
    cmsDeleteTransform(t);
  }
  // Closed separately, because one profile may have opened when the other did not.
  if (in)
    cmsCloseProfile(in);
  if (out)
    cmsCloseProfile(out);
  return result;
}

// The top byte is ignored: 0xFF102030 against 0xFF122B30 differs by 2, 11 and 0, so the result is
// 11.
int ChannelDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

int OracleDistance(const imaging::Image &original, const imaging::Image &converted,
                   const std::vector<uint8_t> &source, const std::vector<uint8_t> &target) {
  if (original.width() != converted.width() || original.height() != converted.height())
    return -1;
  std::vector<uint32_t> pixels;
  for (int y = 0; y < original.height(); ++y)
    pixels.insert(pixels.end(), original.row(y), original.row(y) + original.width());
  const std::vector<uint32_t> expected = OracleConvert(source, target, pixels);
  // A refusal gives an empty result, which differs in size from any non-empty image; two empty
  // images pass here and give 0.
  if (expected.size() != pixels.size())
    return -1;
  int d = 0;
  std::size_t i = 0;
  for (int y = 0; y < converted.height(); ++y)
    for (int x = 0; x < converted.width(); ++x)
      d = std::max(d, ChannelDistance(converted.row(y)[x], expected[i++]));
  return d;
}

} // namespace quorvix::testing
