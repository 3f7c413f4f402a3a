#pragma once
// The metadata of a JPEG file: EXIF items, the XMP packet, the IPTC data and the ICC profile.
//
// Reading walks the file's segments itself and hands each block to its own parser, so one
// unreadable block (a bad ICC chunk, a broken TIFF header, an empty APP1, ...) loses only that
// block; the picture and the other blocks stay usable. No exception leaves this layer.
//
// Threads: call InitializeMetadata() once at start-up, before any worker thread exists. After
// that a Metadata value belongs to one thread at a time; it may be copied or moved and handed
// to another thread (copies share nothing).

#include "imaging/JpegMarkers.h"
#include "imaging/Orientation.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix::imaging {

// Prepares the metadata library (its XMP toolkit is not thread-safe to set up). Idempotent
// and guarded (concurrent first calls wait for one set-up); call it at start-up anyway, before
// worker threads exist, so that no other code touches the toolkit first. Returns false when the XMP
// toolkit could not be set up (reading never needs it: packets are checked as XML only).
bool InitializeMetadata();

// TIFF field types (the numbers are the TIFF/EXIF type ids).
enum class ExifType : uint16_t {
  Byte = 1,
  Ascii = 2,
  Short = 3,
  Long = 4,
  Rational = 5,
  SByte = 6,
  Undefined = 7,
  SShort = 8,
  SLong = 9,
  SRational = 10,
  Float = 11,
  Double = 12,
};

// The IFD an item lives in, by its group name: "Image" (IFD0), "Photo" (the Exif IFD),
// "GPSInfo", "Iop" (interoperability), "Thumbnail" (IFD1), maker-note groups, ...
inline constexpr std::string_view kIfd0 = "Image";
inline constexpr std::string_view kExifIfd = "Photo";
inline constexpr std::string_view kThumbnailIfd = "Thumbnail";

struct ExifItem {
  uint16_t tag = 0;
  std::string group;     // see above
  std::string key;       // "Exif.<group>.<name>", e.g. "Exif.Photo.PixelXDimension"
  uint16_t type = 0;     // TIFF type id (ExifType), or the library's own id for other types
  std::size_t count = 0; // components; for ASCII the bytes including the terminating zero
  std::string value;     // the value as text ("1920", "300/1", "Quorvix 3.4", "1 2 3")
};

// Which blocks of a file were present but could not be read (and were left out).
enum MetadataBlock : unsigned {
  kBlockNone = 0,
  kBlockExif = 1u << 0,
  kBlockXmp = 1u << 1,
  kBlockIptc = 1u << 2,
  kBlockIcc = 1u << 3,
};

struct MetadataMarkers;

class Metadata {
public:
  Metadata();
  ~Metadata();
  Metadata(const Metadata &other);
  Metadata &operator=(const Metadata &other);
  Metadata(Metadata &&other) noexcept;
  Metadata &operator=(Metadata &&other) noexcept;

  bool hasExif() const;
  bool hasXmp() const { return !xmpPacket_.empty(); }
  bool hasIptc() const;
  bool hasIcc() const { return !iccProfile_.empty(); }
  bool empty() const { return !hasExif() && !hasXmp() && !hasIptc() && !hasIcc(); }

  // Blocks that were present in the file but unreadable (MetadataBlock bits).
  unsigned unreadableBlocks() const { return unreadable_; }

  // All EXIF items in their order (the thumbnail's IFD1 items included).
  std::vector<ExifItem> exifItems() const;
  std::optional<ExifItem> findExif(uint16_t tag, std::string_view group = kIfd0) const;

  // Sets one item to `value` (text as listed by exifItems, e.g. "1920", "300/1", "1 2 3") in
  // type `type`, replacing an existing item of that tag and group in place, or adding it.
  // ASCII values get their terminating zero ("Quorvix 3.4" has count 12). False (and nothing
  // changed) when the value does not parse in that type or tag/group are unknown.
  bool setExif(uint16_t tag, std::string_view group, ExifType type, std::string_view value);
  // As setExif, in the type the existing item has (e.g. PixelXDimension as SHORT or LONG);
  // false when there is no such item or the value does not fit its type.
  bool setExifKeepType(uint16_t tag, std::string_view group, std::string_view value);
  // Removes every item of that tag and group; false when there was none.
  bool eraseExif(uint16_t tag, std::string_view group = kIfd0);
  // Removes every item whose type is not a TIFF field type (1 to 13): entries a broken writer
  // left (type 0, 20480, ...) that no reader can take. Returns how many went.
  std::size_t eraseExifOfUnknownType();

