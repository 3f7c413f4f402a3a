#include "imaging/DecodeMemory.h"

#include "imaging/Image.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegSegments.h"

#include <algorithm>
#include <vector>

namespace quorvix::imaging {

namespace {

bool IsFrameHeader(uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != jpeg::kDht && code != 0xC8 && code != 0xCC;
}

uint64_t Blocks(uint64_t side, int samp, int maxSamp) {
  // libjpeg: ceil(side * samp / (maxSamp * 8)) blocks, rounded up to a whole MCU's worth.
  const uint64_t blocks =
      (side * uint64_t(samp) + uint64_t(maxSamp) * 8 - 1) / (uint64_t(maxSamp) * 8);
  return (blocks + uint64_t(samp) - 1) / uint64_t(samp) * uint64_t(samp);
}

} // namespace

uint64_t CoefficientBytes(const std::filesystem::path &path, const JpegInfo &info) {
  const uint64_t w = uint64_t(info.width), h = uint64_t(info.height);
  const uint64_t fullResolution = ((w + 7) / 8) * ((h + 7) / 8) * uint64_t(info.components) * 128;
  JpegSegmentWalker walker(path, SegmentDamage::Tolerate);
  JpegSegment segment;
  std::vector<uint8_t> scratch;
  while (walker.next(segment)) {
    if (segment.code == jpeg::kSos)
      break;
    if (!IsFrameHeader(segment.code))
      continue;
    const uint8_t *f = walker.payload(segment, scratch);
    if (!f || segment.size < 6)
      break;
    const int n = f[5];
    if (n < 1 || n > 4 || segment.size < 6 + 3 * uint64_t(n))
      break;
    int maxH = 1, maxV = 1;
    for (int c = 0; c < n; ++c) {
      maxH = std::max(maxH, f[7 + 3 * c] >> 4);
      maxV = std::max(maxV, f[7 + 3 * c] & 15);
    }
    uint64_t bytes = 0;
    for (int c = 0; c < n; ++c) {
      const int hs = std::max(1, f[7 + 3 * c] >> 4), vs = std::max(1, f[7 + 3 * c] & 15);
      bytes += Blocks(w, hs, maxH) * Blocks(h, vs, maxV) * 128;
    }
    return bytes;
  }
  return fullResolution;
}

uint64_t EstimateDecodeBytes(const JpegInfo &info, uint64_t fileSize, int scaleDenom,
                             uint64_t coefficientBytes) {
  const uint64_t w = uint64_t(info.width);
  const uint64_t outW = uint64_t(ScaledSide(info.width, scaleDenom));
  const uint64_t outH = uint64_t(ScaledSide(info.height, scaleDenom));
  const uint64_t stride = (outW * 4 + Image::kRowAlign - 1) / Image::kRowAlign * Image::kRowAlign;
  // The row buffers: a few rows of 16 lines per component at full width.
  const uint64_t rows = uint64_t(info.components) * w * 16 * 4;
  return fileSize + 2 * stride * outH + rows + coefficientBytes;
}

} // namespace quorvix::imaging
