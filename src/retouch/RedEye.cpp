/*
 * Corrects red pupils inside a 128-pixel square cut from the picture. A pointer position is mapped
 * back to a source pixel, which fixes the paired source and loupe rectangles the later steps index
 * with. A dab writes only alpha into the mask, so the correction pass must follow to give those
 * pixels their colour from the unpainted source. Rendering comes last because it overwrites
 * loupeSource with the finished picture; the source has to be copied in again before the next
 * pass.
 */
#include "retouch/RedEye.h"

#include "color/ColorTransform.h"
#include "color/ToneMap.h"
#include "framing/CropLayout.h"
#include "imaging/Orientation.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvix::retouch {

// A size not in the table counts as index 2, which is 13. Adding n - 1 rather than subtracting 1
// keeps the index from going negative: from 7, a negative delta gives (0 + 4) % 5 = 4, so 27.
int NextBrushSize(int brushSize, int wheelDelta) {
  const int n = static_cast<int>(kBrushSizes.size());
  int at = 2;
  for (int i = 0; i < n; ++i)
    if (kBrushSizes[i] == brushSize)
      at = i;
  at = wheelDelta > 0 ? (at + 1) % n : (at + n - 1) % n;
  return kBrushSizes[at];
}

// Red drops to the larger of green and blue, and those two move towards their mean by the factor
// k. For r 200, g 100, b 60: m is 100, the mean 80 and k 100 / 120, which gives 100, 83, 76 after
// truncation.
uint32_t CorrectRedEyePixel(uint32_t argb) {
  const int a = static_cast<int>(argb >> 24);
  const int r = static_cast<int>((argb >> 16) & 0xFF);
  const int g = static_cast<int>((argb >> 8) & 0xFF);
  const int b = static_cast<int>(argb & 0xFF);
  const int m = g > b ? g : b;
  if (r - m <= 0)
    return 0;
  const double mean = (g + b) / 2.0;
  // Here r > m >= mean, so the divisor is positive and k is above 0 and at most 1.
  const double k = (r - m) / (r - mean);
  const auto ng = static_cast<uint32_t>(static_cast<int>(g - (g - mean) * k));
  const auto nb = static_cast<uint32_t>(static_cast<int>(b - (b - mean) * k));
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(m) << 16) | (ng << 8) | nb;
}

int BrushStrength(int brushSize, int i, int j) {
  const int h = brushSize / 2;
  if (h <= 0)
    return -1;
  // The strength falls with the cube of the distance, so the middle stays strong and the rim is
  // soft. With size 13, h is 6: the centre gives 255, three pixels out (t = 0.5) gives 223, and
  // the rim (t = 1) gives 0.
  const double t = std::sqrt(double((i - h) * (i - h) + (j - h) * (j - h))) / h;
  if (t > 1.0)
    return -1;
  return static_cast<int>(std::floor(255.5 - 255.0 * t * t * t));
}

LoupeRects ComputeLoupeRects(int ix, int iy, int iw, int ih) {
  int ax = ix - kLoupeSize / 2, ay = iy - kLoupeSize / 2;
  int bx = 0, by = 0, w = kLoupeSize, h = kLoupeSize;
  // What sticks out on the left or top is cut from the size and moves the loupe rectangle instead:
  // ix = 10 gives ax = -54, so the source starts at 0, the loupe at 54, and the width is 74.
  if (ax < 0) {
    bx -= ax;
    w += ax;
    ax = 0;
  }
  if (ay < 0) {
    by -= ay;
    h += ay;
    ay = 0;
  }
  if (ax + w > iw)
    w = iw - ax;
  if (ay + h > ih)
    h = ih - ay;
  // A point far enough beyond the right or bottom border leaves a negative size; it becomes 0, an
  // empty rectangle.
  w = std::max(w, 0);
  h = std::max(h, 0);
  return {QRect(ax, ay, w, h), QRect(bx, by, w, h)};
}

