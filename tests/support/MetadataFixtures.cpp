/*
 * Makes metadata payloads for JPEG segments and places them in JPEGs. EXIF, XMP and IPTC content
 * is encoded by Exiv2 or supplied as text, then WithId puts the identifier in front that tells
 * readers what an APP segment holds. The payloads carry no marker or length; those come in when
 * the JPEG is encoded with a list of code and payload pairs. ICC profiles take an extra step,
 * being split into numbered chunks. MoveSegmentAfterFrame works on a finished file instead and
 * reorders its segments.
 */
#include "support/MetadataFixtures.h"

#include "support/Fixtures.h"

#include <exiv2/exiv2.hpp>

#include <cstring>

namespace quorvix::testing {

namespace {

// The identifier's size is passed in because identifiers contain NUL bytes, at which strlen would
// stop.
std::vector<uint8_t> WithId(const char *id, std::size_t idSize, const uint8_t *data,
                            std::size_t size) {
  std::vector<uint8_t> out(idSize + size);
  std::memcpy(out.data(), id, idSize);
  // An empty body may come with a null pointer, which memcpy must not receive even for zero bytes.
  if (size)
    std::memcpy(out.data() + idSize, data, size);
  return out;
}

} // namespace

std::vector<uint8_t> MakeExifApp1(const std::vector<uint8_t> &thumbnail) {
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "Quorvix Optics";
  exif["Exif.Image.Model"] = "Fixture One";
  // The C++ type picks the TIFF type: uint16_t is stored as SHORT and uint32_t as LONG. The two
  // pixel dimensions below differ in this on purpose of their casts, so a reader meets both forms.
  exif["Exif.Image.Orientation"] = uint16_t(6);
  exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
  exif["Exif.Image.Software"] = "Fixture Writer";
  exif["Exif.Photo.PixelXDimension"] = uint16_t(640);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(480);
  exif["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";
  if (!thumbnail.empty())
    Exiv2::ExifThumb(exif).setJpegThumbnail(thumbnail.data(), static_cast<long>(thumbnail.size()));
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
  // Six bytes: the four letters and two NULs.
  return WithId("Exif\0\0", 6, blob.data(), blob.size());
}

// Each entry's text is parsed as its TIFF type, so "300/1" with type 5 becomes a rational. Type 0
// falls back on the type Exiv2 assigns to the key.
std::vector<uint8_t> MakeExifApp1Of(const std::vector<ExifEntry> &entries, bool bigEndian) {
  Exiv2::ExifData exif;
  for (const ExifEntry &e : entries) {
    const Exiv2::ExifKey key(e.key);
    Exiv2::Value::AutoPtr v =
        Exiv2::Value::create(e.type ? static_cast<Exiv2::TypeId>(e.type) : key.defaultTypeId());
    v->read(e.value);
    // add() clones the value, so `v` may free its own copy at the end of the round.
    exif.add(key, v.get());
  }
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian, exif);
  return WithId("Exif\0\0", 6, blob.data(), blob.size());
}

std::vector<uint8_t> MakeXmpApp1() {
  Exiv2::XmpData xmp;
  // The lang prefix is Exiv2's text syntax for one language alternative; it does not become part
  // of the title.
  xmp["Xmp.dc.title"] = "lang=\"x-default\" Quorvix fixture";
  xmp["Xmp.xmp.Rating"] = "4";
  std::string packet;
  Exiv2::XmpParser::encode(packet, xmp);
  static const char kId[] = "http://ns.adobe.com/xap/1.0/";
  // sizeof counts the closing NUL, which belongs to the identifier: 29 bytes in all.
  return WithId(kId, sizeof kId, reinterpret_cast<const uint8_t *>(packet.data()), packet.size());
}

std::string CameraXmpPacket() {
  std::string padding;
  // Twenty lines of 101 bytes, 2020 in total, go between the XMP element and the closing packet
  // instruction, the place where XMP writers leave room for edits.
  for (int line = 0; line < 20; ++line)
    padding += std::string(100, ' ') + "\n";
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\"\n"
         "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
         "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"\n"
         "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
         "    xmlns:aux=\"http://ns.adobe.com/exif/1.0/aux/\"\n"
         "    xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"\n"
         "    xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\"\n"
         "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
         "   xmp:CreatorTool=\"Fixture Camera 1.0\"\n"
         "   xmp:CreateDate=\"2024-05-06T07:08:09\"\n"
         "   xmp:ModifyDate=\"2024-05-06T07:08:09\"\n"
         "   xmp:Rating=\"4\"\n"
         "   tiff:Make=\"Quorvix Optics\"\n"
         "   tiff:Model=\"Fixture One\"\n"
         "   tiff:Orientation=\"6\"\n"
         "   tiff:ImageWidth=\"640\"\n"
         "   tiff:ImageLength=\"480\"\n"
         "   exif:ExposureTime=\"1/125\"\n"
         "   exif:FNumber=\"28/10\"\n"
         "   exif:FocalLength=\"50/1\"\n"
         "   exif:ColorSpace=\"1\"\n"
         "   photoshop:City=\"Hamburg\"\n"
         "   photoshop:Country=\"Germany\"\n"
         "   photoshop:Headline=\"Harbour at dawn\"\n"
         "   photoshop:Credit=\"Quorvix\"\n"
         "   xmpRights:Marked=\"True\"\n"
         "   aux:Lens=\"50mm F2.8\"\n"
         "   aux:SerialNumber=\"123456\">\n"
         "   <dc:creator><rdf:Seq><rdf:li>Ann Example</rdf:li></rdf:Seq></dc:creator>\n"
         "   <dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">\xC2\xA9 2024 Ann "
         "Example</rdf:li></rdf:Alt></dc:rights>\n"
         "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Boats in the "
         "harbour</rdf:li></rdf:Alt></dc:description>\n"
         "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Dawn</rdf:li></rdf:Alt></dc:title>\n"
         "   <dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>boats</rdf:li></rdf:Bag>"
         "</dc:subject>\n"
         "   <exif:PixelXDimension>640</exif:PixelXDimension>\n"
         "   <exif:PixelYDimension>480</exif:PixelYDimension>\n"
         "   <tiff:XResolution>72/1</tiff:XResolution>\n"
         "   <tiff:YResolution>72/1</tiff:YResolution>\n"
         "   <tiff:ResolutionUnit>2</tiff:ResolutionUnit>\n"
         "   <xmp:Label>Red</xmp:Label>\n"
         "   <xmp:Label>Red</xmp:Label>\n"
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n" +
         padding + "<?xpacket end=\"w\"?>";
}

std::vector<uint8_t> XmpApp1(const std::string &packet) {
  static const char kId[] = "http://ns.adobe.com/xap/1.0/";
  return WithId(kId, sizeof kId, reinterpret_cast<const uint8_t *>(packet.data()), packet.size());
}

// The body is the digest, the full length, the offset of this part and then the part itself.
// Nothing is checked against the rest, so callers can also build parts that overlap, leave gaps or
// disagree on the length.
std::vector<uint8_t> XmpExtensionApp1(const std::string &digest, uint32_t fullLength,
                                      uint32_t offset, const std::string &part) {
  static const char kId[] = "http://ns.adobe.com/xmp/extension/";
  std::vector<uint8_t> body(digest.begin(), digest.end());
  // Both numbers are big-endian: 65536 is written as 00 01 00 00.
  for (uint32_t v : {fullLength, offset})
    for (int shift = 24; shift >= 0; shift -= 8)
      body.push_back(uint8_t(v >> shift));
  body.insert(body.end(), part.begin(), part.end());
  return WithId(kId, sizeof kId, body.data(), body.size());
}

std::vector<uint8_t> MakeIptcApp13() {
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Caption"] = "A caption";
  // Keywords may repeat. They go in through add(), because assigning by key a second time would
  // overwrite the first one.
  Exiv2::Value::AutoPtr k1 = Exiv2::Value::create(Exiv2::string);
  k1->read("one");
  iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), k1.get());
  Exiv2::Value::AutoPtr k2 = Exiv2::Value::create(Exiv2::string);
  k2->read("two");
  iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), k2.get());
  // A null block of size 0 means there is no earlier Photoshop data to merge with, so the result
  // holds the IPTC resource alone.
  Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
  static const char kId[] = "Photoshop 3.0";
  return WithId(kId, sizeof kId, irb.pData_, static_cast<std::size_t>(irb.size_));
}

