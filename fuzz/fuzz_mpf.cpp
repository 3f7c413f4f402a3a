// libFuzzer target: the MP Index reader. The input's first eight bytes place the block in a
// file (where its TIFF header starts and how long the file is, little-endian), the rest is the
// block. Every image named must lie inside the file, past the block, and be at least four
// bytes long; anything else aborts.

#include "imaging/MpfPreview.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quorvix::imaging;

namespace {

void Require(bool ok) {
  if (!ok)
    std::abort();
}

uint32_t U32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size < 8)
    return 0;
  const uint64_t at = U32(data), fileSize = U32(data + 4);
  const std::span<const uint8_t> block(data + 8, size - 8);
  for (const EmbeddedImage &image : FindMpfImages(block, at, fileSize)) {
    Require(image.size >= 4);
    Require(image.offset >= at + block.size());
    Require(image.offset <= fileSize && image.size <= fileSize - image.offset);
  }
  return 0;
}
