#pragma once
// Metadata blocks made in code with Exiv2 (independent of the code under test), and JPEG
// fixtures that carry them.

#include "imaging/JpegMarkers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvix::testing {

// APP1 "Exif\0\0" payload: IFD0 Make, Model, Orientation 6, XResolution 300/1 and Software;
// the Exif IFD with PixelXDimension as SHORT 640 and PixelYDimension as LONG 480 and
// DateTimeOriginal; IFD1 with `thumbnail` as the embedded JPEG (none when empty).
std::vector<uint8_t> MakeExifApp1(const std::vector<uint8_t> &thumbnail);
// One IFD item for MakeExifApp1Of: an Exiv2 key, its value as text, and the TIFF type id (0:
// the key's usual type).
struct ExifEntry {
  std::string key;   // e.g. "Exif.Image.XResolution"
  std::string value; // e.g. "300/1"
  int type = 0;
};
// APP1 "Exif\0\0" payload holding exactly these items, little- or big-endian.
std::vector<uint8_t> MakeExifApp1Of(const std::vector<ExifEntry> &entries, bool bigEndian = false);
// APP1 XMP payload with dc:title "Quorvix fixture" and xmp:Rating 4 (call
// imaging::InitializeMetadata first).
std::vector<uint8_t> MakeXmpApp1();
// An XMP packet as cameras and editors write them, which a strict XMP parser refuses:
// xmp:Label given twice beside 30 other properties (dc:creator, dc:rights, dc:description,
// ...); tiff:Orientation 6 and tiff:ImageWidth/ImageLength 640 x 480 in attribute form;
// exif:PixelXDimension/PixelYDimension 640 x 480, tiff:XResolution/YResolution 72/1 and
// tiff:ResolutionUnit 2 in element form; 2 KB of padding before its trailer.
std::string CameraXmpPacket();
// The APP1 payload carrying `packet` as the file's XMP.
std::vector<uint8_t> XmpApp1(const std::string &packet);
// An APP1 payload of the XMP extension: the identifier, `digest` (32 hex digits), the whole
// extension's length and this part's offset (big-endian), then `part`.
std::vector<uint8_t> XmpExtensionApp1(const std::string &digest, uint32_t fullLength,
                                      uint32_t offset, const std::string &part);
// APP13 "Photoshop 3.0\0" payload with the IPTC caption "A caption" and two keywords.
std::vector<uint8_t> MakeIptcApp13();
// A profile-shaped block of `size` bytes (header with size and "acsp", then a byte ramp).
std::vector<uint8_t> MakeIccProfile(std::size_t size);
// APP2 "ICC_PROFILE\0" payloads carrying `profile` in chunks of at most `chunk` bytes.
std::vector<std::vector<uint8_t>> IccChunks(const std::vector<uint8_t> &profile,
                                            std::size_t chunk = 65519);

// A small photo-like JPEG with the given markers (in order) after its JFIF header and the
// ICC profile as APP2 chunks after them.
std::vector<uint8_t> JpegWithMarkers(const imaging::MarkerSet &set, int width = 32,
                                     int height = 24);
// The same from raw {code, payload} markers.
std::vector<uint8_t> JpegWithRawMarkers(const std::vector<std::pair<int, std::vector<uint8_t>>> &m,
                                        int width = 32, int height = 24);

// `jpeg` with its first segment of marker `code` moved to just after the frame header (SOFn),
// where some writers put their metadata; unchanged when it has no such segment.
std::vector<uint8_t> MoveSegmentAfterFrame(const std::vector<uint8_t> &jpeg, int code);

} // namespace quorvix::testing
