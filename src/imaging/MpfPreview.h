#pragma once
// The preview images a camera or phone stores after a JPEG's own picture and names in the
// APP2 "MPF\0" segment's MP Index directory: a screen-sized JPEG that shows the picture at
// once while the full picture decodes. The segment is hostile input like the rest of a file:
// every count, type, size and offset is checked against the segment and the file before it
// is used, and a name that does not lead to a JPEG of the picture's shape is passed over.
// Threads: any; the functions keep no state between calls.

#include "imaging/JpegProbe.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace quorvix::imaging {

// Where one embedded image lies in the file.
struct EmbeddedImage {
  uint64_t offset = 0;
  uint64_t size = 0;
  bool operator==(const EmbeddedImage &) const = default;
};

// The images after the first that an MP Index directory names as JPEGs. `tiff` is the
// segment's payload after "MPF\0" (a TIFF header and directory), `tiffOffset` where it starts
// in the file (the entries' offsets count from there) and `fileSize` the file's length. An
// entry whose bytes fall outside the file, or overlap the segment itself, is left out; a
// directory that does not read as one gives none.
std::vector<EmbeddedImage> FindMpfImages(std::span<const uint8_t> tiff, uint64_t tiffOffset,
                                         uint64_t fileSize);

// FindMpfImages of the first APP2 "MPF\0" segment before the first scan of the JPEG file.
std::vector<EmbeddedImage> ReadMpfImages(const std::filesystem::path &path);

struct MpfPreview {
  std::vector<uint8_t> jpeg; // the preview's bytes, a JPEG stream of its own
  JpegInfo info;             // its header
};

// The largest embedded preview that can stand in for `picture` (the header of the file's own
// picture): a JPEG of the colour class Rgb24 with at least `minRows` rows, the picture's
// aspect ratio within 1 % and its orientation (stored as the picture is stored: with no
// orientation of its own or the picture's). None when there is no such preview.
std::optional<MpfPreview> ReadMpfPreview(const std::filesystem::path &path, const JpegInfo &picture,
                                         int minRows);

// True when a preview of `preview`'s header can be shown for `picture`, as above.
bool PreviewFits(const JpegInfo &preview, const JpegInfo &picture, int minRows);

} // namespace quorvix::imaging
