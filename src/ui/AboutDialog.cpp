#include "ui/AboutDialog.h"

#include "ui/DialogFont.h"
#include "ui/Icons.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(AboutDialog)
};

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(Words::tr("关于Quorvix"));
  setFont(DialogFont());
  setFixedSize(300, 160);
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
  home->setGeometry(70, 101, 56, 16);

  const QRect link = linkRect();
  auto *address = new QLabel(this);
  address->setTextFormat(Qt::RichText);
  address->setText(Words::tr("<a href=\"help\">Quorvix 帮助</a>"));
  address->setGeometry(link.x(), link.y() - 1, link.width(), link.height() + 2);
  // The box itself handles the pointer and the click inside the link's rectangle.
  address->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (QLabel *label : {icon, product, version, maker, home})
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto *ok = new QPushButton(Words::tr("确定"), this);
  ok->setGeometry(214, 126, 72, 24);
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
    done(kHomePageChosen);
    return;
  }
  QDialog::mousePressEvent(event);
}

} // namespace quorvix::ui