  // The embedded EXIF thumbnail (a JPEG), empty when there is none.
  std::vector<uint8_t> thumbnail() const;
  // Sets the embedded thumbnail from JPEG bytes: IFD1 with JPEGInterchangeFormat and its
  // resolution (XResolution, YResolution of `dpi`, ResolutionUnit inches), which readers
  // expect of IFD1. False on failure (or a dpi that is not positive), leaving the items
  // unchanged.
  bool setThumbnail(const std::vector<uint8_t> &jpegBytes, double dpi = 72);
  void eraseThumbnail();

  // IFD0's Orientation (SHORT or LONG), read as the header probe reads it: Normal when there
  // is none or its value is not 1 to 8.
  Orientation orientation() const;

  // XResolution and YResolution (RATIONAL) of IFD0 and ResolutionUnit 2 (inches).
  bool setResolution(double dpiX, double dpiY);

  // The XMP packet as stored in the file (UTF-8 XML, well-formed but not otherwise judged; the
  // zero bytes some writers pad it with left off), empty when none.
  const std::string &xmpPacket() const { return xmpPacket_; }
  void setXmpPacket(std::string packet) { xmpPacket_ = std::move(packet); }
  void clearXmp() {
    xmpPacket_.clear();
    xmpExtension_.clear();
  }
  // The parts of the packet's extension (what did not fit its segment), each as its segment
  // holds it after the identifier: digest, lengths and part. Kept byte for byte, in file order,
  // only beside a packet that is kept.
  const std::vector<std::string> &xmpExtension() const { return xmpExtension_; }

  // IPTC datasets as "Iptc.<record>.<name>" = value text, in their order.
  std::vector<std::pair<std::string, std::string>> iptcItems() const;
  void clearIptc();

  const std::vector<uint8_t> &iccProfile() const { return iccProfile_; }
  void setIccProfile(std::vector<uint8_t> profile) { iccProfile_ = std::move(profile); }

  struct Data; // the library's containers; defined in MetadataStore.h

private:
  friend class MetadataReader; // fills a value from a file's segments
  friend MetadataMarkers BuildMarkers(const Metadata &metadata);

  Data &data();             // created on first use (a moved-from value has none)
  const Data &data() const; // an empty one when there is none

  std::unique_ptr<Data> data_;
  std::string xmpPacket_;
  std::vector<std::string> xmpExtension_;
  std::vector<uint8_t> iccProfile_;
  unsigned unreadable_ = kBlockNone;
};

// Reads the metadata of a JPEG in memory (the segments between SOI and SOS). Never fails as a
// whole: what cannot be read is left out and flagged in unreadableBlocks(). Not a JPEG: empty.
Metadata ReadMetadata(const uint8_t *bytes, std::size_t size);
inline Metadata ReadMetadata(const std::vector<uint8_t> &bytes) {
  return ReadMetadata(bytes.data(), bytes.size());
}
// Reads the head of a file (up to its first SOS); a HEIF's blocks are read through its codec
// (ReadHeifMetadataFile). A file that cannot be read gives empty.
Metadata ReadMetadataFile(const std::filesystem::path &path);

// A value made of blocks another container holds: EXIF as a TIFF structure (byte-order mark
// first; none when `tiff` is null), an XMP packet and an ICC profile, each judged as the JPEG
// reader judges its own and flagged in unreadableBlocks() when it does not read.
Metadata MetadataFromBlocks(const uint8_t *tiff, std::size_t tiffSize, std::string xmp,
                            std::vector<uint8_t> icc);

// Size limits of the written blocks (payload bytes after the two length bytes).
inline constexpr std::size_t kMaxMarkerPayload = 65533;
inline constexpr std::size_t kMaxXmpPacket = 65502;

struct MetadataMarkers {
  MarkerSet markers;
  bool thumbnailDropped = false; // EXIF was too large with its thumbnail; written without it
  bool exifOmitted = false;      // EXIF too large even without the thumbnail (or unencodable)
  bool xmpOmitted = false;       // packet larger than kMaxXmpPacket
  bool iptcOmitted = false;      // IPTC does not fit one APP13 block
};

// The EXIF encoder itself leaves out single oversized items (unknown ones over 4 kB, known
// ones over 40 kB) when the block would not fit; the rest is written.
// The blocks to write: APP1 "Exif\0\0" + TIFF (source byte order, item order kept), APP1 XMP,
// APP13 "Photoshop 3.0\0" with an IPTC resource, in that order, and the ICC profile bytes
// (split into APP2 chunks by the encoder).
MetadataMarkers BuildMarkers(const Metadata &metadata);

} // namespace quorvix::imaging
