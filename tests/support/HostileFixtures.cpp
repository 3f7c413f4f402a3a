/*
 * Writes test files that strain an image reader, and measures how far resident memory peaks while
 * they are read. Small writers append JPEG segments or TIFF fields to a byte vector, and the bomb
 * and EXIF builders chain them in file order, because nothing is patched afterwards. Other helpers
 * take a finished JPEG, walk its segments to the scan and cut or overwrite a part.
 * MakeHostileFolder puts the results on disk and pairs each "*.jpg" name with the verdict a
 * listing should reach. PeakRss stands apart: it resets the kernel's peak counter when constructed
 * and reports the growth since.
 */
#include "support/HostileFixtures.h"

#include "support/CameraFixtures.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"

#include <QColorSpace>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace quorvix::testing {
namespace fs = std::filesystem;

namespace {

// Big-endian, the byte order of JPEG segment fields; the TIFF helpers further down have their own
// order.
void Put16(std::vector<uint8_t> &out, unsigned v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// The length field counts its own two bytes but not the marker, so a 65-byte payload is written
// with length 67. Sixteen bits therefore leave room for at most 65533 payload bytes.
void Segment(std::vector<uint8_t> &out, uint8_t code, const std::vector<uint8_t> &payload) {
  out.push_back(0xFF);
  out.push_back(code);
  Put16(out, unsigned(payload.size() + 2));
  out.insert(out.end(), payload.begin(), payload.end());
}

// Entropy-coded bits, most significant first, with 0xFF stuffing; the last byte is padded
// with ones.
class BitWriter {
public:
  // Keeps a reference to the vector that also receives the segments, so nothing else may be
  // appended to it between the first Put and Finish.
  explicit BitWriter(std::vector<uint8_t> &out) : out_(out) {}
  // Writes the low `count` bits of `bits`, highest first; a count of 0 writes nothing.
  void Put(uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) {
      acc_ = uint8_t((acc_ << 1) | ((bits >> i) & 1));
      if (++n_ == 8)
        Flush();
    }
  }
  // Must be called at the end of each scan, since no destructor writes out a partial byte. After
  // the bits 000 it adds five ones and emits 0x1F; on a byte boundary it adds nothing.
  void Finish() {
    while (n_ != 0)
      Put(1, 1);
  }

private:
  void Flush() {
    out_.push_back(acc_);
    // Without the extra zero a decoder would take 0xFF and the byte after it for a marker.
    if (acc_ == 0xFF)
      out_.push_back(0x00);
    acc_ = 0;
    n_ = 0;
  }
  std::vector<uint8_t> &out_;
  uint8_t acc_ = 0;
  int n_ = 0;
};

// DQT id 0, all ones.
void FlatQuantTable(std::vector<uint8_t> &out) {
  // One byte for precision and table id, then 64 divisors of 1.
  std::vector<uint8_t> q(65, 1);
  q[0] = 0x00; // 8-bit precision, table 0
  Segment(out, 0xDB, q);
}

// DHT: table `cls` (0 DC, 1 AC) id 0 with `count` codes of length `length`, symbols given.
void HuffTable(std::vector<uint8_t> &out, int cls, int length, const std::vector<uint8_t> &syms) {
  std::vector<uint8_t> t{uint8_t(cls << 4)};
  // DHT lists how many codes each length from 1 to 16 has. With one length in use, the codes run
  // 0, 1, 2 and so on in the order of `syms`, which the bomb builders rely on when they write
  // codes directly.
  for (int len = 1; len <= 16; ++len)
    t.push_back(len == length ? uint8_t(syms.size()) : 0);
  t.insert(t.end(), syms.begin(), syms.end());
  Segment(out, 0xC4, t);
}

// Height precedes width in a frame header. `lumaSampling` holds the horizontal and vertical
// factors in its two nibbles: 0x22 against 0x11 for chroma gives 4:2:0, and 0x11 gives 4:4:4. The
// three components share quantisation table 0.
void Frame(std::vector<uint8_t> &out, uint8_t sof, int width, int height, uint8_t lumaSampling) {
  std::vector<uint8_t> f{8};
  Put16(f, unsigned(height));
  Put16(f, unsigned(width));
  f.push_back(3);
  for (uint8_t id = 1; id <= 3; ++id) {
    f.push_back(id);
    f.push_back(id == 1 ? lumaSampling : 0x11);
    f.push_back(0);
  }
  Segment(out, sof, f);
}

// `ss` and `se` are the first and last coefficient of the band. Each component uses DC and AC
// table 0, and the closing zero means full precision, without successive approximation.
void Scan(std::vector<uint8_t> &out, const std::vector<uint8_t> &components, int ss, int se) {
  std::vector<uint8_t> s{uint8_t(components.size())};
  for (uint8_t id : components) {
    s.push_back(id);
    s.push_back(0x00);
  }
  s.push_back(uint8_t(ss));
  s.push_back(uint8_t(se));
  s.push_back(0);
  Segment(out, 0xDA, s);
}

std::vector<uint8_t> Soi() {
  return {0xFF, 0xD8};
}

void Eoi(std::vector<uint8_t> &out) {
  out.push_back(0xFF);
  out.push_back(0xD9);
}

// Little-endian TIFF pieces.
void Le16(std::vector<uint8_t> &out, unsigned v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Le32(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(uint8_t(v >> (8 * i)));
}
// A directory entry takes 12 bytes. `value` is written as 32 bits whatever the type, which in
// little-endian order puts a SHORT in the first two bytes, where readers look for it.
void Entry(std::vector<uint8_t> &out, unsigned tag, unsigned type, uint32_t count, uint32_t value) {
  Le16(out, tag);
  Le16(out, type);
  Le32(out, count);
  Le32(out, value);
}
// TIFF offsets count from "II", six bytes into the payload. An `ifd0` of 8 thus means the
// directory follows this header at once.
std::vector<uint8_t> ExifHeader(uint32_t ifd0) {
  std::vector<uint8_t> p{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0x00};
  Le32(p, ifd0);
  return p;
}

std::vector<uint8_t> JpegWithMarker(int code, const std::vector<uint8_t> &payload) {
  JpegOptions o;
  o.markers.push_back({code, payload});
  return EncodeJpeg(64, 48, o);
}

} // namespace

// Hops from segment to segment by their length fields, starting behind the two SOI bytes. An SOS
// marker at 600 with length 12 gives 600 + 2 + 12 = 614. A byte other than 0xFF where a marker is
// due ends the walk with 0.
std::size_t EntropyStart(const std::vector<uint8_t> &jpeg) {
  std::size_t i = 2;
  while (i + 4 <= jpeg.size()) {
    if (jpeg[i] != 0xFF)
      return 0;
    const uint8_t code = jpeg[i + 1];
    const std::size_t length = (std::size_t(jpeg[i + 2]) << 8) | jpeg[i + 3];
    if (code == 0xDA)
      return i + 2 + length;
    i += 2 + length;
  }
  return 0;
}

std::vector<uint8_t> HeaderOnly(const std::vector<uint8_t> &jpeg) {
  std::size_t i = 2;
  while (i + 4 <= jpeg.size() && jpeg[i + 1] != 0xDA)
    i += 2 + ((std::size_t(jpeg[i + 2]) << 8) | jpeg[i + 3]);
  // The last hop can pass the end when a length field is too large, so the cut is clamped to the
  // file size.
  return std::vector<uint8_t>(jpeg.begin(),
                              jpeg.begin() + std::ptrdiff_t(std::min(i, jpeg.size())));
}

// For input without a scan the start is 0, and the result is just the two EOI bytes.
std::vector<uint8_t> ScanHeaderOnly(const std::vector<uint8_t> &jpeg) {
  const std::size_t start = EntropyStart(jpeg);
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(start));
  Eoi(out);
  return out;
}

