// libFuzzer target: the JPEG header probe and the decoder. Every input is probed; one the
// probe accepts is decoded at 1/8 and at full size. Any violated property aborts.
//
// Pictures above a pixel budget are not decoded here (their refusal above kMaxPixels still
// is): a legal 200 MP header costs seconds and gigabytes by design, which would only slow the
// search down. The hostile-folder tests cover those sizes.

#include "FuzzChecks.h"

#include "imaging/JpegDecoder.h"
#include "imaging/JpegProbe.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quorvix::imaging;
using quorvix::fuzzing::Require;
using quorvix::fuzzing::RequireDecodedAsProbed;

namespace {

constexpr long long kScaledBudget = 16'000'000; // pixels decoded at 1/8
constexpr long long kFullBudget = 4'000'000;    // pixels decoded at 1/1

void CheckDecode(const DecodeResult &d, const ProbeResult &p, int denom) {
  RequireDecodedAsProbed(d, p, denom);
  if (d.status != DecodeStatus::Ok)
    return;
  // What was decoded is what the probe announced.
  Require(p.info.colorClass == JpegColorClass::Rgb24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const ProbeResult p = ProbeJpeg(data, size);
  if (p.status == ProbeStatus::NotJpeg) {
    Require(DecodeJpeg(data, size).status == DecodeStatus::NotJpeg);
    return 0;
  }
  if (p.status != ProbeStatus::Ok) {
    // libjpeg gets past some marker damage the probe refuses (an APP0 of length 0); the
    // listing goes by the probe, but the decoder must still hold together.
    DecodeOptions scaled;
    scaled.scaleDenom = 8;
    const DecodeResult d = DecodeJpeg(data, size, scaled);
    Require(d.image.isNull() == (d.status != DecodeStatus::Ok));
    return 0;
  }
  Require(p.info.width > 0 && p.info.height > 0);
  const long long pixels = static_cast<long long>(p.info.width) * p.info.height;
  if (pixels > kMaxPixels) {
    Require(DecodeJpeg(data, size).status == DecodeStatus::TooLarge);
    return 0;
  }
  if (pixels <= kScaledBudget) {
    DecodeOptions scaled;
    scaled.scaleDenom = 8;
    scaled.applyIccProfile = true;
    scaled.wantIccProfile = true;
    CheckDecode(DecodeJpeg(data, size, scaled), p, 8);
  }
  if (pixels <= kFullBudget) {
    const std::atomic<bool> cancel{false};
    DecodeOptions full;
    full.cancel = &cancel;
    CheckDecode(DecodeJpeg(data, size, full), p, 1);
  }
  return 0;
}
