#pragma once
// The metadata of an exported file, made from the source file's: every item carried over in
// its order, with what must describe the new pixels replaced. Pure: any thread; the Metadata
// value passed in belongs to the caller's thread.
//
//  - XResolution/YResolution: the source's pair is dropped, the export's dpi written (with
//    ResolutionUnit inches), as the JFIF header carries it;
//  - PixelXDimension/PixelYDimension: the written file's size, in the item's own type (LONG
//    when the size does not fit a SHORT item);
//  - Orientation 1: the pixels are stored as framed, so no viewer may turn them again;
//  - the embedded thumbnail: made from the output (given), never the source's stale one, with
//    the export's resolution in its own directory;
//  - Software "Quorvix 3.4";
//  - items of a type no TIFF reader knows (type 0, 20480, ...) left out: garbage that makes
//    readers warn or drop the directory;
//  - XMP kept as the file has it, except that where it holds them, tiff:Orientation says 1,
//    tiff:ImageWidth/ImageLength and exif:PixelXDimension/PixelYDimension the written size,
//    tiff:XResolution/YResolution (and ResolutionUnit) the export's resolution;
//  - IPTC and the ICC profile kept as they are.
// A change that cannot be made skips that change only.

#include "imaging/Metadata.h"

#include <cstdint>
#include <vector>

namespace quorvix::workflow {

inline constexpr char kSoftwareName[] = "Quorvix 3.4";
inline constexpr int kExportThumbnailSide = 160; // long side, pixels

struct ExportTags {
  int fileWidth = 0;
  int fileHeight = 0;
  float dpi = 96.0f;
  std::vector<uint8_t> thumbnailJpeg; // empty: none
};

// Applies the changes above to `metadata` in place.
void TagForExport(imaging::Metadata &metadata, const ExportTags &tags);

// The size of the embedded thumbnail for a file of width x height: at most
// kExportThumbnailSide on the long side, proportions kept, at least 1 x 1; a smaller file
// keeps its own size.
struct ThumbnailExtent {
  int width = 0;
  int height = 0;
  bool operator==(const ThumbnailExtent &) const = default;
};
ThumbnailExtent ExportThumbnailExtent(int width, int height);

} // namespace quorvix::workflow