// The mirrored axes count down from the full size, so offset 0 gives W or H itself, one past the
// last pixel. Clockwise, with a 4000 x 3000 image shown at 300 x 400, u = (75, 100) gives ix =
// 1000 and iy = 3000 - 750 = 2250.
QPoint UnturnDisplayPoint(QPoint u, framing::QuarterTurn rot, int wd, int hd, int iw, int ih) {
  const auto ux = static_cast<uint32_t>(u.x()), uy = static_cast<uint32_t>(u.y());
  const auto W = static_cast<uint32_t>(iw), H = static_cast<uint32_t>(ih);
  const auto Wd = static_cast<uint32_t>(std::max(wd, 1)),
             Hd = static_cast<uint32_t>(std::max(hd, 1));
  uint32_t ix = 0, iy = 0;
  switch (rot) {
  case framing::QuarterTurn::Clockwise:
    ix = W * uy / Hd;
    iy = H - H * ux / Wd;
    break;
  case framing::QuarterTurn::CounterClockwise:
    ix = W - W * uy / Hd;
    iy = H * ux / Wd;
    break;
  case framing::QuarterTurn::Half:
    ix = W - W * ux / Wd;
    iy = H - H * uy / Hd;
    break;
  case framing::QuarterTurn::None:
    ix = W * ux / Wd;
    iy = H * uy / Hd;
    break;
  }
  return QPoint(static_cast<int>(ix), static_cast<int>(iy));
}

// Pixel indices turn about 63.5, the middle of 0 to 127. Clockwise with delta (10, 0), the centre
// (74, 64) becomes (64, 53).
QPoint BrushCentre(QPoint delta, framing::QuarterTurn rot, float angle) {
  QPoint c = delta + QPoint(kLoupeSize / 2, kLoupeSize / 2);
  if (rot == framing::QuarterTurn::None && angle == 0.0f)
    return c;
  double turn = 0.0;
  switch (rot) {
  case framing::QuarterTurn::Clockwise:
    turn = 90.0;
    break;
  case framing::QuarterTurn::CounterClockwise:
    turn = -90.0;
    break;
  case framing::QuarterTurn::Half:
    turn = 180.0;
    break;
  case framing::QuarterTurn::None:
    break;
  }
  const double theta = (angle + turn) * M_PI / 180.0;
  // Inverse of the clockwise turn by theta (y down) about the loupe's centre.
  const double x = c.x() - 63.5, y = c.y() - 63.5;
  const double cs = std::cos(theta), sn = std::sin(theta);
  const double rx = x * cs + y * sn, ry = -x * sn + y * cs;
  return QPoint(static_cast<int>(std::lround(rx + 63.5)), static_cast<int>(std::lround(ry + 63.5)));
}

bool PaintDab(imaging::Image &mask, const QRect &b, QPoint centre, int brushSize, bool add) {
  const int h = brushSize / 2;
  const QRect box(centre.x() - h, centre.y() - h, brushSize, brushSize);
  // With `b` inside the mask, this test also keeps the row writes below in bounds.
  if (!b.contains(box))
    return false;
  for (int j = 0; j < brushSize; ++j) {
    uint32_t *row = mask.row(box.y() + j) + box.x();
    for (int i = 0; i < brushSize; ++i) {
      const int a = BrushStrength(brushSize, i, j);
      if (a < 0)
        continue;
      const int alpha = static_cast<int>(row[i] >> 24);
      if (add) {
        // Overlapping dabs do not add up: a pixel keeps the strongest alpha it was given. Removing
        // at strength 223 caps alpha at 32. Either write clears the colour bits, which
        // CorrectionPass fills in again.
        if (alpha < a)
          row[i] = static_cast<uint32_t>(a) << 24;
      } else if (alpha > 255 - a) {
        row[i] = static_cast<uint32_t>(255 - a) << 24;
      }
    }
  }
  return true;
}

void CorrectionPass(imaging::Image &mask, const imaging::Image &loupeSource, const QRect &b) {
  for (int y = b.top(); y <= b.bottom(); ++y) {
    uint32_t *m = mask.row(y);
    const uint32_t *s = loupeSource.row(y);
    for (int x = b.left(); x <= b.right(); ++x) {
      const uint32_t alpha = m[x] & 0xFF000000u;
      // A painted pixel that is not reddish loses its alpha too, so a dab over plain skin or iris
      // leaves nothing in the mask there.
      m[x] = alpha ? CorrectRedEyePixel(alpha | (s[x] & 0x00FFFFFFu)) : 0u;
    }
  }
}

