#pragma once
// JPEGs that carry further images after their own, as cameras and phones write a screen-sized
// preview: an APP2 "MPF\0" segment right after SOI whose MP Index directory names the picture
// and each image appended after the picture's EOI.

#include <cstdint>
#include <vector>

namespace quorvix::testing {

// One MP entry as written: the attribute (its data format in bits 24 to 26, 0 for JPEG; the
// type in the low 24 bits), the image's size and its offset from the segment's TIFF header.
struct MpEntry {
  uint32_t attribute = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

inline constexpr uint32_t kMpPrimary = 0x030000;    // baseline primary image
inline constexpr uint32_t kMpLargeThumb = 0x010002; // large thumbnail (full HD)

// The segment's payload after "MPF\0": a TIFF header and the MP Index directory
// (MPFVersion, NumberOfImages, MPEntry) with the entries after it.
std::vector<uint8_t> MpfIndex(const std::vector<MpEntry> &entries, bool bigEndian = false);
// Where MpfIndex puts the entries, from the start of its bytes.
inline constexpr uint32_t kMpEntriesAt = 8 + 2 + 3 * 12 + 4;

// `picture` (a JPEG starting with SOI) with the segment inserted after its SOI, naming itself
// and each of `previews`, which follow it in that order.
std::vector<uint8_t> MpfJpeg(const std::vector<uint8_t> &picture,
                             const std::vector<std::vector<uint8_t>> &previews,
                             bool bigEndian = false);

} // namespace quorvix::testing
