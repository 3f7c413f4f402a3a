// Files stored turned or mirrored, opened in the window: the information line, the preview
// under the frame, the quarter turns, a red-eye stroke and the written file all belong to the
// upright picture, and the file is written upright with Orientation 1.

#include "ui/MainWindow.h"

#include "WindowFixture.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "support/CameraFixtures.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"
#include "ui/PreviewWidget.h"
#include "ui/RedEyeBrush.h"
#include "ui/ThumbnailStrip.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvix::ui {
namespace {

using framing::QuarterTurn;
using testing::kUprightQuadrants;
using testing::QuadrantMismatch;
using Quadrants = std::array<uint32_t, 4>;

class OrientedFiles : public testing::WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    imaging::InitializeMetadata();
  }
  void Save(MainWindow &dlg) {
    QTest::keyClick(dlg.controls().strip, Qt::Key_Return);
    ASSERT_TRUE(dlg.exportRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.exportRunning(), 20000);
  }
  std::filesystem::path Output(const QString &name) const {
    return photos_.path() / "quorvix" / name.toStdString();
  }
  // The preview area's point in client pixels.
  static QPoint InClient(const MainWindow &dlg, QPoint p) {
    const QWidget *c = dlg.clientArea();
    return p + PreviewArea(c->width(), c->height()).topLeft();
  }
  static void Mouse(MainWindow &dlg, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                    Qt::MouseButtons held) {
    QWidget *client = dlg.clientArea();
    QMouseEvent event(type, QPointF(pos), client->mapToGlobal(QPointF(pos)), button, held,
                      Qt::ShiftModifier);
    QApplication::sendEvent(client, &event);
  }
};

// Every value, each written as framed at start; two of them also turned a quarter clockwise
// first, which turns the upright picture (its left column becomes the top row).
TEST_F(OrientedFiles, ShownAndWrittenUprightAndTurnedFromUpright) {
  constexpr int kW = 96, kH = 64;
  for (int tag = 1; tag <= 8; ++tag)
    testing::WriteFile(
        photos_ / QString("o%1.jpg").arg(tag).toStdString(),
        testing::OrientedQuadrantsJpeg(tag, kW, kH, testing::EmbeddedThumbnail::FromPicture));
  auto dlg = Open();
  dlg->controls().holdRotation->setChecked(false); // each image starts as the file shows it
  dlg->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("photos"));
  ASSERT_EQ(dlg->controls().strip->count(), 8);

  const Quadrants &U = kUprightQuadrants;
  const Quadrants turned = {U[2], U[0], U[3], U[1]};
  struct Case {
    int tag;
    bool quarterTurn;
  };
  std::vector<Case> cases;
  for (int tag = 1; tag <= 8; ++tag)
    cases.push_back({tag, false});
  cases.push_back({6, true});
  cases.push_back({3, true});
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "Orientation " << k.tag << (k.quarterTurn ? ", turned" : ""));
    const QString name = QString("o%1.jpg").arg(k.tag);
    const int index = k.tag - 1;
    ASSERT_EQ(dlg->controls().strip->itemName(index), name);
    if (dlg->currentIndex() != index)
      dlg->controls().strip->Enter(index);
    ASSERT_EQ(dlg->currentIndex(), index);
    EXPECT_TRUE(dlg->infoLines()[index].startsWith(name + ";  96x64 pix;"))
        << dlg->infoLines()[index].toStdString();
    if (k.quarterTurn) {
      QTest::keyClick(dlg->controls().strip, Qt::Key_Right, Qt::ControlModifier);
      ASSERT_EQ(dlg->cropFrame().layout.rot, QuarterTurn::Clockwise);
    }
    const Quadrants &want = k.quarterTurn ? turned : U;
    // Under "自动" the frame shows the whole picture.
    EXPECT_EQ(QuadrantMismatch(*dlg->preview()->image(), dlg->session().frameRect(), want), "");

    Save(*dlg);
    imaging::DecodeResult written = imaging::DecodeJpegFile(Output(name));
    ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
    const int w = k.quarterTurn ? kH : kW, h = k.quarterTurn ? kW : kH;
    ASSERT_EQ(written.image.width(), w);
    ASSERT_EQ(written.image.height(), h);
    EXPECT_EQ(QuadrantMismatch(written.image, QRect(0, 0, w, h), want), "");
    const imaging::Metadata meta = imaging::ReadMetadataFile(Output(name));
    const auto value = [&](uint16_t tag, std::string_view group) {
      const auto item = meta.findExif(tag, group);
      return item ? item->value : std::string("none");
    };
    EXPECT_EQ(value(274, imaging::kIfd0), "1");
    EXPECT_EQ(value(40962, imaging::kExifIfd), std::to_string(w));
    EXPECT_EQ(value(40963, imaging::kExifIfd), std::to_string(h));
  }
}

