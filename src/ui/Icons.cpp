/*
 * Paints the interface's small pictures in memory, with no image file read. The application icon
 * is vector drawing repeated at several sizes, while the colour markers and rotation triangles are
 * set pixel by pixel in a QImage and then converted. Nothing is cached, so each call draws afresh.
 * The pixmaps need the application object to exist first.
 */
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace quorvix::ui {

QPixmap AppIconPixmap(int size) {
  // The same picture as resources/quorvix.svg: a photo under crop marks.
  QPixmap pm(size, size);
  // A new pixmap's content is undefined; clearing it keeps the area outside the rounded square
  // transparent.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // All coordinates below are on a 64-unit grid. At size 16 the factor is 0.25, so the 3.5-unit
  // pen comes out 0.875 pixels wide.
  p.scale(size / 64.0, size / 64.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2b, 0x4f, 0x81));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  p.setBrush(QColor(0xdc, 0xe9, 0xf5));
  p.drawRect(QRectF(14, 16, 36, 30));
  p.setBrush(QColor(0xf2, 0xb1, 0x34));
  p.drawEllipse(QPointF(40, 25), 4.5, 4.5);
  QPainterPath hills;
  hills.moveTo(14, 46);
  hills.lineTo(26, 30);
  hills.lineTo(34, 39);
  hills.lineTo(39, 34);
  hills.lineTo(50, 46);
  hills.closeSubpath();
  p.setBrush(QColor(0x3f, 0x8f, 0x4f));
  p.drawPath(hills);
  QPen marks(Qt::white, 3.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(marks);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(9, 20), QPointF(9, 10), QPointF(19, 10)}));
  p.drawPolyline(QPolygonF({QPointF(45, 10), QPointF(55, 10), QPointF(55, 20)}));
  p.drawPolyline(QPolygonF({QPointF(9, 42), QPointF(9, 52), QPointF(19, 52)}));
  p.drawPolyline(QPolygonF({QPointF(45, 52), QPointF(55, 52), QPointF(55, 42)}));
  return pm;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(AppIconPixmap(size));
  return icon;
}

QPixmap ColorMarker(int i) {
  QImage img(7, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y) {
    auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < 7; ++x) {
      QRgb c;
      switch (i) {
      case 0: // brightness: dark to light
        // The border overwrites rows 0 and 7, so the visible greys run from 62 (y = 1) to 212 (y =
        // 6).
        c = qRgb(32 + 30 * y, 32 + 30 * y, 32 + 30 * y);
        break;
      case 1: // contrast: black beside white
        c = x < 3 ? qRgb(0, 0, 0) : (x == 3 ? qRgb(128, 128, 128) : qRgb(255, 255, 255));
        break;
      case 2:
        c = qRgb(220, 0, 0);
        break;
      case 3:
        c = qRgb(0, 170, 0);
        break;
      default:
        c = qRgb(0, 0, 230);
        break;
      }
      if (x == 0 || y == 0 || x == 6 || y == 7)
        c = qRgb(64, 64, 64);
      row[x] = c;
    }
  }
  return QPixmap::fromImage(img);
}

QPixmap QuarterTurnTriangle(framing::QuarterTurn r, bool large) {
  using framing::QuarterTurn;
  // Base along the long side, apex toward the direction; drawn by rows so the edges stay crisp.
  const int base = large ? 19 : 13;
  // An odd base makes the last row fill it exactly: base 13 gives depth 7, and row 6 covers pixels
  // 0 to 12.
  const int depth = (base + 1) / 2;
  const bool vertical = r == QuarterTurn::None || r == QuarterTurn::Half;
  QImage img(vertical ? base : depth, vertical ? depth : base, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  const QRgb ink = qRgb(0, 0, 0);
  for (int k = 0; k < depth; ++k) {
    // Row k counted from the apex holds 2k + 1 pixels centred on the base's middle.
    const int from = depth - 1 - k, to = depth - 1 + k;
    for (int j = from; j <= to && j < base; ++j) {
      switch (r) {
      case QuarterTurn::None:
        img.setPixel(j, k, ink);
        break;
      case QuarterTurn::Half:
        img.setPixel(j, depth - 1 - k, ink);
        break;
      case QuarterTurn::Clockwise:
        // Row 0, the apex, lands in the rightmost column, so the triangle points right.
        img.setPixel(depth - 1 - k, j, ink);
        break;
      case QuarterTurn::CounterClockwise:
        img.setPixel(k, j, ink);
        break;
      }
    }
  }
  return QPixmap::fromImage(img);
}

void ShowQuarterTurnIcons(const std::array<QPushButton *, 4> &buttons, framing::QuarterTurn r) {
  for (const framing::QuarterTurn turn : framing::kQuarterTurns) {
    // Indexed by the turn's stored number, not by loop position, so the array must be ordered by
    // those numbers.
    QPushButton *button = buttons[framing::StoredNumber(turn)];
    const QPixmap pm = QuarterTurnTriangle(turn, turn == r);
    button->setIcon(QIcon(pm));
    // The icon size follows the picture; a smaller size left in place would scale the large
    // triangle down.
    button->setIconSize(pm.size());
    button->setProperty("largeIcon", turn == r);
  }
}

} // namespace quorvix::ui
