// The main window on a screen of device pixel ratio 2: the preview, the ring around the frame
// and the histogram panel are drawn at the screen's device pixels, while the frame, the area
// and the pointer keep their screen (logical) geometry. Its own program, since the ratio must
// be chosen before the application object exists.

#include "ui/MainWindow.h"

#include "color/HistogramPanel.h"
#include "editing/EditSession.h"
#include "support/PixelChecks.h"
#include "ui/ClientArea.h"
#include "ui/CommandIds.h"
#include "ui/MainLayout.h"
#include "ui/PreviewWidget.h"
#include "ui/RedEyeBrush.h"
#include "ui/WindowFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

constexpr double kRatio = 2.0;

using testing::Rgb;
bool IsHatch(uint32_t v) {
  return v == 0x000000u || v == 0xFFFFFFu;
}
// Of the 2 x 2 blocks with their top-left corner in [x0, x1) x [y0, y1) (even), how many hold
// one color.
double UniformBlocks(const imaging::Image &img, int x0, int y0, int x1, int y1) {
  int uniform = 0, all = 0;
  for (int y = y0; y + 1 < y1; y += 2)
    for (int x = x0; x + 1 < x1; x += 2) {
      const uint32_t v = Rgb(img, x, y);
      uniform += v == Rgb(img, x + 1, y) && v == Rgb(img, x, y + 1) && v == Rgb(img, x + 1, y + 1);
      ++all;
    }
  return all ? double(uniform) / all : 0.0;
}

class DenseScreen : public testing::WindowFixture {};

TEST_F(DenseScreen, PreviewAtDevicePixelsFrameAtScreenPixels) {
  ASSERT_EQ(qApp->devicePixelRatio(), kRatio);
  auto dlg = OpenWithPhotos(1, 1600, 1200);
  const editing::EditSession &session = dlg->session();
  ASSERT_TRUE(session.hasImage());
  const QRect area = PreviewArea(dlg->clientArea()->width(), dlg->clientArea()->height());
  EXPECT_EQ(dlg->preview()->geometry(), area);
  EXPECT_EQ(session.areaSize(), area.size());
  EXPECT_EQ(session.devicePixelRatio(), kRatio);

  // The frame is where it would be on a screen of ratio 1, after a zoom step too.
  editing::EditSession plain;
  plain.Resize(area.width(), area.height());
  plain.NewImage(*session.preview(), 1600, 1200);
  dlg->OnCommand(cmd::kZoomIn);
  plain.ApplyFrameKey(framing::FrameKey::ZoomIn);
  const framing::CropFrame &frame = dlg->cropFrame();
  EXPECT_EQ(frame.frameRect, plain.frame().frameRect);
  EXPECT_EQ(frame.imageRect, plain.frame().imageRect);
  EXPECT_EQ(frame.layout.zoom, plain.frame().layout.zoom);

  // The composed preview has a pixel for each device pixel, and they carry the photo's grain:
  // a preview composed at screen pixels and doubled would have uniform 2 x 2 blocks only.
  const imaging::Image &composed = session.composed();
  ASSERT_EQ(composed.width(), 2 * area.width());
  ASSERT_EQ(composed.height(), 2 * area.height());
  const framing::Rect f = frame.frameRect;
  EXPECT_LT(UniformBlocks(composed, 2 * f.x, 2 * f.y, 2 * (f.x + f.w), 2 * (f.y + f.h)), 0.1);

  // The ring just outside the frame is one screen pixel wide: two device pixels.
  for (int y = 2 * f.y; y < 2 * (f.y + f.h); y += 7) {
    EXPECT_TRUE(IsHatch(Rgb(composed, 2 * f.x - 1, y))) << y;
    EXPECT_TRUE(IsHatch(Rgb(composed, 2 * f.x - 2, y))) << y;
    EXPECT_FALSE(IsHatch(Rgb(composed, 2 * f.x - 3, y))) << y;
  }

  // The preview area shows those pixels one for one.
  const QImage shown = dlg->preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(composed.width(), composed.height()));
  for (int y = 0; y < shown.height(); y += 13)
    for (int x = 0; x < shown.width(); x += 11)
      ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, Rgb(composed, x, y)) << x << "," << y;

  // The histogram panel is drawn at the screen's density too.
  EXPECT_EQ(dlg->histogramPanel().width(), color::HistogramPanelPixels(kRatio));
  EXPECT_EQ(dlg->histogramPanel().width(), 2 * color::kHistogramSide);
}

