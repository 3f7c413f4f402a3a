#pragma once
// The embedded JPEG thumbnail of a file's EXIF block (IFD1's JPEGInterchangeFormat), found by
// reading the TIFF structure directly: a few small reads of the file's head, no metadata
// library, so a folder of camera files can show a picture for each file at once.
// Threads: any; the functions keep no state between calls.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quorvix::imaging {

// The thumbnail's bytes inside `tiff` (a TIFF block, as after "Exif\0\0" in APP1): IFD1's
// JPEGInterchangeFormat and its length. Empty when there is none, when the offsets fall
// outside the block or when the bytes there do not start a JPEG.
std::span<const uint8_t> FindExifThumbnail(std::span<const uint8_t> tiff);

// The TIFF block of the first APP1 "Exif\0\0" segment before the first scan of a JPEG file
// (the segments in front of it are skipped, not read). Empty when there is none or the file
// cannot be read.
std::vector<uint8_t> ReadExifBlock(const std::filesystem::path &path);

// A copy of the embedded thumbnail's bytes; empty when there is none.
std::vector<uint8_t> ReadExifThumbnail(const std::filesystem::path &path);

} // namespace quorvix::imaging
