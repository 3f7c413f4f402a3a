#include "ui/ClientArea.h"

#include "color/HistogramPanel.h"
#include "imaging/Image.h"
#include "ui/Icons.h"
#include "ui/MainLayout.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace quorvix::ui {

namespace {

// A sunken border: shadow on the top and left, light on the bottom and right; the edge adds a
// darker inner line inside it.
void DrawSunken(QPainter &p, const QPalette &pal, const SunkenFrame &f) {
  const QRect r = f.rect;
  const QColor shadow = pal.color(QPalette::Dark);
  const QColor light = pal.color(QPalette::Light);
  if (f.bottomOnly) {
    p.setPen(light);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    return;
  }
  auto box = [&p](const QRect &b, const QColor &topLeft, const QColor &bottomRight) {
    p.setPen(topLeft);
    p.drawLine(b.left(), b.bottom() - 1, b.left(), b.top());
    p.drawLine(b.left() + 1, b.top(), b.right() - 1, b.top());
    p.setPen(bottomRight);
    p.drawLine(b.right(), b.top(), b.right(), b.bottom());
    p.drawLine(b.right() - 1, b.bottom(), b.left(), b.bottom());
  };
  box(r, shadow, light);
  if (f.edge)
    box(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
}

} // namespace

ClientArea::ClientArea(QWidget *parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setMouseTracking(true);
}

void ClientArea::SetHistogram(const imaging::Image *histogram, bool optionOn, bool imageLoaded) {
  histogram_ = histogram;
  histogramOn_ = optionOn;
  imageLoaded_ = imageLoaded;
  update();
}

void ClientArea::paintEvent(QPaintEvent *event) {
  QPainter p(this);
  const QRect client = rect();
  if (window()->isMinimized()) {
    const QPixmap icon = AppIconPixmap(32);
    p.drawPixmap(client.center() - QPoint(16, 16), icon);
    previousPaint_ = client;
    return;
  }
  // Frames only once the size has settled, so a drag does not leave them behind.
  if (client == previousPaint_) {
    const int a = client.width(), b = client.height();
    for (const SunkenFrame &f : ClientFrames(a, b))
      DrawSunken(p, palette(), f);
    if (histogramOn_) {
      const QRect h = HistogramFrame(a, b);
      if (!h.isEmpty()) {
        DrawSunken(p, palette(), {h, false, false});
        if (imageLoaded_ && histogram_ && !histogram_->isNull()) {
          // Drawn at the screen's density over the panel's 109 screen pixels.
          QImage panel = histogram_->view();
          panel.setDevicePixelRatio(static_cast<qreal>(panel.width()) / color::kHistogramSide);
          p.drawImage(h.topLeft() + QPoint(1, 1), panel);
        }
      }
    }
  }
  previousPaint_ = client;
  if (onPainted)
    onPainted(event->region());
}

void ClientArea::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (onResized)
    onResized();
}

} // namespace quorvix::ui