TEST_F(DenseScreen, LoupeShowsItsPixelsOverAsManyScreenPixels) {
  auto dlg = OpenWithPhotos(1, 1600, 1200);
  const QRect area = PreviewArea(dlg->clientArea()->width(), dlg->clientArea()->height());
  const framing::Rect &f = dlg->cropFrame().frameRect;
  const QPoint at = area.topLeft() + QPoint(f.x + f.w / 2, f.y + f.h / 2);
  QWidget *client = dlg->clientArea();
  QMouseEvent hover(QEvent::MouseMove, QPointF(at), client->mapToGlobal(QPointF(at)), Qt::NoButton,
                    Qt::NoButton, Qt::ShiftModifier);
  QApplication::sendEvent(client, &hover);

  // 128 x 128 loupe pixels over 128 x 128 screen pixels: each covers 2 x 2 device pixels, from
  // 64 screen pixels left of and above the pointer; the preview beside it has its own detail.
  const imaging::Image &composed = dlg->session().composed();
  const QPoint c = 2 * (at - area.topLeft());
  EXPECT_EQ(UniformBlocks(composed, c.x() - 128, c.y() - 128, c.x() + 128, c.y() + 128), 1.0);
  EXPECT_LT(UniformBlocks(composed, c.x() - 160, c.y() - 128, c.x() - 128, c.y() + 128), 0.5);
  EXPECT_LT(UniformBlocks(composed, c.x() + 128, c.y() - 128, c.x() + 160, c.y() + 128), 0.5);
  EXPECT_LT(UniformBlocks(composed, c.x() - 128, c.y() + 128, c.x() + 128, c.y() + 160), 0.5);
}

