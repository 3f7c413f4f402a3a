/*
 * Builds camera-style JPEGs in memory and compares an image with expected quarter colors.
 * CameraJpeg draws the pixels once, derives the thumbnail from them and encodes it first, because
 * its bytes and length must be known when the EXIF block is laid out; that block then becomes the
 * first marker of the main file. The orientation helpers rearrange four colored quarters so that
 * applying the tag brings them back upright. QuadrantMismatch samples such a picture and returns
 * its findings as text.
 */
#include "support/CameraFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvix::testing {

namespace {

// Box average of `rgb` (w x h) into cw x ch, written at (x0, y0) of a tw-wide RGB buffer.
void ReduceInto(const std::vector<uint8_t> &rgb, int w, int h, std::vector<uint8_t> &out, int tw,
                int x0, int y0, int cw, int ch) {
  for (int y = 0; y < ch; ++y) {
    // Source rows sy0 up to but not including sy1 feed output row y. Reducing 5 rows to 2 gives
    // 0-1 and 2-4, with no gap or overlap; when enlarging, the max keeps at least one row, so the
    // divisor n below is never 0.
    const int sy0 = int(int64_t(y) * h / ch), sy1 = std::max(sy0 + 1, int(int64_t(y + 1) * h / ch));
    for (int x = 0; x < cw; ++x) {
      const int sx0 = int(int64_t(x) * w / cw);
      const int sx1 = std::max(sx0 + 1, int(int64_t(x + 1) * w / cw));
      uint64_t sum[3] = {0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy) {
        const uint8_t *p = rgb.data() + (size_t(sy) * w + sx0) * 3;
        for (int sx = sx0; sx < sx1; ++sx, p += 3)
          for (int c = 0; c < 3; ++c)
            sum[c] += p[c];
      }
      const uint64_t n = uint64_t(sy1 - sy0) * uint64_t(sx1 - sx0);
      uint8_t *d = out.data() + (size_t(y0 + y) * tw + x0 + x) * 3;
      // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, where plain division
      // gives 1.
      for (int c = 0; c < 3; ++c)
        d[c] = uint8_t((sum[c] + n / 2) / n);
    }
  }
}

struct Fit {
  int x0, y0, cw, ch;
};

// Cross-multiplying compares the two shapes without rounding. A 300 x 200 picture in 160 x 120 has
// 32000 <= 36000, so it takes the full width and 107 rows, with 6 black rows above and 7 below;
// 200 x 300 takes the full height and 80 columns from x = 40.
Fit FitBox(int w, int h, int tw, int th) {
  if (int64_t(tw) * h <= int64_t(th) * w) {
    // A very flat picture, such as 1000 x 1, would round to 0 rows and vanish from the thumbnail.
    const int ch = std::max(1, int(std::lround(double(tw) * h / w)));
    return {0, (th - ch) / 2, tw, ch};
  }
  const int cw = std::max(1, int(std::lround(double(th) * w / h)));
  return {(tw - cw) / 2, 0, cw, th};
}

} // namespace

std::vector<uint8_t> FitIntoBands(const std::vector<uint8_t> &rgb, int w, int h, int tw, int th) {
  // The zero fill is what makes the bands black; ReduceInto writes only the fitted box.
  std::vector<uint8_t> out(size_t(tw) * th * 3, 0);
  const Fit f = FitBox(w, h, tw, th);
  ReduceInto(rgb, w, h, out, tw, f.x0, f.y0, f.cw, f.ch);
  return out;
}

