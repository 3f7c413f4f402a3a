/*
 * Builds a small fixed-size box from labels placed by hand and turns a left click on one rectangle
 * into a distinct dialog result. The constructor measures the translated words, widens the link
 * rectangle and the box to fit, and leaves the final rectangle in link_, which both mouse handlers
 * then test. Opening the help is left to whoever called exec().
 */
#include "ui/AboutDialog.h"

#include "ui/DialogFont.h"
#include "ui/Icons.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(AboutDialog)
};

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(Words::tr("关于Quorvix"));
  setFont(DialogFont());
  // Move events must arrive with no button held, or the hand pointer would show only during a
  // drag.
  setMouseTracking(true);

  auto *icon = new QLabel(this);
  icon->setPixmap(AppIconPixmap(32));
  icon->setGeometry(16, 18, 32, 32);

  auto *product = new QLabel(Words::tr("产品名: Quorvix"), this);
  product->setGeometry(70, 20, 200, 16);
  auto *version = new QLabel(Words::tr("版本: 3.4"), this);
  version->setGeometry(70, 42, 200, 16);
  auto *maker = new QLabel(QStringLiteral(u"Qarnex Software"), this);
  maker->setGeometry(70, 64, 200, 16);
  auto *home = new QLabel(Words::tr("主页:"), this);
  home->setGeometry(70, 101, std::max(56, home->sizeHint().width()), 16);

  auto *address = new QLabel(this);
  address->setTextFormat(Qt::RichText);
  address->setText(Words::tr("<a href=\"help\">Quorvix 帮助</a>"));
  // The box's places are those of the Chinese words; longer words push the link and the box's
  // right edge out.
  link_ = QRect(QPoint(127, 102), QPoint(248, 115));
  // QRect::right() is left + width - 1, so + 2 leaves one free pixel after the label. With a
  // 56-pixel label, 70 + 56 - 1 + 2 = 127, the place already set.
  link_.moveLeft(std::max(link_.left(), home->geometry().right() + 2));
  link_.setWidth(std::max(link_.width(), address->sizeHint().width()));
  address->setGeometry(link_.x(), link_.y() - 1, link_.width(), link_.height() + 2);
  int right = link_.right() + 1;
  for (QLabel *label : {product, version, maker}) {
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    right = std::max(right, label->geometry().right() + 1);
  }
  // The box itself handles the pointer and the click inside the link's rectangle.
  address->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QLabel *label : {icon, product, version, maker, home})
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto *ok = new QPushButton(Words::tr("确定"), this);
  // When no text needs widening, right is 70 + 200 = 270 and the box keeps its 300 pixels.
  const int width = std::max(300, right + 30);
  const int okWidth = std::max(72, ok->fontMetrics().horizontalAdvance(ok->text()) + 16);
  ok->setGeometry(width - 14 - okWidth, 126, okWidth, 24);
  setFixedSize(width, 160);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::mouseMoveEvent(QMouseEvent *event) {
  setCursor(linkRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor
                                                             : Qt::ArrowCursor);
  QDialog::mouseMoveEvent(event);
}

void AboutDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && linkRect().contains(event->position().toPoint())) {
    // done() ends exec() with this code, so the caller can tell the link from OK or a cancel.
    done(kHomePageChosen);
    return;
  }
  QDialog::mousePressEvent(event);
}

} // namespace quorvix::ui
