// libFuzzer target: the picture seam on HEIF input (HEIC, AVIF). Every input is sniffed and
// probed; one the probe accepts is decoded at 1/8 with its metadata and, when small, at full
// size. The decode must agree with the probe and never report success without a picture.
// Pictures above a pixel budget are not decoded here, as in the JPEG target.

#include "FuzzChecks.h"

#include "imaging/Metadata.h"
#include "imaging/PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quorvix::imaging;
using quorvix::fuzzing::Require;
using quorvix::fuzzing::RequireDecodedAsProbed;

namespace {

constexpr long long kScaledBudget = 16'000'000;
constexpr long long kFullBudget = 4'000'000;

void CheckDecode(const DecodeResult &d, const ProbeResult &p, int denom) {
  RequireDecodedAsProbed(d, p, denom);
  if (d.status != DecodeStatus::Ok)
    return;
  Require(d.info.orientation == Orientation::Normal);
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