std::vector<uint8_t> CameraExifPayload(const std::vector<uint8_t> &thumbnail, int orientation,
                                       bool bigEndian, int pixelWidth, int pixelHeight) {
  std::vector<uint8_t> p;
  // These six bytes come before the TIFF header, so the offsets below do not count them.
  for (const char c : {'E', 'x', 'i', 'f', '\0', '\0'})
    p.push_back(uint8_t(c));
  const auto u16 = [&](unsigned v) {
    if (bigEndian) {
      p.push_back(uint8_t(v >> 8));
      p.push_back(uint8_t(v));
    } else {
      p.push_back(uint8_t(v));
      p.push_back(uint8_t(v >> 8));
    }
  };
  const auto u32 = [&](unsigned v) {
    if (bigEndian) {
      u16(v >> 16);
      u16(v & 0xFFFF);
    } else {
      u16(v & 0xFFFF);
      u16(v >> 16);
    }
  };
  const auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
    u16(tag);
    u16(type);
    u32(count);
    if (type == 3 && count == 1) { // a SHORT sits in the first two bytes of the field
      // Written as a 32-bit number, a big-endian 6 would be 00 00 00 06 and a reader of the first
      // two bytes would see 0.
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  if (bigEndian)
    p.insert(p.end(), {'M', 'M', 0, 42});
  else
    p.insert(p.end(), {'I', 'I', 42, 0});
  // Offsets from the TIFF header: IFD0 at 8, IFD1 right after it, then the Exif IFD (with the
  // pixel dimensions), then the thumbnail.
  const bool dimensions = pixelWidth > 0 && pixelHeight > 0;
  const unsigned ifd0Entries = (orientation != 0 ? 1 : 0) + (dimensions ? 1 : 0);
  // Each IFD takes 2 bytes for its count, 12 per entry and 4 for the next IFD's offset. With
  // orientation, dimensions and a thumbnail, IFD1 is at 38, the Exif IFD at 80 and the thumbnail
  // at 110. Adding an entry below means changing its count here, or every later offset is wrong.
  const unsigned ifd1 = 8 + 2 + 12 * ifd0Entries + 4;
  const unsigned ifd1Entries = thumbnail.empty() ? 1 : 3;
  const unsigned exifIfd = ifd1 + 2 + 12 * ifd1Entries + 4;
  const unsigned data = exifIfd + (dimensions ? 2 + 12 * 2 + 4 : 0);
  u32(8);
  u16(ifd0Entries);
  if (orientation != 0)
    entry(0x0112, 3, 1, unsigned(orientation));
  if (dimensions)
    entry(0x8769, 4, 1, exifIfd); // ExifIFDPointer
  u32(ifd1);
  u16(ifd1Entries);
  entry(0x0103, 3, 1, 6); // Compression: JPEG
  if (!thumbnail.empty()) {
    entry(0x0201, 4, 1, data);
    entry(0x0202, 4, 1, unsigned(thumbnail.size()));
  }
  // A next offset of 0 ends the IFD chain; the Exif IFD is reached only through its pointer in
  // IFD0.
  u32(0);
  if (dimensions) {
    u16(2);
    entry(0xA002, 3, 1, unsigned(pixelWidth)); // PixelXDimension
    entry(0xA003, 3, 1, unsigned(pixelHeight));
    u32(0);
  }
  p.insert(p.end(), thumbnail.begin(), thumbnail.end());
  return p;
}

std::vector<uint8_t> CameraJpeg(int width, int height, const CameraJpegOptions &opt) {
  const std::vector<uint8_t> rgb = MakeRgbPixels(width, height, opt.picture);
  const int tw = opt.thumbWidth, th = opt.thumbHeight;
  std::vector<uint8_t> thumbRgb;
  switch (opt.thumbnail) {
  case EmbeddedThumbnail::FromPicture:
    thumbRgb = FitIntoBands(rgb, width, height, tw, th);
    break;
  case EmbeddedThumbnail::None:
    break;
  case EmbeddedThumbnail::SolidRed: {
    thumbRgb.assign(size_t(tw) * th * 3, 0);
    const Fit f = FitBox(width, height, tw, th);
    for (int y = f.y0; y < f.y0 + f.ch; ++y)
      for (int x = f.x0; x < f.x0 + f.cw; ++x)
        thumbRgb[(size_t(y) * tw + x) * 3] = 255;
    break;
  }
  case EmbeddedThumbnail::OtherShape:
    thumbRgb.assign(size_t(tw) * th * 3, 0);
    ReduceInto(rgb, width, height, thumbRgb, tw, 0, 0, tw, th);
    break;
  // Keeps the fitted size but drops the offsets, so a 300 x 200 picture fills rows 0 to 106 and
  // leaves one 13-row band below. A picture of the box's own shape has no bands, and this case
  // then equals FromPicture.
  case EmbeddedThumbnail::ShiftedContent: {
    thumbRgb.assign(size_t(tw) * th * 3, 0);
    const Fit f = FitBox(width, height, tw, th);
    ReduceInto(rgb, width, height, thumbRgb, tw, 0, 0, f.cw, f.ch);
    break;
  }
  }
  JpegOptions small;
  small.quality = 80;
  small.dpi = 0;
  const std::vector<uint8_t> thumb =
      thumbRgb.empty() ? std::vector<uint8_t>() : EncodeJpegFromRgb(thumbRgb.data(), tw, th, small);
  // Works on a copy, so the caller's markers stay as they were and follow the EXIF block. One
  // marker segment holds at most 65533 bytes of data, which limits the thumbnail's size.
  JpegOptions main = opt.picture;
  main.markers.insert(
      main.markers.begin(),
      {0xE1, CameraExifPayload(thumb, opt.orientation, opt.bigEndian,
                               opt.pixelDimensions ? width : 0, opt.pixelDimensions ? height : 0)});
  return EncodeJpegFromRgb(rgb.data(), width, height, main);
}

std::array<uint32_t, 4> StoredQuadrants(int orientation) {
  // Which upright quarter each stored quarter holds (stored top-left, top-right, bottom-left,
  // bottom-right), from where the tag puts the stored row 0 and column 0 in the upright
  // picture; upright quarters are 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  static constexpr int kStored[9][4] = {
      {0, 1, 2, 3}, // (no value: as 1)
      {0, 1, 2, 3}, // 1: row 0 top, column 0 left
      {1, 0, 3, 2}, // 2: row 0 top, column 0 right
      {3, 2, 1, 0}, // 3: row 0 bottom, column 0 right
      {2, 3, 0, 1}, // 4: row 0 bottom, column 0 left
      {0, 2, 1, 3}, // 5: row 0 left, column 0 top
      {1, 3, 0, 2}, // 6: row 0 right, column 0 top
      {3, 1, 2, 0}, // 7: row 0 right, column 0 bottom
      {2, 0, 3, 1}, // 8: row 0 left, column 0 bottom
  };
  const int o = orientation >= 1 && orientation <= 8 ? orientation : 0;
  std::array<uint32_t, 4> out{};
  // For orientation 6 the stored order is upright top-right, bottom-right, top-left, bottom-left.
  for (int q = 0; q < 4; ++q)
    out[std::size_t(q)] = kUprightQuadrants[std::size_t(kStored[o][q])];
  return out;
}

