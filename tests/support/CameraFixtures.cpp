#include "support/CameraFixtures.h"

#include <algorithm>
#include <cmath>

namespace quorvix::testing {

namespace {

// Box average of `rgb` (w x h) into cw x ch, written at (x0, y0) of a tw-wide RGB buffer.
void ReduceInto(const std::vector<uint8_t> &rgb, int w, int h, std::vector<uint8_t> &out, int tw,
                int x0, int y0, int cw, int ch) {
  for (int y = 0; y < ch; ++y) {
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
      for (int c = 0; c < 3; ++c)
        d[c] = uint8_t((sum[c] + n / 2) / n);
    }
  }
}

struct Fit {
  int x0, y0, cw, ch;
};

Fit FitBox(int w, int h, int tw, int th) {
  if (int64_t(tw) * h <= int64_t(th) * w) {
    const int ch = std::max(1, int(std::lround(double(tw) * h / w)));
    return {0, (th - ch) / 2, tw, ch};
  }
  const int cw = std::max(1, int(std::lround(double(th) * w / h)));
  return {(tw - cw) / 2, 0, cw, th};
}

} // namespace

std::vector<uint8_t> FitIntoBands(const std::vector<uint8_t> &rgb, int w, int h, int tw, int th) {
  std::vector<uint8_t> out(size_t(tw) * th * 3, 0);
  const Fit f = FitBox(w, h, tw, th);
  ReduceInto(rgb, w, h, out, tw, f.x0, f.y0, f.cw, f.ch);
  return out;
}

std::vector<uint8_t> CameraExifPayload(const std::vector<uint8_t> &thumbnail, int orientation,
                                       bool bigEndian) {
  std::vector<uint8_t> p;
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
  // Offsets from the TIFF header: IFD0 at 8, IFD1 right after it, the thumbnail after IFD1.
  const unsigned ifd0Entries = orientation != 0 ? 1 : 0;
  const unsigned ifd1 = 8 + 2 + 12 * ifd0Entries + 4;
  const unsigned ifd1Entries = thumbnail.empty() ? 1 : 3;
  const unsigned data = ifd1 + 2 + 12 * ifd1Entries + 4;
  u32(8);
  u16(ifd0Entries);
  if (orientation != 0)
    entry(0x0112, 3, 1, unsigned(orientation));
  u32(ifd1);
  u16(ifd1Entries);
  entry(0x0103, 3, 1, 6); // Compression: JPEG
  if (!thumbnail.empty()) {
    entry(0x0201, 4, 1, data);
    entry(0x0202, 4, 1, unsigned(thumbnail.size()));
  }
  u32(0);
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
  JpegOptions main = opt.picture;
  main.markers.insert(main.markers.begin(),
                      {0xE1, CameraExifPayload(thumb, opt.orientation, opt.bigEndian)});
  return EncodeJpegFromRgb(rgb.data(), width, height, main);
}

} // namespace quorvix::testing
