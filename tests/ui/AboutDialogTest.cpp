/*
 * Checks the About box's texts, the cursor over its link, and what a click on that link leads to.
 * The box is driven first on its own and then through the window's About command, where the click
 * has to come from a timer. UrlCatcher stands in for the browser in the click tests, so an address
 * opened by mistake is recorded and fails the test.
 */
#include "ui/AboutDialog.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/CommandIds.h"
#include "ui/HelpWindow.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

// Sends the move straight to the widget, so the real pointer plays no part; sendEvent returns
// after delivery, and the cursor can be read at once.
void MoveTo(QWidget &w, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
}

TEST(AboutDialog, TextsAndTheHandOverTheLink) {
  testing::App();
  AboutDialog about(nullptr);
  EXPECT_EQ(about.windowTitle(), QString::fromUtf16(u"关于Quorvix"));
  QStringList texts;
  for (const QLabel *label : about.findChildren<QLabel *>())
    texts << label->text();
  EXPECT_TRUE(texts.contains(QString::fromUtf16(u"产品名: Quorvix")));
  EXPECT_TRUE(texts.contains(QString::fromUtf16(u"版本: 3.4")));
  EXPECT_TRUE(texts.contains(QString::fromUtf16(u"主页:")));
  ASSERT_EQ(about.findChildren<QPushButton *>().size(), 1);
  EXPECT_EQ(about.findChildren<QPushButton *>()[0]->text(), QString::fromUtf16(u"确定"));

  struct Case {
    QPoint at;
    Qt::CursorShape shape;
  };
  // Hits at x 127 and 248 against misses at 126 and 249 pin the link's sides; y 115 against 116
  // pins its bottom.
  const Case cases[] = {
      {{127, 102}, Qt::PointingHandCursor}, {{248, 115}, Qt::PointingHandCursor},
      {{249, 110}, Qt::ArrowCursor},        {{126, 110}, Qt::ArrowCursor},
      {{180, 116}, Qt::ArrowCursor},        {{20, 20}, Qt::ArrowCursor},
  };
  // One dialog serves all cases in order, so the arrow cases after the hits also prove that the
  // hand is taken back.
  for (const Case &c : cases) {
    MoveTo(about, c.at);
    EXPECT_EQ(about.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
  }
}

// Records any address handed to the desktop's browser instead of opening it.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  // Qt calls the handler by its name, "Open", which is why that method must be a slot of a
  // Q_OBJECT class.
  UrlCatcher() {
    for (const char *scheme : {"http", "https", "file"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // The handlers are global to the process and must not outlive this object.
  ~UrlCatcher() override {
    for (const char *scheme : {"http", "https", "file"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QStringList opened;

public slots:
  void Open(const QUrl &url) { opened << url.toString(); }
};

TEST(AboutDialog, TheLinkChoosesTheHomePageAndOpensNoAddress) {
  testing::App();
  UrlCatcher urls;
  AboutDialog about(nullptr);
  // Shown without exec(), so control stays with the test between the two clicks.
  about.show();
  for (const QLabel *label : about.findChildren<QLabel *>())
    EXPECT_FALSE(label->text().contains("example")) << label->text().toStdString();
  // Beside the link nothing happens; on it the box ends, telling the caller.
  QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(180, 118));
  EXPECT_TRUE(about.isVisible());
  QTest::mouseClick(&about, Qt::LeftButton, {}, about.linkRect().center());
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), AboutDialog::kHomePageChosen);
  EXPECT_TRUE(urls.opened.isEmpty()) << urls.opened.join(' ').toStdString();
}

class AboutFromTheWindow : public testing::WindowFixture {};

TEST_F(AboutFromTheWindow, HomePageLinkOpensTheHelpAtItsStartPage) {
  UrlCatcher urls;
  auto dlg = Open();
  // Clicks the link of the About box once it is up.
  QTimer clicker;
  // OnCommand blocks while the box is up, so the click must come from its event loop. The timer
  // repeats because the box may not be visible at the first tick.
  clicker.setInterval(5);
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *about = qobject_cast<AboutDialog *>(w); about && about->isVisible()) {
        QTest::mouseClick(about, Qt::LeftButton, {}, about->linkRect().center());
        return;
      }
  });
  clicker.start();
  dlg->OnCommand(cmd::kAbout); // returns once the box has ended
  clicker.stop();
  // Stops here if no help window was made, as the next checks dereference it.
  ASSERT_NE(dlg->helpWindow(), nullptr);
  EXPECT_TRUE(dlg->helpWindow()->isVisible());
  EXPECT_EQ(dlg->helpWindow()->browser()->source().toString(), "qrc:/help/" + kHelpContentsTopic);
  EXPECT_TRUE(urls.opened.isEmpty()) << urls.opened.join(' ').toStdString();
}

} // namespace
} // namespace quorvix::ui

#include "AboutDialogTest.moc"