std::vector<uint8_t> OrientedQuadrantsJpeg(int orientation, int uprightWidth, int uprightHeight,
                                           EmbeddedThumbnail thumbnail) {
  const int o = orientation >= 1 && orientation <= 8 ? orientation : 0;
  CameraJpegOptions opt;
  // The tag gets the value as passed, while the layout treats values outside 1 to 8 as upright; 0
  // therefore gives an upright file without the tag.
  opt.orientation = orientation;
  opt.thumbnail = thumbnail;
  opt.pixelDimensions = true;
  opt.picture.pattern = Pattern::Quadrants;
  opt.picture.quality = 100;
  opt.picture.subsample420 = false;
  opt.picture.quadrants = StoredQuadrants(orientation);
  // Orientations 5 to 8 exchange rows and columns: an upright 64 x 32 picture is stored as 32 x
  // 64.
  const bool swapped = o >= 5;
  return CameraJpeg(swapped ? uprightHeight : uprightWidth, swapped ? uprightWidth : uprightHeight,
                    opt);
}

std::string QuadrantMismatch(const imaging::Image &image, const QRect &rect,
                             const std::array<uint32_t, 4> &want, int tolerance) {
  static const char *const kNames[4] = {"top-left", "top-right", "bottom-left", "bottom-right"};
  std::string out;
  for (int q = 0; q < 4; ++q) {
    // For a 64 x 32 rect at the origin the sampled points are x 16 or 48 and y 8 or 24, far from
    // the edges where compression mixes colors.
    const int x = rect.x() + (q % 2 == 0 ? rect.width() / 4 : rect.width() * 3 / 4);
    const int y = rect.y() + (q < 2 ? rect.height() / 4 : rect.height() * 3 / 4);
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
      out += std::string(kNames[q]) + " outside the image; ";
      continue;
    }
    const uint32_t got = image.pixel(x, y), w = want[std::size_t(q)];
    bool near = true;
    // Shifts 0, 8 and 16 cover blue, green and red; the top byte is not compared.
    for (int shift = 0; shift < 24; shift += 8)
      near = near && std::abs(int((got >> shift) & 0xFF) - int((w >> shift) & 0xFF)) <= tolerance;
    if (!near) {
      char text[96];
      std::snprintf(text, sizeof text, "%s is %06X, not %06X; ", kNames[q], got & 0xFFFFFFu,
                    w & 0xFFFFFFu);
      out += text;
    }
  }
  return out;
}

} // namespace quorvix::testing
