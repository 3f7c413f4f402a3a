/*
 * Checks where the main window's controls and painted frames go for a given client size, and how
 * the controls come into being. The first two tests need no widgets: they resolve table rows and
 * frames for a client of 1000 by 700 and compare the rectangles. The last one creates the real
 * controls, then follows the focus chain, reads captions, states and slider ranges, and finally
 * lays them out at the size used before. The order of the table matters throughout, as the control
 * array and the tab order are both compared with it by index.
 */
#include "ui/MainLayout.h"

#include "UiTestSupport.h"
#include "ui/CommandIds.h"
#include "ui/ThumbnailStrip.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvix::ui {
namespace {

const ControlSpec &TableRow(int id) {
  for (const ControlSpec &s : ControlTable())
    if (s.id == id)
      return s;
  // Static because a reference is returned. An unknown id gives this blank row, so the caller's
  // comparison of rectangles fails and no invalid row is read.
  static ControlSpec none{};
  return none;
}

TEST(MainLayout, GeometryInClientCoordinates) {
  const int R = 1000, B = 700;
  struct Case {
    int id;
    QRect rect;
  };
  const Case cases[] = {
      {ctl::kSizeList, QRect(912, 1, 73, 21)},
      {ctl::kResolutionList, QRect(938, 25, 48, 21)},
      {ctl::kRotateSource, QRect(903, 69, 51, 20)},
      {ctl::kRotateCw, QRect(964, 69, 20, 50)},
      {ctl::kRotateCcw, QRect(873, 69, 20, 50)},
      {ctl::kRotate180, QRect(903, 99, 51, 20)},
      {ctl::kHoldRotation, QRect(874, 130, 80, 13)},
      {ctl::kBrightness, QRect(865, 313, 127, 30)},
      {ctl::kBlue, QRect(865, 445, 127, 30)},
      {ctl::kMonochrome, QRect(874, 486, 80, 13)},
      {ctl::kToggleCorrection, QRect(873, 512, 111, 25)},
      {ctl::kPolicyReset, QRect(873, 550, 35, 12)},
      {ctl::kPolicyHold, QRect(915, 550, 35, 12)},
      {ctl::kPolicyStore, QRect(959, 547, 25, 19)},
      {ctl::kNext, QRect(873, 589, 111, 25)},
      {ctl::kSaveNext, QRect(873, 624, 111, 40)},
      {ctl::kStrip, QRect(3, 537, 851, 141)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TableRow(c.id).geometry.Resolve(R, B), c.rect) << c.id;

  // Markers, status lines and the size grip are reached by position, so a row inserted above them
  // shifts these indexes. The grip ends exactly in the corner: 988 + 12 = 1000 and 688 + 12 = 700.
  const auto table = ControlTable();
  EXPECT_EQ(table[9].geometry.Resolve(R, B), QRect(984, 314, 7, 8));    // marker 0
  EXPECT_EQ(table[13].geometry.Resolve(R, B), QRect(984, 446, 7, 8));   // marker 4
  EXPECT_EQ(table[27].geometry.Resolve(R, B), QRect(5, 517, 850, 15));  // status line 1
  EXPECT_EQ(table[28].geometry.Resolve(R, B), QRect(5, 684, 850, 15));  // status line 2
  EXPECT_EQ(table[29].geometry.Resolve(R, B), QRect(988, 688, 12, 12)); // size grip
  EXPECT_EQ(PreviewArea(R, B), QRect(3, 3, 851, 509));
}

TEST(MainLayout, FramesAndTheHistogramThreshold) {
  const auto frames = ClientFrames(1000, 700);
  EXPECT_EQ(frames[0].rect, QRect(QPoint(1, 516), QPoint(855, 532)));
  EXPECT_TRUE(frames[1].bottomOnly);
  EXPECT_EQ(frames[2].rect, QRect(QPoint(1, 535), QPoint(855, 679)));
  EXPECT_TRUE(frames[3].edge);
  EXPECT_EQ(frames[3].rect, QRect(QPoint(1, 1), QPoint(855, 513)));
  // The preview area lies just inside the preview frame's two borders.
  EXPECT_EQ(frames[3].rect.adjusted(2, 2, -2, -2), PreviewArea(1000, 700));

  // One pixel of height decides whether there is a histogram at all. Above that the square of 111
  // pixels moves down by half the growth: 4 pixels more height, from 685 to 689, bring its top
  // from 166 to 168.
  EXPECT_TRUE(HistogramFrame(1000, 684).isEmpty());
  EXPECT_EQ(HistogramFrame(1000, 685), QRect(QPoint(873, 166), QPoint(983, 276)));
  EXPECT_EQ(HistogramFrame(1000, 689).top(), 168);
}

TEST(MainLayout, CreatedInTableOrderWithCaptionsAndStates) {
  testing::App();
  QWidget client;
  client.resize(900, 650);
  const MainControls c = CreateMainControls(&client);

  // Creation order is the tab order: the focus chain meets the controls in table order.
  std::vector<int> order;
  // The chain is a ring, so the walk ends on coming back to the client. Widgets not in the table,
  // such as inner parts of a control, are passed over.
  for (QWidget *w = client.nextInFocusChain(); w != &client; w = w->nextInFocusChain()) {
    const auto at = std::find(c.all.begin(), c.all.end(), w);
    if (at != c.all.end())
      order.push_back(static_cast<int>(at - c.all.begin()));
  }
  // Needed before the order is checked, since a list with controls missing could still be sorted.
  ASSERT_EQ(order.size(), static_cast<size_t>(kControlCount));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(c.sizeLabel->text(), QString::fromUtf16(u"大小/AR"));
  EXPECT_EQ(c.resolutionLabel->text(), QString::fromUtf16(u"分辨率"));
  EXPECT_EQ(c.holdRotation->text(), QString::fromUtf16(u"保持旋转"));
  EXPECT_EQ(c.monochrome->text(), QString::fromUtf16(u"单色"));
  EXPECT_EQ(c.toggleCorrection->text(), QString::fromUtf16(u"一致切换"));
  EXPECT_EQ(c.policyReset->text(), QString::fromUtf16(u"重置"));
  EXPECT_EQ(c.policyHold->text(), QString::fromUtf16(u"保持"));
  EXPECT_EQ(c.policyStore->text(), QString::fromUtf16(u"保存"));
  EXPECT_EQ(c.next->text(), QString::fromUtf16(u"下一个"));
  EXPECT_EQ(c.saveNext->text(), QString::fromUtf16(u"保存/下一步"));

  for (int i = 0; i < kControlCount; ++i)
    EXPECT_EQ(c.all[i]->isEnabled(), !ControlTable()[i].createdDisabled) << i;
  // Named apart from the table, so that a table marking these as disabled could not pass by
  // agreeing with itself.
  EXPECT_TRUE(c.strip->isEnabled());
  EXPECT_TRUE(c.infoLine->isEnabled());
  EXPECT_TRUE(c.sizeGrip->isEnabled());

  for (QSlider *bar : c.colorBars) {
    EXPECT_EQ(bar->minimum(), -50);
    EXPECT_EQ(bar->maximum(), 50);
    EXPECT_EQ(bar->pageStep(), 5);
    EXPECT_EQ(bar->tickInterval(), 25);
    EXPECT_EQ(bar->value(), 0);
  }
  // The three policy buttons are one exclusive group, the push-like one included.
  c.policyStore->setEnabled(true);
  c.policyHold->setEnabled(true);
  c.policyHold->setChecked(true);
  // click() does nothing on a disabled button, hence the enabling above.
  c.policyStore->click();
  EXPECT_FALSE(c.policyHold->isChecked());
  EXPECT_TRUE(c.policyStore->isChecked());

  // The size passed in counts here, not the client's own 900 by 650, so the button lands where its
  // table row resolves to.
  LayoutMainControls(c, 1000, 700);
  EXPECT_EQ(c.saveNext->geometry(), QRect(873, 624, 111, 40));
  EXPECT_EQ(c.byId(ctl::kStrip), c.strip);
}

} // namespace
} // namespace quorvix::ui
