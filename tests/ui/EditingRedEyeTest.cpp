// The red-eye tool in the main window: Shift switches the pointer to the brush, strokes are
// stored into a layer only on release inside the frame, and Save/Next hands the layer to the
// export, which draws it where it was painted.

#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "imaging/JpegDecoder.h"
#include "ui/BrushCursors.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"
#include "ui/PreviewWidget.h"
#include "ui/RedEyeBrush.h"
#include "ui/ThumbnailStrip.h"

#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvix::ui {
namespace {

using framing::QuarterTurn;
using testing::App;

constexpr int kW = 640, kH = 480;
constexpr int kDiscRadius = 30;

// Grey with a red disc in the middle (radius 30).
std::vector<uint8_t> RedDiscPhoto() {
  std::vector<uint8_t> rgb(size_t(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t *p = &rgb[(size_t(y) * kW + x) * 3];
      const bool disc = std::hypot(x - kW / 2, y - kH / 2) <= kDiscRadius;
      p[0] = disc ? 220 : 120;
      p[1] = disc ? 40 : 120;
      p[2] = disc ? 50 : 120;
    }
  testing::JpegOptions opt;
  opt.quality = 100;
  opt.subsample420 = false;
  return testing::EncodeJpegFromRgb(rgb.data(), kW, kH, opt);
}

// How much redder than its other channels a pixel is.
int Redness(uint32_t v) {
  const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  return r - std::max(g, b);
}

class EditingRedEye : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    savedCwd_ = QDir::currentPath();
    testing::WriteFile(photos_ / "a_disc.jpg", RedDiscPhoto());
    testing::WriteJpeg(photos_ / "b_other.jpg", 320, 240);
    dlg_ = std::make_unique<MainWindow>(
        nullptr, QString::fromStdString((settingsDir_ / "Quorvix.ini").string()));
    dlg_->show();
    testing::SettleLayout(*dlg_);
    dlg_->OpenFolder(QString::fromStdString(photos_.path().string()), "photos");
    ThumbnailStrip *strip = dlg_->controls().strip;
    ASSERT_EQ(strip->count(), 2);
    disc_ = strip->itemName(0) == "a_disc.jpg" ? 0 : 1; // directory order
    if (disc_ != 0)
      strip->Enter(disc_);
    ASSERT_EQ(dlg_->currentIndex(), disc_);
  }
  void TearDown() override {
    dlg_.reset();
    QDir::setCurrent(savedCwd_);
  }

  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers mods) {
    QWidget *client = dlg_->clientArea();
    QMouseEvent event(type, QPointF(pos), client->mapToGlobal(QPointF(pos)), button, held, mods);
    QApplication::sendEvent(client, &event);
  }
  void Wheel(int delta, Qt::KeyboardModifiers mods) {
    QWidget *client = dlg_->clientArea();
    const QPointF pos(10, 10);
    QWheelEvent event(pos, client->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(client, &event);
  }
  QPoint Centre() const {
    const QWidget *c = dlg_->clientArea();
    const QRect area = PreviewArea(c->width(), c->height());
    return area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
  }
  // A short stroke with the left button around `at`, Shift held throughout.
  void Stroke(QPoint at, bool release = true) {
    const auto shift = Qt::ShiftModifier;
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, shift);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, shift);
    for (const QPoint d : {QPoint(4, 0), QPoint(0, 4), QPoint(-4, 0), QPoint(0, -4), QPoint(0, 0)})
      Mouse(QEvent::MouseMove, at + d, Qt::NoButton, Qt::LeftButton, shift);
    if (release)
      Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, shift);
  }
  imaging::Image ExportAndRead() {
    QTest::keyClick(dlg_->controls().strip, Qt::Key_Return);
    EXPECT_TRUE(dlg_->exportRunning());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dlg_->exportRunning(); }, 20000));
    imaging::DecodeResult r = imaging::DecodeJpegFile(photos_.path() / "quorvix" / "a_disc.jpg");
    EXPECT_EQ(r.status, imaging::DecodeStatus::Ok);
    return std::move(r.image);
  }

  testing::TempDir settingsDir_;
  testing::TempDir photos_;
  QString savedCwd_;
  std::unique_ptr<MainWindow> dlg_;
  int disc_ = 0;
};

