#pragma once
// HEIF (HEIC, AVIF) decode into the same results the JPEG decoder gives: an Rgb24 `Image`,
// 8 bits a channel (deeper content reduced, alpha dropped), with the file's own
// transformations (rotation, mirror, clean aperture) applied by the codec. The EXIF
// Orientation such files carry describes what those transformations already do, so the info
// reports Normal and nothing turns the picture a second time. The file's EXIF, XMP and ICC
// profile fill the same Metadata the JPEG reader builds.
// Bad input never crashes and never throws; a file without a primary image, or whose picture
// decodes to another size than its header gives, is Corrupt.
// Threads: any; each call owns its codec context.

#include "imaging/JpegDecoder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quorvix::imaging {

ProbeResult ProbeHeif(const uint8_t *data, std::size_t size);
ProbeResult ProbeHeifFile(const std::filesystem::path &path);

// options.scaleDenom reduces the decoded picture to ceil(side / denom) with a box filter;
// applyIccProfile converts to sRGB as the JPEG decoder does; maxMemory is not used (the codec
// takes no ceiling; callers admit HeifDecodeBytes before they decode).
DecodeResult DecodeHeif(const uint8_t *data, std::size_t size, const DecodeOptions &options = {});
DecodeResult DecodeHeifFile(const std::filesystem::path &path, const DecodeOptions &options = {});

// The primary image's first thumbnail item decoded (its own transformations applied), null
// when the file has none or it does not decode. Sides above `maxSide` are refused as a
// thumbnail that is not one.
Image DecodeHeifThumbnail(const std::filesystem::path &path, int maxSide);

// The probe and the thumbnail (as DecodeHeifThumbnail) from one read of the file's boxes.
struct HeifProbeAndThumbnail {
  ProbeResult probe;
  Image thumbnail;
};
HeifProbeAndThumbnail ProbeHeifFileWithThumbnail(const std::filesystem::path &path, int maxSide);

// EXIF (the "Exif" block after its offset header), XMP (a "mime" block of
// application/rdf+xml) and the ICC profile of the primary image; empty when unreadable.
Metadata ReadHeifMetadataFile(const std::filesystem::path &path);

// Memory a decode of the picture `info` describes takes: the codec's planes and its
// interleaved copy (two bytes a sample above 8 bits), the output image, and the decoder's
// pools. Thumbnails are far below it.
uint64_t HeifDecodeBytes(const JpegInfo &info);

} // namespace quorvix::imaging
