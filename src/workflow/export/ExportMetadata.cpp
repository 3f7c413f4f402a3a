#include "workflow/export/ExportMetadata.h"

#include "imaging/XmpPacket.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvix::workflow {

namespace {

using imaging::ExifType;
using imaging::kExifIfd;
using imaging::kIfd0;

constexpr uint16_t kTagOrientation = 274;
constexpr uint16_t kTagYCbCrPositioning = 531;
constexpr uint16_t kTagXResolution = 282;
constexpr uint16_t kTagYResolution = 283;
constexpr uint16_t kTagSoftware = 305;
constexpr uint16_t kTagPixelXDimension = 40962;
constexpr uint16_t kTagPixelYDimension = 40963;

// Keeps the item's own type; a SHORT item too small for the size becomes LONG rather than
// keeping a stale value.
void SetDimension(imaging::Metadata &m, uint16_t tag, int value) {
  if (!m.findExif(tag, kExifIfd))
    return;
  const std::string text = std::to_string(value);
  if (!m.setExifKeepType(tag, kExifIfd, text))
    m.setExif(tag, kExifIfd, ExifType::Long, text);
}

// The packet's copies of the same facts, where it holds them: a viewer that prefers XMP would
// otherwise turn the picture again or show the old size. Nothing else in it changes.
void TagXmp(imaging::Metadata &m, const ExportTags &tags) {
  if (!m.hasXmp())
    return;
  using imaging::kXmpExifNs;
  using imaging::kXmpTiffNs;
  const std::string width = std::to_string(tags.fileWidth);
  const std::string height = std::to_string(tags.fileHeight);
  std::vector<imaging::XmpProperty> properties = {
      {kXmpTiffNs, "Orientation", "1"},        {kXmpTiffNs, "ImageWidth", width},
      {kXmpTiffNs, "ImageLength", height},     {kXmpExifNs, "PixelXDimension", width},
      {kXmpExifNs, "PixelYDimension", height},
  };
  // The resolution as the EXIF items just written say it (there is none when the dpi could
  // not be written).
  const auto x = m.findExif(kTagXResolution, kIfd0), y = m.findExif(kTagYResolution, kIfd0);
  if (x && y) {
    properties.push_back({kXmpTiffNs, "XResolution", x->value});
    properties.push_back({kXmpTiffNs, "YResolution", y->value});
    properties.push_back({kXmpTiffNs, "ResolutionUnit", "2"});
  }
  m.setXmpPacket(imaging::SetXmpProperties(m.xmpPacket(), properties));
}

} // namespace

void TagForExport(imaging::Metadata &m, const ExportTags &tags) {
  m.eraseExifOfUnknownType();
  m.eraseExif(kTagXResolution, kIfd0);
  m.eraseExif(kTagYResolution, kIfd0);
  m.setResolution(tags.dpi, tags.dpi);

  SetDimension(m, kTagPixelXDimension, tags.fileWidth);
  SetDimension(m, kTagPixelYDimension, tags.fileHeight);

  if (!m.setExifKeepType(kTagOrientation, kIfd0, "1"))
    m.setExif(kTagOrientation, kIfd0, ExifType::Short, "1");

  m.eraseThumbnail();
  if (!tags.thumbnailJpeg.empty())
    m.setThumbnail(tags.thumbnailJpeg, tags.dpi);

  // Readers that validate a JPEG's EXIF ask IFD0 for it; the encoder's samples are centred.
  if (!m.findExif(kTagYCbCrPositioning, kIfd0))
    m.setExif(kTagYCbCrPositioning, kIfd0, ExifType::Short, "1");

  m.setExif(kTagSoftware, kIfd0, ExifType::Ascii, kSoftwareName);
  TagXmp(m, tags);
}

ThumbnailExtent ExportThumbnailExtent(int width, int height) {
  if (width <= 0 || height <= 0)
    return {};
  const int longSide = std::max(width, height);
  if (longSide <= kExportThumbnailSide)
    return {width, height};
  const double k = static_cast<double>(kExportThumbnailSide) / longSide;
  const int w = std::max(1, static_cast<int>(std::lround(width * k)));
  const int h = std::max(1, static_cast<int>(std::lround(height * k)));
  return {std::min(w, kExportThumbnailSide), std::min(h, kExportThumbnailSide)};
}

} // namespace quorvix::workflow