TEST_F(EditingRedEye, ShiftWheelCyclesTheBrushAndShowsItsPointer) {
  const retouch::RedEyeTool &tool = dlg_->redEye().tool();
  EXPECT_EQ(tool.brushSize(), 13);
  Wheel(120, Qt::NoModifier); // without Shift: nothing
  EXPECT_EQ(tool.brushSize(), 13);
  for (int expected : {19, 27, 7, 9, 13}) {
    Wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(tool.brushSize(), expected);
    const QCursor cursor = dlg_->clientArea()->cursor();
    EXPECT_EQ(cursor.hotSpot(), QPoint(15, 15));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    // The ring of this size: its pixel on the horizontal through the hot spot.
    const QImage ring = cursor.pixmap().toImage();
    EXPECT_EQ(ring.pixel(15 + (expected - 1) / 2, 15), qRgba(0, 0, 0, 255)) << expected;
  }
  Wheel(-120, Qt::ShiftModifier);
  EXPECT_EQ(tool.brushSize(), 9);
}

TEST_F(EditingRedEye, BrushPointersAreRingsAroundTheHotSpot) {
  for (int d : {7, 9, 13, 19, 27}) {
    const QImage img = BrushCursorImage(d);
    ASSERT_EQ(img.size(), QSize(32, 32));
    const int r = (d - 1) / 2;
    EXPECT_EQ(qAlpha(img.pixel(15, 15)), 0) << d; // the centre stays clear
    for (const QPoint p : {QPoint(15 + r, 15), QPoint(15 - r, 15), QPoint(15, 15 + r)})
      EXPECT_EQ(img.pixel(p), qRgba(0, 0, 0, 255)) << d;
    EXPECT_EQ(qAlpha(img.pixel(15 + r - 2, 15)), 0) << d;
  }
}