// Expects a JPEG with a scan that ends in EOI, whose two bytes are left out of the count. With 900
// bytes of data from offset 600, bytes 900 to 1199 are replaced. The same seed repeats the same
// noise.
std::vector<uint8_t> CorruptEntropy(std::vector<uint8_t> jpeg, unsigned seed) {
  const std::size_t start = EntropyStart(jpeg);
  const std::size_t data = jpeg.size() - 2 - start;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 0xFE);
  for (std::size_t i = start + data / 3; i < start + 2 * data / 3; ++i)
    jpeg[i] = uint8_t(byte(rng));
  return jpeg;
}

// Acts only on an APP0 that directly follows SOI; other input comes back unchanged.
std::vector<uint8_t> ZeroApp0Length(std::vector<uint8_t> jpeg) {
  if (jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0)
    jpeg[4] = jpeg[5] = 0;
  return jpeg;
}

std::vector<uint8_t> MarkYcck(std::vector<uint8_t> jpeg) {
  // APP14 "Adobe": version(2) flags0(2) flags1(2) transform(1).
  for (std::size_t i = 2; i + 16 < jpeg.size(); ++i) {
    // The loop bound keeps i + 15, the transform byte, inside the file.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xEE && std::memcmp(&jpeg[i + 4], "Adobe", 5) == 0) {
      // The transform byte sits behind the marker and length (4), the name (5) and three two-byte
      // fields (6). Only this label changes; the coded samples stay as they were.
      jpeg[i + 4 + 11] = 2;
      return jpeg;
    }
  }
  return jpeg;
}

