// A jump to an image not held shows it at once from its embedded preview; the loupe and
// Save/Next wait for the full picture, which a gate holds back here; a full picture that then
// fails to decode is passed over like a file gone at a step.

#include "WindowFixture.h"

#include "editing/EditSession.h"
#include "imaging/JpegDecoder.h"
#include "retouch/RedEyeTool.h"
#include "support/GatedSlotDecoder.h"
#include "support/Gates.h"
#include "support/MpfFixtures.h"
#include "ui/MainLayout.h"
#include "ui/RedEyeBrush.h"
#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/ImageSlot.h"
#include "workflow/SlotSet.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

using GatedDecoder = testing::GatedSlotDecoder;

constexpr uint32_t kPictureColor = 0xFF2040D0;
constexpr uint32_t kPreviewColor = 0xFFE01010;

std::vector<uint8_t> Flat(int width, int height, uint32_t color) {
  testing::JpegOptions o;
  o.pattern = testing::Pattern::Flat;
  o.flatColor = color;
  return testing::EncodeJpeg(width, height, o);
}

std::string Name(int i) {
  return std::string("p") + char('0' + i) + ".jpg";
}

bool Reddish(uint32_t v) {
  return int(v >> 16 & 0xFF) > int(v & 0xFF) + 80;
}

class JumpPreview : public ::testing::Test {
protected:
  void SetUp() override {
    testing::App();
    savedCwd_ = QDir::currentPath();
    // Large enough to be shown reduced on any screen the tests run on.
    const std::vector<uint8_t> file =
        testing::MpfJpeg(Flat(3200, 2400, kPictureColor), {Flat(1600, 1200, kPreviewColor)});
    for (int i = 0; i < 5; ++i)
      testing::WriteFile(photos_ / Name(i), file);
  }
  void TearDown() override {
    decoder_.gates.OpenAll();
    dlg_.reset();
    QDir::setCurrent(savedCwd_);
  }
  void WaitForFull() {
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
          dlg_->OnTimer();
          return !dlg_->awaitingFullPicture();
        },
        20000));
  }
  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget *client = dlg_->clientArea();
    QMouseEvent event(type, QPointF(pos), client->mapToGlobal(QPointF(pos)), button, held,
                      Qt::ShiftModifier);
    QApplication::sendEvent(client, &event);
  }
  void Stroke() {
    const QWidget *c = dlg_->clientArea();
    const QRect area = PreviewArea(c->width(), c->height());
    const QPoint at = area.center();
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, at + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }

  testing::TempDir settingsDir_;
  testing::TempDir photos_;
  QString savedCwd_;
  GatedDecoder decoder_;
  std::unique_ptr<MainWindow> dlg_;
};

TEST_F(JumpPreview, ShownFromItsPreviewWhileLoupeAndSaveNextWaitForTheFullPicture) {
  // One image staged: a jump to the fourth finds it not held.
  dlg_ = std::make_unique<MainWindow>(
      nullptr, QString::fromStdString((settingsDir_ / "Quorvix.ini").string()), QString(), 1,
      &decoder_);
  dlg_->show();
  testing::SettleLayout(*dlg_);
  ThumbnailStrip *strip = dlg_->controls().strip;
  for (int i = 0; i < 5; ++i)
    if (i != 3)
      decoder_.gates.Open(Name(i));
  dlg_->OpenFolder(QString::fromStdString(photos_.path().string()), "photos");
  ASSERT_EQ(strip->count(), 5);
  ASSERT_EQ(strip->itemName(3), "p3.jpg"); // name order
  WaitForFull();

  strip->Enter(3);
  ASSERT_EQ(dlg_->currentIndex(), 3);
  EXPECT_TRUE(dlg_->awaitingFullPicture());
  const imaging::Image *shown = dlg_->session().preview();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(Reddish(shown->pixel(shown->width() / 2, shown->height() / 2)));
  EXPECT_EQ(dlg_->controls().activityLine->text(),
            DecodingText(workflow::SlotDecode::Loading, strip->itemName(3)));

  Stroke(); // the loupe and the brush wait
  EXPECT_FALSE(dlg_->redEye().tool().hasLayer());
  QTest::keyClick(strip, Qt::Key_Return);
  EXPECT_FALSE(dlg_->exportRunning());
  EXPECT_EQ(dlg_->currentIndex(), 3);

  decoder_.gates.Open("p3.jpg");
  WaitForFull(); // the save pressed runs now
  EXPECT_EQ(dlg_->currentIndex(), 4);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !dlg_->exportRunning(); }, 20000));
  imaging::DecodeResult written =
      imaging::DecodeJpegFile(photos_.path() / "quorvix" / strip->itemName(3).toStdString());
  ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
  const uint32_t middle =
      written.image.pixel(written.image.width() / 2, written.image.height() / 2);
  EXPECT_FALSE(Reddish(middle)) << std::hex << middle; // from the full picture

  Stroke(); // the next image came in full: the brush works
  EXPECT_TRUE(dlg_->redEye().tool().hasLayer());
}