// A file stored turned a quarter (Orientation 6) whose upright picture has a red disc a
// quarter of the way in from its top-left corner: a stroke painted where the disc is shown
// lies on the upright picture, in the layer, the preview and the written file.
TEST_F(OrientedFiles, RedEyeStrokeOnATurnedFileLandsWherePainted) {
  constexpr int kW = 640, kH = 480;       // upright
  constexpr int kEyeX = 160, kEyeY = 120; // upright
  constexpr int kRadius = 30;
  // Stored 480 x 640: the upright pixel (u, v) is stored at (v, kW - 1 - u), as the tag says
  // (row 0 on the right, column 0 at the top).
  std::vector<uint8_t> rgb(size_t(kH) * kW * 3);
  for (int y = 0; y < kW; ++y)
    for (int x = 0; x < kH; ++x) {
      const int u = kW - 1 - y, v = x;
      const bool eye = std::hypot(u - kEyeX, v - kEyeY) <= kRadius;
      uint8_t *p = &rgb[(size_t(y) * kH + x) * 3];
      p[0] = eye ? 220 : 120;
      p[1] = eye ? 40 : 120;
      p[2] = eye ? 50 : 120;
    }
  testing::JpegOptions opt;
  opt.quality = 100;
  opt.subsample420 = false;
  opt.markers.push_back({0xE1, testing::CameraExifPayload({}, 6, false)});
  testing::WriteFile(photos_ / "eye.jpg", testing::EncodeJpegFromRgb(rgb.data(), kH, kW, opt));
  auto dlg = Open();
  dlg->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("photos"));
  ASSERT_EQ(dlg->currentIndex(), 0);

  const auto redness = [](uint32_t v) {
    const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    return r - std::max(g, b);
  };
  // Where the eye is shown: the frame covers the whole upright picture.
  const QRect f = dlg->session().frameRect();
  const QPoint shown(f.x() + kEyeX * f.width() / kW, f.y() + kEyeY * f.height() / kH);
  ASSERT_GT(redness(dlg->preview()->image()->pixel(shown.x(), shown.y())), 100);

  const QPoint at = InClient(*dlg, shown);
  Mouse(*dlg, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  Mouse(*dlg, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  for (const QPoint d : {QPoint(3, 0), QPoint(0, 3), QPoint(-3, 0), QPoint(0, -3), QPoint(0, 0)})
    Mouse(*dlg, QEvent::MouseMove, at + d, Qt::NoButton, Qt::LeftButton);
  Mouse(*dlg, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  const retouch::RedEyeTool &tool = dlg->redEye().tool();
  ASSERT_TRUE(tool.hasLayer());
  ASSERT_EQ(tool.layer()->width(), kW);
  ASSERT_EQ(tool.layer()->height(), kH);
  EXPECT_GT(tool.layer()->pixel(kEyeX, kEyeY) >> 24, 200u);
  // The preview under the frame shows the corrected eye, redrawn around the stroke from the
  // upright picture: the rim beyond the brush is still red.
  const imaging::Image &placed = dlg->session().placed();
  EXPECT_LT(redness(placed.pixel(shown.x(), shown.y())), 25);
  const int rim = 26 * f.width() / kW;
  EXPECT_GT(redness(placed.pixel(shown.x() + rim, shown.y())), 100);
  EXPECT_GT(redness(placed.pixel(shown.x(), shown.y() - rim)), 100);

  Save(*dlg);
  imaging::DecodeResult out = imaging::DecodeJpegFile(Output("eye.jpg"));
  ASSERT_EQ(out.status, imaging::DecodeStatus::Ok);
  ASSERT_EQ(out.image.width(), kW);
  ASSERT_EQ(out.image.height(), kH);
  EXPECT_LT(redness(out.image.pixel(kEyeX, kEyeY)), 25);
  // The rim, beyond the brush, keeps its red; the grey beside it is untouched.
  int red = 0;
  for (const QPoint d : {QPoint(26, 0), QPoint(-26, 0), QPoint(0, 26), QPoint(0, -26)})
    red += redness(out.image.pixel(kEyeX + d.x(), kEyeY + d.y())) > 100;
  EXPECT_GE(red, 3);
  EXPECT_LT(std::abs(redness(out.image.pixel(kEyeX + kRadius + 20, kEyeY))), 10);
}

} // namespace
} // namespace quorvix::ui
