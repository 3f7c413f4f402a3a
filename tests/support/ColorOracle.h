#pragma once
// An independent colour conversion for the tests: lcms2, in double precision and without its
// 8-bit shortcuts, so a converted pixel of ours can be checked against it to within a level.

#include "imaging/Image.h"

#include <QColorSpace>

#include <cstdint>
#include <vector>

namespace quorvix::testing {

// The ICC bytes Qt writes for a named colour space (Display P3, Adobe RGB, ...).
std::vector<uint8_t> ProfileBytes(QColorSpace::NamedColorSpace space);

// `icc` with the type of its tag `signature` ("rTRC", "desc", ...) made unknown, so that a
// reader refuses that tag.
std::vector<uint8_t> WithBrokenTag(std::vector<uint8_t> icc, const char *signature);

// `pixels` (0x..RRGGBB) from the profile `source` to the profile `target`, 8 bits a channel,
// values outside the target's gamut clipped; the fourth byte 0xFF. Empty when lcms2 refuses a
// profile.
std::vector<uint32_t> OracleConvert(const std::vector<uint8_t> &source,
                                    const std::vector<uint8_t> &target,
                                    const std::vector<uint32_t> &pixels);

// The largest difference of one channel between two pixels.
int ChannelDistance(uint32_t a, uint32_t b);

// The largest channel difference between `converted` and the oracle's conversion of `original`
// (both the same size) from `source` to `target`; -1 when the sizes differ or the oracle
// refuses.
int OracleDistance(const imaging::Image &original, const imaging::Image &converted,
                   const std::vector<uint8_t> &source, const std::vector<uint8_t> &target);

} // namespace quorvix::testing
