#pragma once
// Which codec a file's bytes are for, told by their first bytes and never by the name: a JPEG
// starts with its SOI marker, a HEIF (HEIC, AVIF and the other image brands) with an `ftyp`
// box naming an image brand among its brands. Pure: any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quorvix::imaging {

enum class PictureFormat { Unknown, Jpeg, Heif };

// Enough of a file's head to tell its format: the ftyp box's brands come within it.
inline constexpr std::size_t kFormatSniffBytes = 64;

PictureFormat SniffFormat(const uint8_t *data, std::size_t size);
// Reads the first kFormatSniffBytes of the file; Unknown when it cannot be read.
PictureFormat SniffFileFormat(const std::filesystem::path &path);

} // namespace quorvix::imaging
