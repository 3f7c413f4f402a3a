#include "ui/HelpWindow.h"

#include "ui/DialogFont.h"
#include "ui/Icons.h"
#include "ui/Language.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextFrame>
#include <QUrl>
#include <QVBoxLayout>

static void InitQuorvixResources() {
  Q_INIT_RESOURCE(quorvix);
}

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(HelpWindow)
};

} // namespace

void InitUiResources() {
  static const bool done = (InitQuorvixResources(), true);
  (void)done;
}

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window) {
  InitUiResources();
  setWindowTitle(Words::tr("Quorvix 帮助"));
  setWindowIcon(AppIcon());
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto *bar = new QHBoxLayout;
  auto *back = new QPushButton(Words::tr("后退"), this);
  auto *home = new QPushButton(Words::tr("目录"), this);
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
  browser_->setSearchPaths({QStringLiteral(":/") + HelpFolder()});
  layout->addWidget(browser_, 1);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  back->setEnabled(false);
  connect(home, &QPushButton::clicked, this, [this] { ShowTopic(kHelpContentsTopic); });
  resize(760, 640);
}

void HelpWindow::ShowTopic(const QString &topic) {
  // Shown first, so the page is laid out at the window's own size before it is scrolled.
  show();
  const QUrl url(QStringLiteral("qrc:/") + HelpFolder() + QStringLiteral("/") + topic);
  browser_->setSource(url);
  if (url.hasFragment()) {
    // A topic near the end of its page could not be scrolled up to the window's top: a window's
    // height of room below the page's end lets every topic open with its heading there.
    QTextFrame *root = browser_->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    format.setBottomMargin(browser_->viewport()->height());
    root->setFrameFormat(format);
    browser_->scrollToAnchor(url.fragment());
  }
  raise();
  activateWindow();
}

} // namespace quorvix::ui
