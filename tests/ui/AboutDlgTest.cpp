/*
 * Checks the texts and the single button of CAboutDlg, then moves a synthetic mouse over points in
 * and around its link and reads the cursor after each.
 */
#include "ui/CAboutDlg.h"

#include "UiTestSupport.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

// Delivered synchronously and without the real pointer, so the cursor shape is settled on return.
void MoveTo(QWidget &w, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
}

TEST(AboutDlg, TextsAndTheHandOverTheLink) {
  testing::App();
  CAboutDlg about(nullptr);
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
  // The points sit on either side of the link's edges: x 126 and 249 miss where 127 and 248 hit,
  // and y 116 misses where 115 hits.
  const Case cases[] = {
      {{127, 102}, Qt::PointingHandCursor}, {{248, 115}, Qt::PointingHandCursor},
      {{249, 110}, Qt::ArrowCursor},        {{126, 110}, Qt::ArrowCursor},
      {{180, 116}, Qt::ArrowCursor},        {{20, 20}, Qt::ArrowCursor},
  };
  for (const Case &c : cases) {
    MoveTo(about, c.at);
    EXPECT_EQ(about.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
  }
}

} // namespace
} // namespace quorvix::ui
