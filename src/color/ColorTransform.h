#pragma once
// Conversion of 8-bit RGB rows from a file's ICC profile to another profile (the display's, or
// sRGB for the output). The numbers a file holds are what is corrected, counted and written;
// this conversion only changes what is shown, and what is written when the user asks for sRGB.
//
// A transform is three tables from 8-bit values to linear light, one 3 x 3 matrix between the
// two profiles' linear spaces and three tables from linear light back to 8 bits, so a row costs
// six loads, two vector additions and one vector square root per pixel; Qt's QColorSpace reads the
// profiles (matrix/TRC profiles: sRGB, Display P3, Adobe RGB, ProPhoto, ...) and fills the tables
// once per pair.
//
// Transforms are immutable once made: any number of threads may share one. Between and
// DescribeProfile may be called from any thread.

#include "color/ToneMap.h"

#include <QColorSpace>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvix::color {

// What a file's embedded profile means for its pixels.
enum class ProfileUse {
  None,      // no profile: the numbers are sRGB
  Srgb,      // an sRGB profile
  Converted, // a usable RGB profile other than sRGB
  Unusable,  // present but damaged, not RGB, or of a kind that cannot be used: taken as sRGB
};

struct ProfileSummary {
  ProfileUse use = ProfileUse::None;
  // The profile's own name (its description tag), empty when it has none or none could be read.
  QString description;
  bool operator==(const ProfileSummary &) const = default;
};

// What `icc` (the profile bytes of a file, empty: none) is, with its name.
ProfileSummary DescribeProfile(const std::vector<uint8_t> &icc);

// `icc` as a colour space; invalid when it is not a usable RGB profile.
QColorSpace ProfileColorSpace(const std::vector<uint8_t> &icc);

class ColorTransform {
public:
  // The conversion from the profile `source` (ICC bytes) to `target`. Null when there is
  // nothing to convert: no profile, an unusable one, an invalid target, or a source that is the
  // target (an sRGB file for an sRGB display). Recent pairs are kept, so asking again for the
  // profile of the previous file costs a comparison of its bytes.
  static std::shared_ptr<const ColorTransform> Between(const std::vector<uint8_t> &source,
                                                       const QColorSpace &target);

  // `tones` and then this conversion as one: a pixel through the result is bit for bit the
  // pixel through the tone map and then through the conversion, at the cost of the conversion
  // alone (its first tables are indexed by the corrected values).
  ColorTransform(const ColorTransform &conversion, const ToneMap &tones);

  // One pixel (0x..RRGGBB); the fourth byte becomes 0xFF.
  uint32_t Pixel(uint32_t p) const;
  // `n` pixels of `in` into `out`; `out` may be `in`.
  void Row(const uint32_t *in, uint32_t *out, int n) const;

  // The output tables are indexed by the bits of linear light as a float: its exponent and
  // the top kMantissaBits of its mantissa, so their steps are a constant fraction of the value
  // (fine near black, where a power curve is steepest) and no root or division is needed.
  // Light below 2^-kOctaves counts as that much.
  static constexpr int kMantissaBits = 9;
  static constexpr int kOctaves = 24;
  static constexpr int kOutputEntries = (kOctaves << kMantissaBits) + 1;
  struct OutputTables {
    std::array<std::array<uint8_t, kOutputEntries>, 3> channel;
  };
  ColorTransform(const std::array<std::array<float, 256>, 3> &toLinear,
                 const std::array<float, 9> &matrix, std::shared_ptr<const OutputTables> output);

private:
  // Per input channel and 8-bit value: what it adds to the target's three linear values, the
  // fourth lane 0. A pixel is the sum of its three terms.
  using Term = std::array<float, 4>;
  alignas(16) std::array<std::array<Term, 256>, 3> terms_;
  std::shared_ptr<const OutputTables> output_;
};

} // namespace quorvix::color
