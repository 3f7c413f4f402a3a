#include "ui/PreviewWidget.h"

#include "imaging/Image.h"

#include <QPaintEvent>
#include <QPainter>

namespace quorvix::ui {

QString StartHint() {
  return QStringLiteral(u"按 Ctrl+F 选择输入文件夹，或将文件夹拖放到此处");
}

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: no erase, no flicker
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreviewWidget::ShowPreview(const imaging::Image *image) {
  image_ = image;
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
  const QImage view = image_->view();
  p.drawImage(QPoint(0, 0), view);
  // A composed image smaller than the area (during a resize) leaves grey beside it.
  if (view.width() < width())
    p.fillRect(QRect(view.width(), 0, width() - view.width(), height()), grey);
  if (view.height() < height())
    p.fillRect(QRect(0, view.height(), view.width(), height() - view.height()), grey);
}

} // namespace quorvix::ui