TEST_F(EditingRedEye, StrokeIsStoredOnReleaseAndDiscardedOnAnImageChange) {
  const retouch::RedEyeTool &tool = dlg_->redEye().tool();
  const QPoint c = Centre();
  Mouse(QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
  EXPECT_FALSE(tool.hasLayer()); // hovering creates nothing
  EXPECT_EQ(dlg_->clientArea()->cursor().hotSpot(), QPoint(15, 15));
  Stroke(c, false);
  EXPECT_FALSE(tool.hasLayer()); // painting alone neither
  // Released outside the frame: not stored.
  const QWidget *client = dlg_->clientArea();
  Mouse(QEvent::MouseButtonRelease, QPoint(6, 6), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  EXPECT_FALSE(tool.hasLayer());
  Stroke(c);
  ASSERT_TRUE(tool.hasLayer());
  EXPECT_EQ(tool.layer()->width(), kW);
  // Without Shift the pointer is the frame's again.
  Mouse(QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(client->cursor().shape(), Qt::SizeAllCursor);

  dlg_->controls().strip->Enter(1 - disc_);
  EXPECT_EQ(dlg_->currentIndex(), 1 - disc_);
  EXPECT_FALSE(tool.hasLayer());
}

TEST_F(EditingRedEye, RightButtonTakesAStoredCorrectionBack) {
  const retouch::RedEyeTool &tool = dlg_->redEye().tool();
  const QPoint c = Centre();
  Stroke(c);
  ASSERT_TRUE(tool.hasLayer());
  const auto alphaAtCentre = [&] {
    int strongest = 0;
    const imaging::Image &layer = *tool.layer();
    for (int y = kH / 2 - 2; y <= kH / 2 + 2; ++y)
      for (int x = kW / 2 - 2; x <= kW / 2 + 2; ++x)
        strongest = std::max(strongest, int(layer.pixel(x, y) >> 24));
    return strongest;
  };
  ASSERT_EQ(alphaAtCentre(), 255);
  // Hovering loads the stored strokes into the loupe; the right button then removes them and
  // its release stores the reduced strengths back.
  const auto shift = Qt::ShiftModifier;
  Mouse(QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton, shift);
  Mouse(QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton, shift);
  Mouse(QEvent::MouseMove, c, Qt::NoButton, Qt::RightButton, shift);
  Mouse(QEvent::MouseButtonRelease, c, Qt::RightButton, Qt::NoButton, shift);
  // Capped to 255 - a of the removing dab: near nothing at its middle (the pointer's source
  // pixel may sit a pixel or two from the disc's centre).
  EXPECT_LT(alphaAtCentre(), 100);
}

TEST_F(EditingRedEye, ShiftWithoutMovementShowsTheLoupeFromTheTimer) {
  for (int i = 0; i < 3; ++i)
    dlg_->OnTimer(); // let the window settle its layout first
  const QPoint c = Centre();
  Mouse(QEvent::MouseMove, c, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  const imaging::Image before = dlg_->preview()->image()->clone();
  QTest::keyPress(dlg_->controls().strip, Qt::Key_Shift, Qt::ShiftModifier);
  if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
    GTEST_SKIP() << "this platform does not report the held Shift key";
  dlg_->OnTimer();
  EXPECT_TRUE(dlg_->redEye().loupe().timerLoupe);
  EXPECT_EQ(dlg_->clientArea()->cursor().hotSpot(), QPoint(15, 15));
  EXPECT_FALSE(dlg_->redEye().tool().hasLayer());
  const imaging::Image &shown = *dlg_->preview()->image();
  // The loupe shows the disc at 1:1, larger than the fitted preview: the picture changed
  // inside the 128 x 128 square about the pointer only.
  int changedInside = 0, changedOutside = 0;
  const QWidget *client = dlg_->clientArea();
  const QPoint inPreview = c - PreviewArea(client->width(), client->height()).topLeft();
  const QRect loupe(inPreview - QPoint(64, 64), QSize(128, 128));
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if ((shown.pixel(x, y) & 0xFFFFFF) != (before.pixel(x, y) & 0xFFFFFF))
        ++(loupe.contains(x, y) ? changedInside : changedOutside);
  EXPECT_GT(changedInside, 100);
  EXPECT_EQ(changedOutside, 0);
  QTest::keyRelease(dlg_->controls().strip, Qt::Key_Shift);
  dlg_->OnTimer();
  EXPECT_FALSE(dlg_->redEye().loupe().timerLoupe);
  EXPECT_EQ(dlg_->clientArea()->cursor().shape(), Qt::SizeAllCursor);
  // The loupe is gone again: the composed picture is as before.
  const imaging::Image &after = *dlg_->preview()->image();
  bool same = true;
  for (int y = 0; y < after.height() && same; ++y)
    for (int x = 0; x < after.width() && same; ++x)
      same = (after.pixel(x, y) & 0xFFFFFF) == (before.pixel(x, y) & 0xFFFFFF);
  EXPECT_TRUE(same);
}

TEST_F(EditingRedEye, PaintedCorrectionReachesTheExportedFileWhereItWasPainted) {
  struct Case {
    const char *name;
    bool turned;
  };
  for (const Case &k : {Case{"as shot", false}, Case{"turned, fine angle and zoom", true}}) {
    SCOPED_TRACE(k.name);
    if (k.turned) {
      QTest::keyClick(dlg_->controls().strip, Qt::Key_Right, Qt::ControlModifier);
      for (int i = 0; i < 3; ++i)
        QTest::keyClick(dlg_->controls().strip, Qt::Key_Plus,
                        Qt::ControlModifier | Qt::KeypadModifier);
      QTest::keyClick(dlg_->controls().strip, Qt::Key_9, Qt::ControlModifier | Qt::KeypadModifier);
      ASSERT_EQ(dlg_->cropFrame().layout.rot, QuarterTurn::Clockwise);
      ASSERT_GT(dlg_->cropFrame().layout.angle, 0.5f);
      ASSERT_GT(dlg_->cropFrame().layout.zoom, 1.05f);
    }
    Stroke(Centre());
    ASSERT_TRUE(dlg_->redEye().tool().hasLayer());
    const imaging::Image out = ExportAndRead();
    EXPECT_FALSE(dlg_->redEye().tool().hasLayer()); // handed over with the job
    // The pan is zero, so the source centre, where the disc is, lands at the output centre.
    const int cx = out.width() / 2, cy = out.height() / 2;
    EXPECT_LT(Redness(out.pixel(cx, cy)), 25);
    EXPECT_LT(Redness(out.pixel(cx + 3, cy - 3)), 25);
    // The rim of the disc, beyond the brush, keeps its red; the grey around it is untouched.
    const double scale = double(std::max(out.width(), out.height())) / kW;
    const int rim = static_cast<int>((kDiscRadius - 4) * scale);
    int red = 0;
    for (const QPoint d : {QPoint(rim, 0), QPoint(-rim, 0), QPoint(0, rim), QPoint(0, -rim)})
      red += Redness(out.pixel(cx + d.x(), cy + d.y())) > 100;
    EXPECT_GE(red, 3);
    EXPECT_LT(std::abs(Redness(out.pixel(cx + rim + 20, cy))), 10);
    // Back to the disc for the second case (Save/Next may have moved on).
    if (dlg_->currentIndex() != disc_)
      dlg_->controls().strip->Enter(disc_);
    ASSERT_EQ(dlg_->currentIndex(), disc_);
  }
}

} // namespace
} // namespace quorvix::ui
