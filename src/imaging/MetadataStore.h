#pragma once
// Private to the metadata files of this module (the value, its reading, its writing): the
// metadata library's containers behind a Metadata value and the identifiers of the blocks
// as they start their segments.

#include "imaging/Metadata.h"

#include <exiv2/exiv2.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvix::imaging {

struct Metadata::Data {
  Exiv2::ExifData exif;
  Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
  Exiv2::IptcData iptc;
};

namespace metadata_blocks {

inline constexpr uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0};
inline constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/"; // followed by a zero byte
inline constexpr std::size_t kXmpIdSize = sizeof(kXmpId);        // including the zero
// The rest of a packet too large for one segment: 32 hex digits of its digest, the whole
// extension's length, this part's offset, then the part.
inline constexpr char kXmpExtensionId[] = "http://ns.adobe.com/xmp/extension/"; // and a zero
inline constexpr std::size_t kXmpExtensionIdSize = sizeof(kXmpExtensionId);
inline constexpr std::size_t kXmpExtensionHeader = 32 + 4 + 4;
inline constexpr char kPhotoshopId[] = "Photoshop 3.0"; // followed by a zero byte
inline constexpr std::size_t kPhotoshopIdSize = sizeof(kPhotoshopId);
inline constexpr char kIccId[] = "ICC_PROFILE"; // followed by a zero byte, sequence number, count
inline constexpr std::size_t kIccIdSize = sizeof(kIccId);

inline bool StartsWith(const uint8_t *p, std::size_t n, const void *id, std::size_t idSize) {
  return n >= idSize && std::memcmp(p, id, idSize) == 0;
}

} // namespace metadata_blocks

} // namespace quorvix::imaging
