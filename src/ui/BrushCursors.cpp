#include "ui/BrushCursors.h"

#include "retouch/RedEye.h"

#include <QPixmap>

#include <cmath>

namespace quorvix::ui {

QImage BrushCursorImage(int diameter) {
  QImage img(kBrushCursorSide, kBrushCursorSide, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // Pixel centres at distance r = (d - 1) / 2 from the hot spot form the ring, so a brush
  // of d pixels is outlined by the pixels it just reaches.
  const double r = (diameter - 1) / 2.0;
  for (int y = 0; y < kBrushCursorSide; ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < kBrushCursorSide; ++x) {
      const double d = std::hypot(x - kBrushHotSpot, y - kBrushHotSpot);
      if (std::abs(d - r) < 0.5)
        row[x] = qRgba(0, 0, 0, 255);
      else if (std::abs(d - (r + 1.0)) < 0.5)
        row[x] = qRgba(255, 255, 255, 255);
    }
  }
  return img;
}

BrushCursors::BrushCursors() {
  for (size_t i = 0; i < cursors_.size(); ++i)
    cursors_[i] = QCursor(QPixmap::fromImage(BrushCursorImage(framing::kBrushSizes[i])),
                          kBrushHotSpot, kBrushHotSpot);
}

const QCursor &BrushCursors::For(int diameter) const {
  for (size_t i = 0; i < cursors_.size(); ++i)
    if (diameter <= framing::kBrushSizes[i])
      return cursors_[i];
  return cursors_.back();
}

} // namespace quorvix::ui