// Needs a size of at least 40, as the signature fills bytes 36 to 39. Only the length and that
// signature are real header fields; the rest is a repeatable pattern, for example 40 * 7 + 3 =
// 283, stored as 27 at index 40.
std::vector<uint8_t> MakeIccProfile(std::size_t size) {
  std::vector<uint8_t> p(size);
  for (std::size_t i = 0; i < size; ++i)
    p[i] = static_cast<uint8_t>(i * 7 + 3);
  p[0] = uint8_t(size >> 24);
  p[1] = uint8_t(size >> 16);
  p[2] = uint8_t(size >> 8);
  p[3] = uint8_t(size);
  std::memcpy(p.data() + 36, "acsp", 4);
  return p;
}

std::vector<std::vector<uint8_t>> IccChunks(const std::vector<uint8_t> &profile,
                                            std::size_t chunk) {
  std::vector<std::vector<uint8_t>> out;
  // Rounds up: 150000 bytes in chunks of 65000 give three, the last with 20000. An empty profile
  // gives none, and `chunk` must not be 0.
  const std::size_t count = (profile.size() + chunk - 1) / chunk;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * chunk, n = std::min(chunk, profile.size() - at);
    std::vector<uint8_t> c(14 + n);
    // Twelve bytes take the NUL along with the eleven characters.
    std::memcpy(c.data(), "ICC_PROFILE", 12);
    // Chunk numbers start at 1. Number and total have one byte each, which limits a profile to 255
    // chunks.
    c[12] = static_cast<uint8_t>(i + 1);
    c[13] = static_cast<uint8_t>(count);
    std::memcpy(c.data() + 14, profile.data() + at, n);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<uint8_t> JpegWithRawMarkers(const std::vector<std::pair<int, std::vector<uint8_t>>> &m,
                                        int width, int height) {
  JpegOptions opt;
  opt.markers = m;
  return EncodeJpeg(width, height, opt);
}

// The ICC chunks are queued behind the set's own markers, in ascending chunk order, as APP2
// segments.
std::vector<uint8_t> JpegWithMarkers(const imaging::MarkerSet &set, int width, int height) {
  std::vector<std::pair<int, std::vector<uint8_t>>> raw;
  for (const imaging::JpegMarker &m : set.markers)
    raw.emplace_back(m.code, m.bytes);
  if (!set.iccProfile.empty())
    for (auto &c : IccChunks(set.iccProfile))
      raw.emplace_back(0xE2, std::move(c));
  return JpegWithRawMarkers(raw, width, height);
}

std::vector<uint8_t> MoveSegmentAfterFrame(const std::vector<uint8_t> &jpeg, int code) {
  // Segments from after SOI up to the first SOS; each is FF, code, two length bytes, payload.
  std::size_t moved = 0, movedSize = 0, frameEnd = 0;
  for (std::size_t i = 2; i + 4 <= jpeg.size() && jpeg[i + 1] != 0xDA;) {
    const int c = jpeg[i + 1];
    const std::size_t size = 2 + (std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    // Only the first segment with this code is moved. Its size is at least 2, so a nonzero
    // `movedSize` doubles as the sign that one was found.
    if (c == code && !movedSize) {
      moved = i;
      movedSize = size;
    }
    // Frame headers use C0 to CF except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // conditioning).
    if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC && !frameEnd)
      frameEnd = i + size;
    i += size;
  }
  if (!movedSize || !frameEnd || moved > frameEnd)
    return jpeg;
  // Joins four spans, so the file keeps its size. With a segment at 20 to 60 and the frame ending
  // at 200, the order is 0 to 20, 60 to 200, 20 to 60, then 200 to the end.
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(moved));
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(moved + movedSize),
             jpeg.begin() + std::ptrdiff_t(frameEnd));
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(moved),
             jpeg.begin() + std::ptrdiff_t(moved + movedSize));
  out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(frameEnd), jpeg.end());
  return out;
}

} // namespace quorvix::testing
