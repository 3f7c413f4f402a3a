#include "ui/HelpWindow.h"

#include "ui/DialogFont.h"
#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

static void InitQuorvixResources() {
  Q_INIT_RESOURCE(quorvix);
}

namespace quorvix::ui {

void InitUiResources() {
  static const bool done = (InitQuorvixResources(), true);
  (void)done;
}

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
  InitUiResources();
  setWindowTitle(QStringLiteral(u"Quorvix 帮助"));
  setWindowIcon(AppIcon());
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto *bar = new QHBoxLayout;
  auto *back = new QPushButton(QStringLiteral(u"后退"), this);
  auto *home = new QPushButton(QStringLiteral(u"目录"), this);
  bar->addWidget(back);
  bar->addWidget(home);
  bar->addStretch(1);
  layout->addLayout(bar);
  browser_ = new QTextBrowser(this);
  // Reading text: larger than the dialog font, same CJK fallback.
  QFont reading = DialogFont();
  reading.setPointSize(11);
  browser_->setFont(reading);
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({QStringLiteral(":/help")});
  layout->addWidget(browser_, 1);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  back->setEnabled(false);
  connect(home, &QPushButton::clicked, this, [this] { ShowTopic(kHelpContentsTopic); });
  resize(760, 640);
}

void HelpWindow::ShowTopic(const QString &topic) {
  browser_->setSource(QUrl(QStringLiteral("qrc:/help/") + topic));
  show();
  raise();
  activateWindow();
}

} // namespace quorvix::ui