std::vector<uint8_t> PngBytes() {
  return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
          0,    0,   1,   0,   0,    0,    1,    8,    2, 0, 0, 0,  0x90, 0x77, 0x53, 0xDE};
}

std::vector<uint8_t> FlatBomb(int width, int height) {
  std::vector<uint8_t> out = Soi();
  FlatQuantTable(out);
  Frame(out, 0xC0, width, height, 0x22);
  HuffTable(out, 0, 1, {0x00}); // DC difference 0: the code "0"
  HuffTable(out, 1, 1, {0x00}); // end of block: the code "0"
  Scan(out, {1, 2, 3}, 0, 63);
  // Six blocks an MCU of 16 x 16, two zero bits each.
  const std::size_t mcus = std::size_t((width + 15) / 16) * std::size_t((height + 15) / 16);
  // For 20000 x 15000 there are 1250 * 938 = 1172500 MCUs, hence 14070000 bits or 1758750 bytes.
  // All of them are zero, so no 0xFF needs stuffing and BitWriter can be bypassed.
  out.insert(out.end(), (mcus * 12 + 7) / 8, 0x00);
  Eoi(out);
  return out;
}

// The DC scan has to come first, because a progressive decoder expects it before the AC scans of a
// component.
std::vector<uint8_t> ScanBomb(int width, int height, int scans) {
  std::vector<uint8_t> out = Soi();
  FlatQuantTable(out);
  Frame(out, 0xC2, width, height, 0x11);
  HuffTable(out, 0, 1, {0x00});
  // End-of-band runs EOB0 ... EOB14, four bits each.
  std::vector<uint8_t> eob;
  // The run category stands in the high nibble and the low nibble is 0. Category 15 would mean
  // sixteen zero coefficients instead of a band end, so the list stops at 14.
  for (int r = 0; r <= 14; ++r)
    eob.push_back(uint8_t(r << 4));
  // Fifteen codes of four bits make the code for EOBr equal to r, and leave 1111, which JPEG
  // reserves, unused.
  HuffTable(out, 1, 4, eob);

  // Blocks of one component; with equal sampling the three components have the same number. 4000 x
  // 4000 gives 500 * 500 = 250000.
  const std::size_t blocks = std::size_t((width + 7) / 8) * std::size_t((height + 7) / 8);
  Scan(out, {1, 2, 3}, 0, 0);
  {
    BitWriter bits(out);
    for (std::size_t b = 0; b < blocks * 3; ++b)
      bits.Put(0, 1);
    bits.Finish();
  }
  for (int s = 1; s < scans; ++s) {
    // AC scans may hold a single component only. The ids go round as 2, 3, 1 for s = 1, 2, 3.
    Scan(out, {uint8_t(1 + s % 3)}, 1, 63);
    // A fresh writer for each scan, since the entropy data behind a scan header starts on a byte
    // boundary.
    BitWriter bits(out);
    std::size_t left = blocks;
    while (left > 0) {
      // 32767 is the longest run category 14 can express: 16384 plus 14 extra bits of value 16383.
      const std::size_t run = std::min<std::size_t>(left, 32767);
      int r = 0;
      // Finds the largest r with 2^r <= run. Of 250000 blocks, seven full runs leave 20631, which
      // gives r = 14 and the extra value 20631 - 16384 = 4247.
      while ((std::size_t(2) << r) <= run)
        ++r;
      bits.Put(uint32_t(r), 4);
      // A run of one block is category 0 and has no extra bits.
      if (r > 0)
        bits.Put(uint32_t(run - (std::size_t(1) << r)), r);
      left -= run;
    }
    bits.Finish();
  }
  Eoi(out);
  return out;
}