// A drag shows the picture at screen pixels while the pointer moves; its release draws it at
// device pixels again, the picture a one-shot drawing of the same frame gives.
TEST_F(DenseScreen, ADragIsDrawnAtScreenPixelsUntilItsRelease) {
  auto dlg = OpenWithPhotos(1, 1600, 1200);
  // High enough for the histogram panel, which a drag leaves until its rest.
  dlg->resize(dlg->width(), dlg->height() + 700 - dlg->clientArea()->height());
  for (int i = 0; i < 4; ++i) {
    QApplication::processEvents();
    dlg->OnTimer(); // the size settles: new buffers
  }
  dlg->OnCommand(cmd::kZoomIn);
  const editing::EditSession &session = dlg->session();
  const QRect area = PreviewArea(dlg->clientArea()->width(), dlg->clientArea()->height());
  const framing::Rect f = dlg->cropFrame().frameRect;
  const QPoint at = area.topLeft() + QPoint(f.x + f.w / 2, f.y + f.h / 2);
  QWidget *client = dlg->clientArea();
  const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button,
                        Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), client->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(client, &e);
  };
  send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  const float panX = dlg->cropFrame().layout.panX;
  const QImage panelBefore = dlg->histogramPanel().view().copy();
  for (int step = 1; step <= 3; ++step)
    send(QEvent::MouseMove, at + QPoint(2 * step, 0), Qt::NoButton, Qt::LeftButton);
  ASSERT_NE(dlg->cropFrame().layout.panX, panX);
  EXPECT_TRUE(session.moving());
  const imaging::Image &composed = session.composed();
  EXPECT_EQ(UniformBlocks(composed, 0, 0, composed.width(), composed.height()), 1.0);
  EXPECT_EQ(dlg->preview()->image(), &composed);
  EXPECT_EQ(dlg->histogramPanel().view(), panelBefore) << "counted at rest only";

  send(QEvent::MouseButtonRelease, at + QPoint(6, 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(session.moving());
  EXPECT_LT(UniformBlocks(composed, 2 * f.x, 2 * f.y, 2 * (f.x + f.w), 2 * (f.y + f.h)), 0.1);
  editing::EditSession plain;
  plain.Resize(area.width(), area.height(), kRatio);
  plain.NewImage(*session.preview(), 1600, 1200);
  ASSERT_TRUE(plain.RestorePortableLayout(session.PortableLayout()));
  ASSERT_EQ(plain.frame().layout.panX, dlg->cropFrame().layout.panX);
  ASSERT_EQ(plain.frame().layout.zoom, dlg->cropFrame().layout.zoom);
  const bool histogram = color::HistogramActive(dlg->clientArea()->height(), true, true, false);
  ASSERT_TRUE(histogram);
  ASSERT_TRUE(plain.Recompose(true, histogram));
  EXPECT_EQ(composed.view(), plain.composed().view());
  EXPECT_EQ(dlg->histogramPanel().view(), plain.histogramPanel().view());
}

// The brush pointer is drawn at the screen's density: its ring spans as many device pixels as
// the dab it outlines covers in the loupe (two per image pixel), centred on the hot spot.
TEST_F(DenseScreen, BrushRingSpansItsDabInDevicePixels) {
  auto dlg = OpenWithPhotos(1, 1600, 1200);
  const QRect area = PreviewArea(dlg->clientArea()->width(), dlg->clientArea()->height());
  const framing::Rect &f = dlg->cropFrame().frameRect;
  const QPoint at = area.topLeft() + QPoint(f.x + f.w / 2, f.y + f.h / 2);
  QWidget *client = dlg->clientArea();
  QMouseEvent hover(QEvent::MouseMove, QPointF(at), client->mapToGlobal(QPointF(at)), Qt::NoButton,
                    Qt::NoButton, Qt::ShiftModifier);
  QApplication::sendEvent(client, &hover);

  const int brush = dlg->redEye().tool().brushSize();
  ASSERT_EQ(brush, 13);
  const QCursor cursor = client->cursor();
  ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
  EXPECT_EQ(cursor.pixmap().devicePixelRatio(), kRatio);
  const QImage ring = cursor.pixmap().toImage();
  ASSERT_EQ(ring.size(), QSize(64, 64));
  // Black pixels on the device row just above the hot spot's centre line.
  const int centre = static_cast<int>((cursor.hotSpot().y() + 0.5) * kRatio);
  int left = -1, right = -1;
  for (int x = 0; x < ring.width(); ++x)
    if (ring.pixel(x, centre - 1) == qRgba(0, 0, 0, 255)) {
      left = left < 0 ? x : left;
      right = x;
    }
  EXPECT_EQ(right - left + 1, int(kRatio) * brush);
  EXPECT_EQ(left + right + 1, 2 * centre) << "centred on the hot spot";
  // One screen pixel of black, then one of white outside it.
  EXPECT_EQ(ring.pixel(left + 1, centre - 1), qRgba(0, 0, 0, 255));
  EXPECT_EQ(ring.pixel(left - 1, centre - 1), qRgba(255, 255, 255, 255));
  EXPECT_EQ(ring.pixel(left - 2, centre - 1), qRgba(255, 255, 255, 255));
  EXPECT_EQ(qAlpha(ring.pixel(left + 2, centre - 1)), 0);
}

// The check boxes show their whole indicator at the screen's density too.
TEST_F(DenseScreen, CheckBoxesShowTheirWholeIndicator) {
  auto dlg = OpenWithPhotos(1);
  for (QCheckBox *box : {dlg->controls().holdRotation, dlg->controls().monochrome}) {
    const testing::IndicatorEdges edges = testing::PaintedIndicatorEdges(*box);
    EXPECT_GT(edges.top, 0) << box->text().toStdString();
    EXPECT_GE(edges.bottom, edges.top - 2 * int(kRatio)) << box->text().toStdString();
  }
}

} // namespace
} // namespace quorvix::ui

int main(int argc, char **argv) {
  // Before the application object: ratio 2 on an offscreen screen of 2560 x 1600 device
  // pixels (1280 x 800 screen pixels), as a laptop of today.
  static quorvix::testing::TempDir config;
  const QString json = QString::fromStdString((config / "screen.json").string());
  QFile file(json);
  if (file.open(QIODevice::WriteOnly))
    file.write(R"({"screens": [{"name": "dense", "x": 0, "y": 0, "width": 2560, "height": 1600,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + json.toUtf8());
  qputenv("QT_SCALE_FACTOR", "2");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
