#include "imaging/DecodeMemory.h"

#include "imaging/Image.h"
#include "imaging/JpegDecoder.h"

namespace quorvix::imaging {

uint64_t EstimateDecodeBytes(const JpegInfo &info, uint64_t fileSize, int scaleDenom) {
  const uint64_t w = uint64_t(info.width), h = uint64_t(info.height);
  const uint64_t outW = uint64_t(ScaledSide(info.width, scaleDenom));
  const uint64_t outH = uint64_t(ScaledSide(info.height, scaleDenom));
  const uint64_t stride = (outW * 4 + Image::kRowAlign - 1) / Image::kRowAlign * Image::kRowAlign;
  uint64_t bytes = fileSize + 2 * stride * outH;
  // libjpeg's row buffers: a few rows of 16 lines per component at full width.
  bytes += uint64_t(info.components) * w * 16 * 4;
  if (info.progressive) {
    // One 64-coefficient block of 2-byte values per 8 x 8 pixels and component.
    const uint64_t blocks = ((w + 15) / 8) * ((h + 15) / 8);
    bytes += blocks * uint64_t(info.components) * 128;
  }
  return bytes;
}

} // namespace quorvix::imaging