std::vector<uint8_t> HugeThumbnailJpeg(int width, int height, int thumbSide) {
  JpegOptions thumb;
  thumb.progressive = true;
  thumb.subsample420 = false;
  std::vector<uint8_t> thumbnail = EncodeJpeg(64, 64, thumb);
  // Must happen before the thumbnail is wrapped in EXIF. Only the claimed size changes; the scans
  // still hold the data of a 64 x 64 picture.
  SetFrameSize(thumbnail, thumbSide, thumbSide);
  JpegOptions picture;
  picture.subsample420 = false;
  picture.markers.push_back({0xE1, CameraExifPayload(thumbnail, 1, false)});
  return EncodeJpeg(width, height, picture);
}

std::vector<uint8_t> ExifBrokenIfdOffset() {
  std::vector<uint8_t> p = ExifHeader(0xFFFFFF00u);
  p.insert(p.end(), 16, 0);
  return p;
}

std::vector<uint8_t> ExifIfdLoop() {
  std::vector<uint8_t> p = ExifHeader(8);
  Le16(p, 2);
  Entry(p, 0x0112, 3, 1, 1); // Orientation
  Entry(p, 0x8769, 4, 1, 8); // the Exif IFD is IFD0 itself
  Le32(p, 8);                // and IFD1 is IFD0 again
  return p;
}

std::vector<uint8_t> ExifHugeCount() {
  std::vector<uint8_t> p = ExifHeader(8);
  Le16(p, 2);
  // Offset 38 is where the string lands: 8 header bytes, 2 for the count, 24 for two entries and 4
  // for the next-IFD field. The short real string there makes the count, not the offset, the
  // broken part.
  Entry(p, 0x010F, 2, 0x7FFFFFFFu, 38); // Make, 2^31 - 1 bytes at offset 38
  Entry(p, 0x0112, 3, 1, 1);
  Le32(p, 0);
  const char make[] = "HostileCam";
  p.insert(p.end(), make, make + sizeof make);
  return p;
}

std::vector<uint8_t> ExifHugeEntryCount() {
  std::vector<uint8_t> p = ExifHeader(8);
  // A single entry follows, so a reader that believes the count runs off the payload after it.
  Le16(p, 0xFFFF);
  Entry(p, 0x0112, 3, 1, 1);
  Le32(p, 0);
  return p;
}

