#pragma once
// Metadata blocks as they travel between the metadata reader/writer and the JPEG codec.

#include <cstdint>
#include <vector>

namespace quorvix::imaging {

// One APPn marker: `code` is the marker byte (0xE1 for APP1, 0xED for APP13, ...), `bytes` the
// payload after the two length bytes (at most 65533 bytes).
struct JpegMarker {
  int code = 0;
  std::vector<uint8_t> bytes;
};

// What the encoder writes after its own JFIF header: the markers in order, then the ICC
// profile (split into APP2 chunks by the encoder). Empty members write nothing.
struct MarkerSet {
  std::vector<JpegMarker> markers;
  std::vector<uint8_t> iccProfile;
};

} // namespace quorvix::imaging
