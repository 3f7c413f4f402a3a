/*
 * Turns a metadata value into the JPEG segments that carry it, in the order EXIF, XMP with its
 * extension parts, then IPTC. Each block is encoded and measured against the limit of one segment;
 * one that does not fit is left out and flagged, without holding back the others. EXIF has a
 * middle way: it is written without its thumbnail when only that makes it too large. The ICC
 * profile is handed over whole.
 */
#include "imaging/Metadata.h"

#include "imaging/MetadataStore.h"

#include <utility>

namespace quorvix::imaging {

using namespace metadata_blocks;

namespace {

bool EncodeExif(const Exiv2::ExifData &exif, Exiv2::ByteOrder order, Exiv2::Blob &blob) {
  try {
    // Cleared before encoding and again on failure, so a caller never measures bytes left from
    // another attempt.
    blob.clear();
    Exiv2::ExifParser::encode(blob, order, exif);
    return !blob.empty();
  } catch (...) {
    blob.clear();
    return false;
  }
}

// resize + memcpy rather than insert: g++ 12 sees phantom overflows in the latter.
JpegMarker MakeMarker(int code, const void *id, std::size_t idSize, const void *data,
                      std::size_t size) {
  JpegMarker m;
  m.code = code;
  m.bytes.resize(idSize + size);
  std::memcpy(m.bytes.data(), id, idSize);
  // An empty source may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (size)
    std::memcpy(m.bytes.data() + idSize, data, size);
  return m;
}

JpegMarker ExifMarker(const Exiv2::Blob &blob) {
  // Two zeros end the identifier: the reader matches the first five bytes but skips six to reach
  // the TIFF header.
  static constexpr uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  return MakeMarker(0xE1, kHeader, 6, blob.data(), blob.size());
}

} // namespace

MetadataMarkers BuildMarkers(const Metadata &metadata) {
  MetadataMarkers out;
  const Metadata::Data &data = metadata.data();
  constexpr std::size_t kMaxTiff = kMaxMarkerPayload - 6;
  if (!data.exif.empty()) {
    const std::vector<uint8_t> thumb = metadata.thumbnail();
    Exiv2::Blob full, bare;
    bool bareOk = false;
    if (!thumb.empty()) {
      // The size without the thumbnail, measured: the library itself starts dropping large
      // items once the block is too big, so with-thumbnail results cannot be trusted alone.
      try {
        Exiv2::ExifData copy = data.exif;
        // Erased from the copy only; the caller's metadata keeps its thumbnail.
        Exiv2::ExifThumb(copy).erase();
        bareOk = EncodeExif(copy, data.byteOrder, bare);
      } catch (...) {
        bareOk = false;
      }
    }
    // IFD1 costs its entries (about 6 x 12 bytes and a link) besides the JPEG bytes.
    const bool thumbFits = !thumb.empty() && bareOk && bare.size() + thumb.size() + 128 <= kMaxTiff;
    // With a limit of 65527, a bare block of 20000 and a thumbnail of 45000 give 65128 with the
    // allowance, so the full block is tried; a thumbnail of 46000 gives 66128 and goes straight to
    // the bare one.
    if (thumb.empty() || thumbFits) {
      // The sum above is an estimate, so the real encoding is measured again before it is used.
      if (EncodeExif(data.exif, data.byteOrder, full) && full.size() <= kMaxTiff) {
        out.markers.markers.push_back(ExifMarker(full));
      } else if (bareOk && bare.size() <= kMaxTiff) {
        out.thumbnailDropped = true;
        out.markers.markers.push_back(ExifMarker(bare));
      } else {
        // Reached only without a thumbnail, since thumbFits already proves that the bare block
        // encodes and fits.
        out.exifOmitted = true;
      }
    } else if (bareOk && bare.size() <= kMaxTiff) {
      out.thumbnailDropped = true;
      out.markers.markers.push_back(ExifMarker(bare));
    } else {
      out.thumbnailDropped = !thumb.empty();
      out.exifOmitted = true;
    }
  }
  if (metadata.hasXmp()) {
    const std::string &packet = metadata.xmpPacket();
    // The identifier takes 29 bytes with its zero, so the largest packet makes 65531 of the 65533
    // allowed.
    if (packet.size() <= kMaxXmpPacket) {
      out.markers.markers.push_back(
          MakeMarker(0xE1, kXmpId, kXmpIdSize, packet.data(), packet.size()));
      // The parts follow their packet and are written only with it, because the packet is what
      // names them.
      for (const std::string &part : metadata.xmpExtension()) {
        if (kXmpExtensionIdSize + part.size() <= kMaxMarkerPayload)
          out.markers.markers.push_back(
              MakeMarker(0xE1, kXmpExtensionId, kXmpExtensionIdSize, part.data(), part.size()));
      }
    } else {
      out.xmpOmitted = true;
    }
  }
  if (!data.iptc.empty()) {
    try {
      // Starting from no existing resources, the block holds the IPTC resource alone.
      Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, data.iptc);
      // IPTC is not split over segments: after the 14-byte identifier, 65519 bytes remain for it.
      if (irb.pData_ && irb.size_ > 0 &&
          kPhotoshopIdSize + static_cast<std::size_t>(irb.size_) <= kMaxMarkerPayload) {
        out.markers.markers.push_back(MakeMarker(0xED, kPhotoshopId, kPhotoshopIdSize, irb.pData_,
                                                 static_cast<std::size_t>(irb.size_)));
      } else {
        out.iptcOmitted = true;
      }
    } catch (...) {
      out.iptcOmitted = true;
    }
  }
  out.markers.iccProfile = metadata.iccProfile();
  return out;
}

} // namespace quorvix::imaging