// Builds the directory in one pass and gathers long values in `data`, which is appended last. That
// works because the directory's size, and so the start of the data, is known from the number of
// entries.
std::vector<uint8_t> RawExifApp1(const std::vector<RawIfdEntry> &entries, bool bigEndian) {
  const auto put = [bigEndian](std::vector<uint8_t> &out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(uint8_t(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
  };
  // Bytes per word: a rational has two words of 4, and the signed types match their unsigned ones.
  // Types not named here count as single bytes.
  const auto width = [](unsigned type) {
    return type == 3 || type == 8 ? 2 : type == 4 || type == 5 || type == 9 || type == 10 ? 4 : 1;
  };
  std::vector<uint8_t> p{'E', 'x', 'i', 'f', 0, 0};
  p.push_back(bigEndian ? 'M' : 'I');
  p.push_back(bigEndian ? 'M' : 'I');
  put(p, 42, 2);
  put(p, 8, 4);
  put(p, uint32_t(entries.size()), 2);
  std::vector<uint8_t> data; // the values that do not fit their entries
  // Counted from the byte-order mark, not from the payload start; two entries give 8 + 2 + 24 + 4
  // = 38.
  const uint32_t dataAt = uint32_t(8 + 2 + 12 * entries.size() + 4);
  for (const RawIfdEntry &e : entries) {
    put(p, e.tag, 2);
    put(p, e.type, 2);
    put(p, e.count, 4);
    std::vector<uint8_t> value;
    for (uint32_t w : e.words)
      put(value, w, width(e.type));
    // `field` goes out untouched, even if it contradicts `count` or points outside the payload.
    if (e.words.empty()) {
      put(p, e.field, 4);
    } else if (value.size() <= 4) {
      // Short values are left-justified in the field in both byte orders, with zeros behind them.
      value.resize(4, 0);
      p.insert(p.end(), value.begin(), value.end());
    } else {
      // Values are packed without alignment, so an offset may be odd after a value of odd length.
      put(p, dataAt + uint32_t(data.size()), 4);
      data.insert(data.end(), value.begin(), value.end());
    }
  }
  put(p, 0, 4); // no IFD1
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

std::vector<uint8_t> ExifFullSize() {
  // 65535, the largest segment length, less the two bytes of the length field itself.
  constexpr std::size_t kPayload = 65533;
  std::vector<uint8_t> p = ExifHeader(8);
  // IFD0 at 8: two entries, next 0; then the strings.
  const uint32_t makeAt = 8 + 2 + 2 * 12 + 4;
  const char make[] = "HostileCam";
  const uint32_t descAt = makeAt + sizeof make;
  // Takes up what remains: Make starts at 38 and has 11 bytes, the description starts at 49, and
  // 65533 - 6 - 49 = 65478 bytes are left, closing NUL included.
  const uint32_t descCount = uint32_t(kPayload - 6 - descAt);
  Le16(p, 2);
  // Entries go in ascending tag order, although the Make string is stored before this one.
  Entry(p, 0x010E, 2, descCount, descAt); // ImageDescription
  Entry(p, 0x010F, 2, sizeof make, makeAt);
  Le32(p, 0);
  p.insert(p.end(), make, make + sizeof make);
  for (uint32_t i = 0; i + 1 < descCount; ++i)
    p.push_back(uint8_t('a' + i % 26));
  p.push_back(0);
  return p;
}

std::vector<HostileEntry> MakeHostileFolder(const fs::path &folder) {
  using V = HostileVerdict;
  std::vector<HostileEntry> entries;
  // Writes the file and records its verdict together, so that the two cannot drift apart. Cases
  // that are not plain files push their entry by hand.
  const auto add = [&](const std::string &name, const std::string &what, V verdict,
                       const std::vector<uint8_t> &bytes) {
    WriteFile(folder / name, bytes);
    entries.push_back({name, what, verdict, false});
  };
  const auto cut = [](std::vector<uint8_t> b, double f) {
    b.resize(std::size_t(double(b.size()) * f));
    return b;
  };

  const std::vector<uint8_t> photo = EncodeJpeg(384, 256);
  add("cut10.jpg", "cut at 10 %", V::ListedIncomplete, cut(photo, 0.10));
  add("cut50.jpg", "cut at 50 %", V::ListedIncomplete, cut(photo, 0.50));
  add("cut99.jpg", "cut at 99 %", V::ListedIncomplete, cut(photo, 0.99));
  // Only the two EOI bytes are dropped; the scan itself is complete.
  add("no-eoi.jpg", "all rows, no end marker", V::Listed,
      std::vector<uint8_t>(photo.begin(), photo.end() - 2));
  add("noise.jpg", "corrupt entropy data", V::ListedDamaged, CorruptEntropy(photo, 7));
  add("header.jpg", "tables and frame, no scan", V::Skipped, HeaderOnly(photo));
  add("scanhead.jpg", "scan header without data", V::ListedIncomplete, ScanHeaderOnly(photo));
  add("zero.jpg", "zero bytes", V::Skipped, {});
  add("app0-empty.jpg", "JFIF segment of length 0", V::Either, ZeroApp0Length(photo));
  {
    std::vector<uint8_t> b = EncodeJpeg(16, 16);
    SetFrameSize(b, 65500, 65500);
    add("huge-sof.jpg", "frame claims 65500 x 65500", V::Skipped, b);
  }
  add("one.jpg", "1 x 1", V::Listed, EncodeJpeg(1, 1));
  add("strip.jpg", "1 x 20000", V::Listed, EncodeJpeg(1, 20000));
  JpegOptions o;
  o.components = 1;
  add("gray.jpg", "grayscale", V::Skipped, EncodeJpeg(48, 32, o));
  o.components = 4;
  const std::vector<uint8_t> cmyk = EncodeJpeg(48, 32, o);
  add("cmyk.jpg", "CMYK", V::Skipped, cmyk);
  add("ycck.jpg", "YCCK", V::Skipped, MarkYcck(cmyk));
  // Reset so that the component count of the earlier cases does not carry over.
  o = {};
  o.progressive = true;
  add("progressive.jpg", "progressive", V::Listed, EncodeJpeg(200, 150, o));
  o = {};
  o.arithmetic = true;
  add("arith.jpg", "arithmetic-coded", V::Listed, EncodeJpeg(200, 150, o));
  add("png.jpg", "a PNG named .jpg", V::Skipped, PngBytes());
  fs::create_directory(folder / "x.jpg");
  entries.push_back({"x.jpg", "a folder", V::Skipped, false});
  add("照片 第一张.jpg", "Chinese characters and spaces", V::Listed, EncodeJpeg(120, 90));
  add("  lead and trail  .jpg", "spaces around the name", V::Listed, EncodeJpeg(40, 30));
  add("UPPER.JPG", "upper-case extension", V::Listed, EncodeJpeg(40, 30));
  // A relative link target is resolved from the link's own directory, so `folder` should be an
  // absolute path.
  fs::create_symlink(folder / "UPPER.JPG", folder / "link.jpg");
  entries.push_back({"link.jpg", "symbolic link to a JPEG", V::Listed, false});
  fs::create_symlink(folder / "nowhere.jpg", folder / "dangling.jpg");
  entries.push_back({"dangling.jpg", "dangling symbolic link", V::Skipped, false});
  add("locked.jpg", "no read permission", V::Skipped, EncodeJpeg(40, 30));
  // Rights are taken away only after the file is written. The next line relies on add() having
  // just pushed this entry last.
  fs::permissions(folder / "locked.jpg", fs::perms::none);
  entries.back().onlyWithoutRoot = true;

  add("exif-offset.jpg", "EXIF with a broken IFD offset", V::Listed,
      JpegWithMarker(0xE1, ExifBrokenIfdOffset()));
  add("exif-loop.jpg", "EXIF with an IFD loop", V::Listed, JpegWithMarker(0xE1, ExifIfdLoop()));
  add("exif-count.jpg", "EXIF with a huge count", V::Listed, JpegWithMarker(0xE1, ExifHugeCount()));
  add("exif-entries.jpg", "EXIF with a huge entry count", V::Listed,
      JpegWithMarker(0xE1, ExifHugeEntryCount()));
  add("app1-64k.jpg", "a 64 KB APP1", V::Listed, JpegWithMarker(0xE1, ExifFullSize()));
  {
    JpegOptions icc;
    const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    icc.iccProfile.assign(profile.begin(), profile.end());
    add("icc.jpg", "an ICC profile", V::Listed, EncodeJpeg(96, 64, icc));
  }
  add("xmp.jpg", "XMP", V::Listed, JpegWithMarker(0xE1, MakeXmpApp1()));
  add("bomb.jpg", "decompression bomb 20000 x 15000", V::Skipped, FlatBomb(20000, 15000));
  add("scans.jpg", "scan bomb, 3000 scans", V::Skipped, ScanBomb(4000, 4000, 3000));

  // Not candidates at all.
  WriteFile(folder / "photo.jpeg", EncodeJpeg(16, 16));
  WriteFile(folder / "photo.jpg.bak", EncodeJpeg(16, 16));
  return entries;
}

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// stol skips the blanks after the label and stops before the unit, so the result is in kB.
long PeakRss::CurrentPeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

PeakRss::PeakRss() {
  // Memory freed earlier but still resident would be reused unseen: hand it back first.
  ::malloc_trim(0);
  // The temporary stream is flushed and closed at the end of this statement, so the reset is done
  // before the baseline is read. The counter belongs to the process: a second PeakRss made
  // meanwhile resets it for this one too.
  std::ofstream("/proc/self/clear_refs") << "5";
  startKb_ = CurrentPeakKb();
}

long PeakRss::growthKb() const {
  const long now = CurrentPeakKb();
  // An unreadable value at either end gives -1, not a misleading difference.
  return now < 0 || startKb_ < 0 ? -1 : now - startKb_;
}

} // namespace quorvix::testing
