// libFuzzer target: the metadata read-and-copy of an export. The input is read as a JPEG's
// metadata, tagged as the export tags it, turned into markers, written into a small JPEG and
// read again. Any violated property aborts.

#include "imaging/Image.h"
#include "imaging/JpegEncoder.h"
#include "imaging/Metadata.h"
#include "workflow/export/ExportMetadata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace quorvix;

namespace {

void Require(bool ok) {
  if (!ok) {
    std::abort();
  }
}

// Every accessor once, so each container is walked.
void Touch(const imaging::Metadata &m) {
  std::size_t n = 0;
  for (const imaging::ExifItem &item : m.exifItems())
    n += item.key.size() + item.value.size();
  for (const auto &[key, value] : m.iptcItems())
    n += key.size() + value.size();
  n += m.thumbnail().size() + m.xmpPacket().size() + m.iccProfile().size();
  (void)n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  imaging::InitializeMetadata();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  imaging::Metadata first = imaging::ReadMetadata(data, size);
  Touch(first);

  imaging::Metadata tagged = first;
  workflow::ExportTags tags;
  tags.fileWidth = 16;
  tags.fileHeight = 8;
  tags.dpi = 300.0f;
  workflow::TagForExport(tagged, tags);
  const imaging::MetadataMarkers built = imaging::BuildMarkers(tagged);
  for (const imaging::JpegMarker &marker : built.markers.markers)
    Require(marker.bytes.size() <= imaging::kMaxMarkerPayload);

  imaging::Image picture(16, 8, imaging::PixelFormat::Rgb24);
  Require(!picture.isNull());
  imaging::EncodeSettings settings;
  settings.markers = &built.markers;
  std::vector<uint8_t> jpeg;
  const imaging::EncodeResult encoded = imaging::EncodeJpeg(picture, jpeg, settings);
  Require(encoded.ok());

  // What we write, we can read: every block that went out comes back readable.
  const imaging::Metadata second = imaging::ReadMetadata(jpeg);
  Touch(second);
  Require(second.unreadableBlocks() == imaging::kBlockNone);
  Require(second.iccProfile() == tagged.iccProfile());
  if (tagged.hasXmp() && !built.xmpOmitted)
    Require(second.xmpPacket() == tagged.xmpPacket());
  if (tagged.hasExif() && !built.exifOmitted)
    Require(second.hasExif());
  return 0;
}
