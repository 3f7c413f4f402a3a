// libFuzzer target: the picture seam on HEIF input (HEIC, AVIF). Every input is sniffed and
// probed; one the probe accepts is decoded at 1/8 with its metadata and, when small, at full
// size. The decode must agree with the probe and never report success without a picture.
// Pictures above a pixel budget are not decoded here, as in the JPEG target.

#include "imaging/Metadata.h"
#include "imaging/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quorvix::imaging;

namespace {

constexpr long long kScaledBudget = 16'000'000;
constexpr long long kFullBudget = 4'000'000;

void Require(bool ok) {
  if (!ok) {
    std::abort();
  }
}

void CheckDecode(const DecodeResult &d, const ProbeResult &p, int denom) {
  Require(d.image.isNull() == (d.status != DecodeStatus::Ok));
  if (d.status != DecodeStatus::Ok)
    return;
  Require(d.info.orientation == Orientation::Normal);
  Require(d.image.format() == PixelFormat::Rgb24);
  Require(d.image.width() == ScaledSide(p.info.width, denom));
  Require(d.image.height() == ScaledSide(p.info.height, denom));
  uint32_t all = 0xFFFFFFFFu;
  for (int y = 0; y < d.image.height(); ++y) {
    const uint32_t *row = d.image.row(y);
    for (int x = 0; x < d.image.width(); ++x)
      all &= row[x];
  }
  Require((all >> 24) == 0xFFu);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (SniffFormat(data, size) != PictureFormat::Heif)
    return 0;
  const ProbeResult p = ProbePicture(data, size);
  if (p.status != ProbeStatus::Ok) {
    Require(DecodePicture(data, size).status != DecodeStatus::Ok);
    return 0;
  }
  Require(p.info.format == PictureFormat::Heif && p.info.width > 0 && p.info.height > 0);
  const long long pixels = static_cast<long long>(p.info.width) * p.info.height;
  if (pixels > kMaxPixels) {
    Require(DecodePicture(data, size).status == DecodeStatus::TooLarge);
    return 0;
  }
  if (pixels <= kScaledBudget) {
    Metadata md;
    DecodeOptions scaled;
    scaled.scaleDenom = 8;
    scaled.metadata = &md;
    scaled.wantIccProfile = true;
    const DecodeResult d = DecodePicture(data, size, scaled);
    CheckDecode(d, p, 8);
    if (d.status == DecodeStatus::Ok)
      Require(d.iccProfile == md.iccProfile());
  }
  if (pixels <= kFullBudget)
    CheckDecode(DecodePicture(data, size), p, 1);
  return 0;
}
