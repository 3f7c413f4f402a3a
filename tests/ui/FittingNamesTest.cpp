// Names shown whole in the window's default size: the preset lists' entries, the captions of
// the narrow buttons and the strip's tiles, in the font the window really uses.

#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"
#include "ui/PreviewWidget.h"
#include "ui/ThumbnailStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvix::ui {
namespace {

class FittingNames : public testing::WindowFixture {
protected:
  // The controls laid out for the window's settled size.
  static void Settle(MainWindow &dlg) {
    const ClientArea &client = *dlg.clientArea();
    QTRY_COMPARE(dlg.preview()->geometry(), PreviewArea(client.width(), client.height()));
  }
};

// The rectangle the list draws its current entry into.
QRect EditField(const QComboBox &list) {
  QStyleOptionComboBox opt;
  opt.initFrom(&list);
  opt.editable = list.isEditable();
  opt.frame = list.hasFrame();
  return list.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField,
                                      &list);
}

TEST_F(FittingNames, EveryDefaultEntryShowsWholeAndTheCaptionsStayClear) {
  auto dlg = OpenWithPhotos(1);
  Settle(*dlg);
  const MainControls &c = dlg->controls();
  const int R = dlg->clientArea()->width();
  for (const QComboBox *list : {c.sizeList, c.resolutionList}) {
    ASSERT_GT(list->count(), 1);
    // The field draws its text one pixel in from each side.
    const int room = EditField(*list).width() - 2;
    for (int i = 0; i < list->count(); ++i)
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), room)
          << list->itemText(i).toStdString();
    EXPECT_LE(list->geometry().right(), R - 8) << "inside the pane";
  }
  // Each caption keeps clear of its list and of the frames left of the pane.
  for (const auto &[label, list] :
       {std::pair{c.sizeLabel, c.sizeList}, std::pair{c.resolutionLabel, c.resolutionList}}) {
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    EXPECT_LT(label->geometry().right(), list->x()) << label->text().toStdString();
    EXPECT_GT(label->x(), R - 144) << label->text().toStdString();
  }
  EXPECT_GT(c.policyStore->x(), c.policyHold->geometry().right());
  EXPECT_LE(c.policyStore->geometry().right(), R - 8);
}

TEST_F(FittingNames, SaveButtonCaptionKeepsClearOfItsBorder) {
  auto dlg = OpenWithPhotos(1);
  Settle(*dlg);
  QPushButton *store = dlg->controls().policyStore;
  ASSERT_TRUE(store->isEnabled()); // black text, darker than any part of the bevel
  const QImage shot = store->grab().toImage();
  QRect ink;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 80)
        ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  const int frame = store->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, store);
  EXPECT_GE(ink.left(), frame + 2) << "caption at x " << ink.left();
  EXPECT_LE(ink.right(), shot.width() - 1 - frame - 2) << "caption ends at x " << ink.right();
}

// The slash of "大小/AR" is read apart from the strokes beside it: in the painted caption, at
// least two blank columns on each side of it, where an evenly spaced caption runs it into the
// "小" before it and the "A" after it.
TEST_F(FittingNames, SizeCaptionsSlashStandsApart) {
  auto dlg = OpenWithPhotos(1);
  Settle(*dlg);
  QLabel *label = dlg->controls().sizeLabel;
  ASSERT_TRUE(label->isEnabled()); // black text
  const QImage shot = label->grab().toImage();
  // Runs of columns with ink, even faint antialiased ink.
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < shot.width(); ++x) {
    bool ink = false;
    for (int y = 0; y < shot.height() && !ink; ++y)
      ink = qGray(shot.pixel(x, y)) < 192;
    if (!ink)
      continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.emplace_back(x, x);
  }
  QString runList;
  for (const auto &[from, to] : runs)
    runList += QStringLiteral(" %1-%2").arg(from).arg(to);
  const std::string seen = runList.toStdString();
  // The last three runs are "/", "A" and "R", after at least one run of "小".
  ASSERT_GE(runs.size(), 4u) << seen;
  const size_t slash = runs.size() - 3;
  EXPECT_LE(runs[slash].second - runs[slash].first + 1,
            label->fontMetrics().boundingRect(QStringLiteral("/")).width() + 1)
      << "the slash is not a run of its own:" << seen;
  EXPECT_GE(runs[slash].first - runs[slash - 1].second - 1, 2) << seen;
  EXPECT_GE(runs[slash + 1].first - runs[slash].second - 1, 2) << seen;
}

// Both check boxes show their indicator whole: its bottom edge is painted like its top one.
TEST_F(FittingNames, CheckBoxesShowTheirWholeIndicator) {
  auto dlg = OpenWithPhotos(1);
  Settle(*dlg);
  for (QCheckBox *box : {dlg->controls().holdRotation, dlg->controls().monochrome}) {
    const testing::IndicatorEdges edges = testing::PaintedIndicatorEdges(*box);
    EXPECT_GT(edges.top, 0) << box->text().toStdString();
    EXPECT_GE(edges.bottom, edges.top - 2) << box->text().toStdString();
  }
}

// Where `tile` appears pixel for pixel inside `area` of `shot`; (-1, -1) if nowhere.
QPoint Find(const QImage &shot, const QImage &tile, const QRect &area) {
  for (int y = area.top(); y + tile.height() <= area.bottom() + 1; ++y)
    for (int x = area.left(); x + tile.width() <= area.right() + 1; ++x) {
      bool same = true;
      for (int ty = 0; same && ty < tile.height(); ++ty)
        for (int tx = 0; same && tx < tile.width(); ++tx)
          same = shot.pixel(x + tx, y + ty) == tile.pixel(tx, ty);
      if (same)
        return {x, y};
    }
  return {-1, -1};
}

TEST_F(FittingNames, StripShowsEveryTileWholeWithItsRaisedEdge) {
  auto dlg = OpenWithPhotos(4);
  Settle(*dlg);
  ThumbnailStrip *strip = dlg->controls().strip;
  QApplication::processEvents(); // the strip lays its items out on its own
  const QImage shot = strip->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int seen = 0;
  for (int i = 1; i < strip->count(); ++i) { // item 0 is current, drawn highlighted
    const QRect item = strip->visualItemRect(strip->item(i));
    if (!shot.rect().contains(item))
      continue; // scrolled out of sight
    const QImage tile =
        strip->item(i)->icon().pixmap(100, 100).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tile.size(), QSize(100, 100));
    // The raised look: a light edge left and top, a dark one right and bottom.
    ASSERT_GT(qGray(tile.pixel(0, 50)), qGray(tile.pixel(99, 50)));
    EXPECT_NE(Find(shot, tile, item), QPoint(-1, -1)) << "tile " << i << " not shown whole";
    ++seen;
  }
  EXPECT_GE(seen, 2);
}

} // namespace
} // namespace quorvix::ui
