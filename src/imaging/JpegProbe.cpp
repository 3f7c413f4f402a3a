#include "imaging/JpegProbe.h"

#include "imaging/JpegSegments.h"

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

// Segments as the decoder reads them, up to the frame header.
ProbeResult Parse(JpegSegmentWalker &in) {
  ProbeResult result;
  JpegSegment s;
  if (!in.next(s)) {
    result.status = in.end() == WalkEnd::ReadError ? ProbeStatus::ReadError : ProbeStatus::NotJpeg;
    return result;
  }
  result.status = ProbeStatus::Corrupt;
  bool haveJfif = false;
  while (in.next(s)) {
    if (s.code == jpeg::kSoi || s.code == jpeg::kEoi || s.code == jpeg::kSos)
      break; // SOI again, EOI or SOS before a frame header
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
        result.info.dpiX = x * factor;
        result.info.dpiY = y * factor;
      }
    } else if (IsSof(s.code)) {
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
      result.status = ProbeStatus::Ok;
      return result;
    }
  }
  if (in.end() == WalkEnd::ReadError)
    result.status = ProbeStatus::ReadError;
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
