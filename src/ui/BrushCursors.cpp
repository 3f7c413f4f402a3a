#include "ui/BrushCursors.h"

#include "retouch/RedEye.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cmath>

namespace quorvix::ui {

namespace {

// The hot spot as the platform takes it from a picture drawn at `ratio`: the X11 plugin
// hands the number to the server as it stands, in the picture's own pixels; the others read
// it in screen pixels and scale it themselves.
int HotSpotArgument(qreal ratio) {
  return QGuiApplication::platformName() == QLatin1String("xcb")
             ? static_cast<int>(std::lround(kBrushHotSpot * ratio))
             : kBrushHotSpot;
}

} // namespace

QImage BrushCursorImage(int diameter, qreal ratio) {
  const int side = static_cast<int>(std::lround(kBrushCursorSide * ratio));
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // Measured between pixel centres in device pixels: the hot spot's screen pixel has its
  // centre at (15.5, 15.5) screen pixels, and the brush reaches half its diameter from there.
  const double centre = (kBrushHotSpot + 0.5) * ratio;
  const double edge = diameter * ratio / 2.0;
  const double half = ratio / 2.0; // half a ring's width
  for (int y = 0; y < side; ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      if (std::abs(d - (edge - half)) < half)
        row[x] = qRgba(0, 0, 0, 255);
      else if (std::abs(d - (edge + half)) < half)
        row[x] = qRgba(255, 255, 255, 255);
    }
  }
  img.setDevicePixelRatio(ratio);
  return img;
}

const QCursor &BrushCursors::For(int diameter, qreal ratio) {
  if (ratio <= 0.0)
    ratio = 1.0;
  if (ratio != ratio_) {
    const int hot = HotSpotArgument(ratio);
    for (size_t i = 0; i < cursors_.size(); ++i)
      cursors_[i] =
          QCursor(QPixmap::fromImage(BrushCursorImage(retouch::kBrushSizes[i], ratio)), hot, hot);
    ratio_ = ratio;
  }
  for (size_t i = 0; i < cursors_.size(); ++i)
    if (diameter <= retouch::kBrushSizes[i])
      return cursors_[i];
  return cursors_.back();
}

} // namespace quorvix::ui