RedEyeLoupe::RedEyeLoupe()
    : loupeSource(kLoupeSize, kLoupeSize, imaging::PixelFormat::Rgb24),
      loupeMask(kLoupeSize, kLoupeSize, imaging::PixelFormat::Argb32),
      loupeView(kLoupeSize, kLoupeSize, imaging::PixelFormat::Rgb24) {}

void CopyRect(const imaging::Image &from, const QRect &a, imaging::Image &to, const QRect &b) {
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  if (w <= 0 || h <= 0)
    return;
  for (int y = 0; y < h; ++y)
    std::memcpy(to.row(b.y() + y) + b.x(), from.row(a.y() + y) + a.x(), size_t(w) * 4);
}

// Where the loupe image's top-left, top-right and bottom-left corners go for each quarter
// turn: onto the loupe's own corners, so the turn is about its centre and keeps its size.
static void TurnCorners(framing::QuarterTurn rot, QPointF out[3]) {
  const double s = kLoupeSize;
  switch (rot) {
  case framing::QuarterTurn::Clockwise:
    out[0] = {s, 0}, out[1] = {s, s}, out[2] = {0, 0};
    break;
  case framing::QuarterTurn::CounterClockwise:
    out[0] = {0, s}, out[1] = {0, 0}, out[2] = {s, s};
    break;
  case framing::QuarterTurn::Half:
    out[0] = {s, s}, out[1] = {0, s}, out[2] = {s, 0};
    break;
  case framing::QuarterTurn::None:
    out[0] = {0, 0}, out[1] = {s, 0}, out[2] = {0, s};
    break;
  }
}

void RenderLoupe(RedEyeLoupe &loupe, const QRect &b, bool overlay, const color::ToneTables &tables,
                 framing::QuarterTurn rot, float angle, const color::ColorTransform *display) {
  // The mask is blended into loupeSource itself, before the tone tables, so the correction gets
  // the same tones as the picture around it.
  if (overlay && !b.isEmpty()) {
    QImage dst = loupe.loupeSource.view();
    QPainter p(&dst);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QImage mask = std::as_const(loupe.loupeMask).view();
    p.drawImage(b.topLeft(), mask, b);
  }
  // loupeSource may still hold old pixels outside `b`. Only `b` is copied over this grey, so they
  // do not show.
  loupe.loupeView.view().fill(0xFF7F7F7Fu);
  const color::ToneMap tones(tables);
  for (int y = b.top(); y <= b.bottom(); ++y)
    tones.Row(loupe.loupeSource.row(y) + b.left(), loupe.loupeView.row(y) + b.left(), b.width());
  if (display) // the whole loupe, its grey included, as the preview around it
    for (int y = 0; y < kLoupeSize; ++y)
      display->Row(loupe.loupeView.row(y), loupe.loupeView.row(y), kLoupeSize);
  if (angle == 0.0f) {
    // A plain quarter turn: every pixel copied to the one it shows in.
    imaging::CopyUprightRect(loupe.loupeView, framing::QuarterTurnOrientation(rot),
                             QRect(0, 0, kLoupeSize, kLoupeSize), loupe.loupeSource, QPoint(0, 0));
    return;
  }
  QImage target = loupe.loupeSource.view();
  QPainter p(&target);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // A tilted square leaves the loupe's corners uncovered; they show this grey.
  target.fill(0xFF7F7F7Fu);
  QTransform world;
  // The painter measures from pixel edges, so the centre is 64 here, the same point as index 63.5
  // in BrushCentre.
  world.translate(64, 64);
  world.rotate(angle);
  world.translate(-64, -64);
  QPointF c[3];
  TurnCorners(rot, c);
  const double s = kLoupeSize;
  const QTransform place((c[1].x() - c[0].x()) / s, (c[1].y() - c[0].y()) / s,
                         (c[2].x() - c[0].x()) / s, (c[2].y() - c[0].y()) / s, c[0].x(), c[0].y());
  // Qt applies the left factor first: the quarter turn, then the tilt about the centre.
  p.setTransform(place * world);
  p.drawImage(QPointF(0, 0), std::as_const(loupe.loupeView).view());
}

} // namespace quorvix::retouch
