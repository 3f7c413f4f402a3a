#include "imaging/JpegProbe.h"

#include "imaging/JpegSegments.h"

#include <algorithm>
#include <cstring>

namespace quorvix::imaging {

namespace {

int Be16(const uint8_t *p) {
  return (p[0] << 8) | p[1];
}

bool IsSof(int m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Frame types libjpeg decodes: baseline, extended, progressive; Huffman or arithmetic.
bool IsSupportedSof(int m) {
  return m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA;
}

// What the first directory (IFD0) of an APP1 "Exif\0\0" block says about the orientation
// and the resolution.
struct ExifHead {
  Orientation orientation = Orientation::Normal;
  float dpiX = 0;
  float dpiY = 0;
};

constexpr float kMaxDpi = 65535; // what a JFIF density can carry, and what the encoder writes

// An EXIF resolution in dots per inch; 0 when it is not one.
float ExifDpi(uint32_t num, uint32_t den, int unit) {
  if (num == 0 || den == 0 || (unit != 2 && unit != 3))
    return 0;
  const double dpi = double(num) / double(den) * (unit == 3 ? 2.54 : 1.0);
  return dpi >= 1 && dpi <= kMaxDpi ? float(dpi) : 0;
}

// Reads the fields of IFD0 it needs, each through a small read (the entries first, then the
// values they point to), so neither the rest of the block nor its thumbnail is read. Values are
// read as the common readers read them: where they are stored (in the entry when the whole
// value fits its four bytes, else at the offset it gives, all of it inside the block), and of
// several values the first.
ExifHead ReadExifHead(JpegSegmentWalker &in, const JpegSegment &s) {
  ExifHead head;
  constexpr uint64_t kId = 6; // "Exif\0\0"
  if (s.size < kId + 8)
    return head;
  const uint64_t base = s.payload + kId, size = s.size - kId;
  const uint8_t *h = in.bytes(base, 8);
  if (!h || !(h[0] == h[1] && (h[0] == 'I' || h[0] == 'M')))
    return head;
  const bool big = h[0] == 'M';
  const auto u16 = [big](const uint8_t *p) -> uint32_t {
    return big ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
  };
  const auto u32 = [big](const uint8_t *p) -> uint32_t {
    return big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
               : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  if (u16(h + 2) != 42)
    return head;
  const uint64_t ifd = u32(h + 4);
  const uint8_t *c = ifd + 2 <= size ? in.bytes(base + ifd, 2) : nullptr;
  if (!c)
    return head;
  const uint64_t count = std::min<uint64_t>(u16(c), (size - ifd - 2) / 12);
  constexpr uint32_t kShort = 3, kLong = 4, kRational = 5;
  // Where the first of an entry's values lies (an offset in the file), 0 when the value does
  // not lie inside the block. `entryAt` is the entry's own offset, `e` its bytes.
  const auto firstValueAt = [&](uint64_t entryAt, const uint8_t *e, uint64_t width) -> uint64_t {
    const uint64_t bytes = uint64_t(u32(e + 4)) * width;
    if (bytes <= 4)
      return entryAt + 8;
    const uint64_t at = u32(e + 8);
    return at <= size && bytes <= size - at ? base + at : 0;
  };
  uint64_t xAt = 0, yAt = 0; // where the first rationals lie, 0: none
  uint64_t orientationAt = 0, unitAt = 0;
  uint32_t orientationType = 0, unitType = 0;
  bool haveOrientation = false, haveUnit = false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t entryAt = base + ifd + 2 + 12 * i;
    const uint8_t *e = in.bytes(entryAt, 12);
    if (!e)
      return head;
    const uint32_t tag = u16(e), type = u16(e + 2), n = u32(e + 4);
    if (n == 0)
      continue;
    const uint64_t width = type == kShort ? 2 : type == kLong ? 4 : type == kRational ? 8 : 0;
    if (tag == 274 && !haveOrientation) {
      haveOrientation = true;
      if (type == kShort || type == kLong) {
        orientationAt = firstValueAt(entryAt, e, width);
        orientationType = type;
      }
    } else if ((tag == 282 || tag == 283) && type == kRational) {
      (tag == 282 ? xAt : yAt) = firstValueAt(entryAt, e, width);
    } else if (tag == 296) {
      haveUnit = true;
      unitAt = type == kShort || type == kLong ? firstValueAt(entryAt, e, width) : 0;
      unitType = type;
    }
  }
  // The values, read after the entries (a file's bytes stay valid until the next read only).
  const auto integer = [&](uint64_t at, uint32_t type) -> long {
    const uint8_t *v = at ? in.bytes(at, type == kShort ? 2 : 4) : nullptr;
    return !v ? -1 : type == kShort ? long(u16(v)) : long(u32(v));
  };
  if (orientationAt)
    head.orientation = OrientationFromTag(integer(orientationAt, orientationType));
  const int unit = haveUnit ? int(integer(unitAt, unitType)) : 2; // none: inches, as TIFF has it
  const auto dpi = [&](uint64_t at) {
    const uint8_t *r = at ? in.bytes(at, 8) : nullptr;
    return r ? ExifDpi(u32(r), u32(r + 4), unit) : 0.0f;
  };
  head.dpiX = dpi(xAt);
  if (head.dpiX > 0) {
    const float y = dpi(yAt);
    head.dpiY = y > 0 ? y : head.dpiX;
  }
  return head;
}

// Segments as the decoder reads them, up to the first scan: the JFIF and EXIF blocks count
// wherever they lie before it (some writers put them after the frame header), as the decoder
// and the metadata reader take them.
ProbeResult Parse(JpegSegmentWalker &in) {
  ProbeResult result;
  JpegSegment s;
  if (!in.next(s)) {
    result.status = in.end() == WalkEnd::ReadError ? ProbeStatus::ReadError : ProbeStatus::NotJpeg;
    return result;
  }
  result.status = ProbeStatus::Corrupt;
  bool haveJfif = false, haveExif = false, haveFrame = false;
  float jfifX = 0, jfifY = 0;
  ExifHead exif;
  while (in.next(s)) {
    if (s.code == jpeg::kSoi || s.code == jpeg::kEoi || s.code == jpeg::kSos)
      break; // SOI again, EOI or the first scan
    if (s.code == jpeg::kApp0 && !haveJfif && s.size >= 14) {
      const uint8_t *j = in.bytes(s.payload, 12);
      if (!j)
        break;
      if (std::memcmp(j, "JFIF\0", 5) == 0) {
        haveJfif = true;
        const int units = j[7];
        const float x = float(Be16(j + 8));
        const float y = float(Be16(j + 10));
        const float factor = units == 1 ? 1.0f : units == 2 ? 2.54f : 0.0f;
        if (x > 0 && y > 0) {
          jfifX = x * factor;
          jfifY = y * factor;
        }
      }
    } else if (s.code == jpeg::kApp1 && !haveExif && s.size >= 6) {
      const uint8_t *id = in.bytes(s.payload, 6);
      if (id && std::memcmp(id, "Exif\0", 5) == 0) {
        haveExif = true;
        exif = ReadExifHead(in, s);
      }
    } else if (IsSof(s.code) && !haveFrame) {
      const uint8_t *f = s.size >= 6 ? in.bytes(s.payload, 6) : nullptr;
      if (!f)
        break;
      JpegInfo &info = result.info;
      info.precision = f[0];
      info.height = Be16(f + 1);
      info.width = Be16(f + 3);
      info.components = f[5];
      if (info.width == 0 || info.height == 0 || info.components == 0 ||
          s.size < 6 + 3 * uint64_t(info.components))
        break; // a zero height needs a DNL marker, which libjpeg does not support
      const int marker = s.code;
      info.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      info.arithmetic = marker >= 0xC9;
      if (!IsSupportedSof(marker) || info.precision != 8)
        info.colorClass = JpegColorClass::Other;
      else if (info.components == 3)
        info.colorClass = JpegColorClass::Rgb24;
      else if (info.components == 1)
        info.colorClass = JpegColorClass::Grayscale;
      else if (info.components == 4)
        info.colorClass = JpegColorClass::Cmyk;
      else
        info.colorClass = JpegColorClass::Other;
      haveFrame = true;
    }
  }
  if (!haveFrame) {
    if (in.end() == WalkEnd::ReadError)
      result.status = ProbeStatus::ReadError;
    return result;
  }
  // A file damaged or cut after its frame header still has one: what was found counts.
  JpegInfo &info = result.info;
  info.orientation = exif.orientation;
  info.dpiX = jfifX > 0 ? jfifX : exif.dpiX;
  info.dpiY = jfifX > 0 ? jfifY : exif.dpiY;
  result.status = ProbeStatus::Ok;
  return result;
}

} // namespace

ProbeResult ProbeJpeg(const uint8_t *data, std::size_t size) {
  JpegSegmentWalker in(data, size, SegmentDamage::Tolerate);
  return Parse(in);
}

ProbeResult ProbeJpegFile(const std::filesystem::path &path) {
  JpegSegmentWalker in(path, SegmentDamage::Tolerate);
  return Parse(in);
}

} // namespace quorvix::imaging