// The file is spoiled while its full decode waits at the gate, a Save/Next pressed meanwhile:
// the image is passed over to the next readable one (or back to the one shown before when
// none follows), the box names it once, and nothing is written from its preview.
struct SpoiledCase {
  const char *what;
  int target;
  bool remove; // else overwritten with the start of a JPEG and nothing more
  int expected;
};
void PrintTo(const SpoiledCase &c, std::ostream *os) {
  *os << c.what;
}

class SpoiledWhileShownFromItsPreview : public JumpPreview,
                                        public ::testing::WithParamInterface<SpoiledCase> {};

TEST_P(SpoiledWhileShownFromItsPreview, PassesOverTheImageAndDropsTheWaitingSave) {
  const SpoiledCase c = GetParam();
  dlg_ = std::make_unique<MainWindow>(
      nullptr, QString::fromStdString((settingsDir_ / "Quorvix.ini").string()), QString(), 1,
      &decoder_);
  dlg_->show();
  testing::SettleLayout(*dlg_);
  ThumbnailStrip *strip = dlg_->controls().strip;
  for (int i = 0; i < 5; ++i)
    if (i != c.target)
      decoder_.gates.Open(Name(i));
  dlg_->OpenFolder(QString::fromStdString(photos_.path().string()), "photos");
  ASSERT_EQ(strip->count(), 5);
  WaitForFull();

  strip->Enter(c.target);
  ASSERT_EQ(dlg_->currentIndex(), c.target);
  ASSERT_TRUE(dlg_->awaitingFullPicture());
  QTest::keyClick(strip, Qt::Key_Return); // waits for the full picture
  const std::filesystem::path file = photos_ / Name(c.target);
  if (c.remove)
    std::filesystem::remove(file);
  else
    testing::WriteFile(file, {0xFF, 0xD8, 0xFF, 0xE0});

  testing::BoxAnswerer boxes;
  decoder_.gates.Open(Name(c.target));
  WaitForFull();
  EXPECT_EQ(dlg_->currentIndex(), c.expected);
  EXPECT_EQ(strip->currentRow(), c.expected);
  EXPECT_FALSE(strip->readable(c.target));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QString::fromStdString("\nCannot read " + Name(c.target) +
                                                   " any more; it is skipped.          \n\n"));
  EXPECT_EQ(dlg_->controls().infoLine->text(), dlg_->infoLines()[c.expected]);
  EXPECT_TRUE(dlg_->controls().saveNext->isEnabled());

  // The save pressed was for the image passed over: neither it nor the one shown now is
  // written.
  EXPECT_FALSE(dlg_->exportRunning());
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(std::filesystem::exists(photos_.path() / "quorvix" / Name(i))) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiledWhileShownFromItsPreview,
    ::testing::Values(SpoiledCase{"removed_with_an_image_after_it", 3, true, 4},
                      SpoiledCase{"damaged_with_an_image_after_it", 3, false, 4},
                      SpoiledCase{"removed_as_the_last_one", 4, true, 0}),
    [](const ::testing::TestParamInfo<SpoiledCase> &info) { return std::string(info.param.what); });

} // namespace
} // namespace quorvix::ui
