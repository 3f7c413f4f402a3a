#include "ui/PreviewWidget.h"

#include "imaging/Image.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(PreviewWidget)
};

} // namespace

QString StartHint() {
  return Words::tr("按 Ctrl+F 选择输入文件夹，或将文件夹拖放到此处");
}

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: no erase, no flicker
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreviewWidget::ShowPreview(const imaging::Image *image, qreal devicePixelRatio) {
  image_ = image;
  ratio_ = devicePixelRatio;
  repaint();
}

void PreviewWidget::paintEvent(QPaintEvent *event) {
  QPainter p(this);
  const QColor grey(128, 128, 128);
  if (!image_ || image_->isNull()) {
    p.fillRect(event->rect(), grey);
    if (noImageCurrent && noImageCurrent()) {
      p.setPen(palette().color(QPalette::WindowText)); // as the captions beside it
      p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, StartHint());
    }
    return;
  }
  QImage view = image_->view();
  view.setDevicePixelRatio(ratio_); // a blit of the device pixels, no scaling
  p.drawImage(QPoint(0, 0), view);
  // A composed image smaller than the area (during a resize) leaves grey beside it.
  const QSize shown = view.deviceIndependentSize().toSize();
  if (shown.width() < width())
    p.fillRect(QRect(shown.width(), 0, width() - shown.width(), height()), grey);
  if (shown.height() < height())
    p.fillRect(QRect(0, shown.height(), shown.width(), height() - shown.height()), grey);
}

int ScreenDeviceRows() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->geometry().height() * screen->devicePixelRatio()) : 1024;
}

} // namespace quorvix::ui
