#pragma once
// What every fuzz target asserts with: a failed check stops the run (libFuzzer keeps the
// input), and the checks a decoded picture must pass whatever codec made it.

#include "imaging/Image.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegProbe.h"

#include <cstdint>
#include <cstdlib>

namespace quorvix::fuzzing {

inline void Require(bool ok) {
  if (!ok) {
    std::abort();
  }
}

// A decode reports success exactly when it holds a picture, of the probed size at 1/`denom`,
// in Rgb24 with every pixel opaque; reading each row also lets the sanitizer check that the
// whole buffer is there.
inline void RequireDecodedAsProbed(const imaging::DecodeResult &d, const imaging::ProbeResult &p,
                                   int denom) {
  Require(d.image.isNull() == (d.status != imaging::DecodeStatus::Ok));
  if (d.status != imaging::DecodeStatus::Ok)
    return;
  Require(d.image.format() == imaging::PixelFormat::Rgb24);
  Require(d.image.width() == imaging::ScaledSide(p.info.width, denom));
  Require(d.image.height() == imaging::ScaledSide(p.info.height, denom));
  uint32_t all = 0xFFFFFFFFu;
  for (int y = 0; y < d.image.height(); ++y) {
    const uint32_t *row = d.image.row(y);
    for (int x = 0; x < d.image.width(); ++x)
      all &= row[x];
  }
  Require((all >> 24) == 0xFFu);
}

} // namespace quorvix::fuzzing
