#include "imaging/DecodeMemory.h"

#include "imaging/HeifDecoder.h"
#include "imaging/Image.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegSegments.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quorvix::imaging {

namespace {

bool IsFrameHeader(uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != jpeg::kDht && code != 0xC8 && code != 0xCC;
}

// SOF2, SOF6, SOF10, SOF14.
bool IsProgressiveFrame(uint8_t code) {
  return (code & 3) == 2;
}

uint64_t Blocks(uint64_t side, int samp, int maxSamp) {
  // libjpeg: ceil(side * samp / (maxSamp * 8)) blocks, rounded up to a whole MCU's worth.
  const uint64_t blocks =
      (side * uint64_t(samp) + uint64_t(maxSamp) * 8 - 1) / (uint64_t(maxSamp) * 8);
  return (blocks + uint64_t(samp) - 1) / uint64_t(samp) * uint64_t(samp);
}

// The walk to the first scan, as libjpeg reads it: the first frame header gives the blocks,
// the first scan header whether they are kept for the whole picture.
uint64_t WalkedCoefficientBytes(JpegSegmentWalker &walker, const JpegInfo &info) {
  JpegSegment segment;
  std::vector<uint8_t> scratch;
  std::optional<uint64_t> frameBytes;
  int frameComponents = 0;
  bool progressive = false;
  while (walker.next(segment)) {
    if (segment.code == jpeg::kSos) {
      if (!frameBytes)
        break;
      const uint8_t *s = walker.bytes(segment.payload, 1);
      if (s && segment.size >= 1 && !progressive && s[0] == frameComponents)
        return 0;
      return *frameBytes;
    }
    if (!IsFrameHeader(segment.code) || frameBytes)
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
      bytes +=
          Blocks(uint64_t(info.width), hs, maxH) * Blocks(uint64_t(info.height), vs, maxV) * 128;
    }
    frameBytes = bytes;
    frameComponents = n;
    progressive = IsProgressiveFrame(segment.code);
  }
  return frameBytes.value_or(FullResolutionCoefficientBytes(info));
}

} // namespace

uint64_t FullResolutionCoefficientBytes(const JpegInfo &info) {
  const uint64_t w = uint64_t(info.width), h = uint64_t(info.height);
  return ((w + 7) / 8) * ((h + 7) / 8) * uint64_t(info.components) * 128;
}

uint64_t CoefficientBytes(const std::filesystem::path &path, const JpegInfo &info) {
  if (info.format == PictureFormat::Heif)
    return 0;
  JpegSegmentWalker walker(path, SegmentDamage::Tolerate);
  return WalkedCoefficientBytes(walker, info);
}

uint64_t CoefficientBytes(const uint8_t *data, std::size_t size, const JpegInfo &info) {
  if (info.format == PictureFormat::Heif)
    return 0;
  JpegSegmentWalker walker(data, size, SegmentDamage::Tolerate);
  return WalkedCoefficientBytes(walker, info);
}

uint64_t DecoderWorkingBytes(const JpegInfo &info, uint64_t coefficientBytes) {
  if (info.format == PictureFormat::Heif)
    return HeifDecodeBytes(info);
  // The row buffers: a few rows of 16 lines per component at full width. The tables, the
  // memory manager's pools and the single-pass coefficient blocks fit in the fixed part.
  constexpr uint64_t kTablesAndPools = uint64_t(1) << 20;
  const uint64_t rows = uint64_t(info.components) * uint64_t(info.width) * 16 * 4;
  return rows + kTablesAndPools + coefficientBytes;
}

uint64_t EstimateDecodeBytes(const JpegInfo &info, uint64_t fileSize, int scaleDenom,
                             uint64_t coefficientBytes) {
  const uint64_t outW = uint64_t(ScaledSide(info.width, scaleDenom));
  const uint64_t outH = uint64_t(ScaledSide(info.height, scaleDenom));
  const uint64_t stride = (outW * 4 + Image::kRowAlign - 1) / Image::kRowAlign * Image::kRowAlign;
  // A HEIF's reduced picture is made from a full-size decode the codec's bytes count.
  return fileSize + 2 * stride * outH + DecoderWorkingBytes(info, coefficientBytes);
}

} // namespace quorvix::imaging
