#include "retouch/RedEyeTool.h"

#include "color/ToneCurves.h"
#include "framing/PlacedImage.h"
#include "imaging/Reduce.h"

#include <gtest/gtest.h>

using namespace quorvix::retouch;
using quorvix::framing::CropFrame;
using quorvix::framing::QuarterTurn;
using quorvix::imaging::Image;
using quorvix::imaging::PixelFormat;

namespace {

// A grey 400 x 300 source with a red disc of radius 12 around (120, 90).
Image RedDiscSource() {
  Image img(400, 300, PixelFormat::Rgb24);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const bool disc = (x - 120) * (x - 120) + (y - 90) * (y - 90) <= 144;
      img.row(y)[x] = disc ? 0xFFD23C28u : 0xFF707070u;
    }
  return img;
}

struct Scene {
  Image source = RedDiscSource();
  Image preview = quorvix::imaging::BoxReduce(source, 2);
  CropFrame frame;
  quorvix::color::ToneTables tables = quorvix::color::IdentityToneTables();
  QImage composed = QImage(800, 600, QImage::Format_RGB32);
  RedEyeTool tool;

  explicit Scene(QuarterTurn rot) {
    frame.layout.rot = rot;
    frame.ComputeAspect(std::nullopt, 400, 300);
    frame.FitFrame(800, 600, 400, 300);
  }
  RedEyeImage image() { return {&source, &preview, 2}; }
  // The preview-area point that shows source pixel (sx, sy), found by searching.
  QPoint ScreenPointOf(int sx, int sy) const {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (RedEyeTool::SourcePixel({x, y}, frame, 400, 300) == QPoint(sx, sy))
          return {x, y};
    return {-1, -1};
  }
  RedEyeTool::Outcome Update(QPoint pointer, QPoint press, bool add, bool commit) {
    RedEyeInput in{pointer, press, add, false, commit};
    return tool.Update(in, frame, image(), tables, composed);
  }
};

} // namespace

TEST(RedEyeTool, HoverCreatesNoLayerAndAStoreDoes) {
  Scene s(QuarterTurn::None);
  const QPoint p = s.ScreenPointOf(120, 90);
  ASSERT_NE(p, QPoint(-1, -1));
  EXPECT_EQ(s.Update(p, p, false, false), RedEyeTool::Outcome::Hover);
  EXPECT_FALSE(s.tool.hasLayer());
  EXPECT_EQ(s.Update(p, p, true, false), RedEyeTool::Outcome::Painted);
  EXPECT_FALSE(s.tool.hasLayer());
  EXPECT_EQ(s.Update(p, p, false, true), RedEyeTool::Outcome::Stored);
  ASSERT_TRUE(s.tool.hasLayer());
  // The disc's centre is corrected at full strength, where it lies in the source.
  EXPECT_EQ(s.tool.layer()->pixel(120, 90), CorrectRedEyePixel(0xFFD23C28u));
  EXPECT_EQ(s.tool.layer()->pixel(300, 200), 0u);
}

TEST(RedEyeTool, StoreLandsAtThePaintedPlaceWhenTurned) {
  for (QuarterTurn rot : {QuarterTurn::Clockwise, QuarterTurn::Half}) {
    Scene s(rot);
    s.frame.SetZoom(1.5f);
    const QPoint p = s.ScreenPointOf(120, 90);
    ASSERT_NE(p, QPoint(-1, -1)) << StoredNumber(rot);
    s.Update(p, p, true, false);
    s.Update(p, p, false, true);
    ASSERT_TRUE(s.tool.hasLayer());
    // Within a pixel of the brush centre: the display mapping truncates.
    EXPECT_GE(s.tool.layer()->pixel(120, 90) >> 24, 240u) << StoredNumber(rot);
    EXPECT_EQ(s.tool.layer()->pixel(200, 200), 0u) << StoredNumber(rot);
  }
}

// At one screen pixel per source pixel, a click paints the centre of its dab on the very pixel
// the placed image shows under the pointer, for every quarter turn.
TEST(RedEyeTool, DabCentreIsThePixelUnderThePointer) {
  // Each pixel of this stand-in for the preview names its own coordinates.
  Image named(400, 300, PixelFormat::Rgb24);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      named.row(y)[x] = 0xFF000000u | uint32_t(x) << 12 | uint32_t(y);
  for (const QuarterTurn rot : quorvix::framing::kQuarterTurns) {
    SCOPED_TRACE(StoredNumber(rot));
    Scene s(rot);
    const bool sideways = s.frame.layout.turned();
    s.frame.imageRect = {200, 100, sideways ? 300 : 400, sideways ? 400 : 300};
    Image placed(800, 600, PixelFormat::Rgb24);
    ASSERT_TRUE(quorvix::framing::DrawPlacedImage(placed, named, s.frame));
    const QPoint p = s.ScreenPointOf(120, 90);
    ASSERT_NE(p, QPoint(-1, -1));
    const uint32_t shown = placed.pixel(p.x(), p.y());
    s.Update(p, p, true, false);
    s.Update(p, p, false, true);
    ASSERT_TRUE(s.tool.hasLayer());
    QPoint centre(-1, -1); // the one pixel at full strength
    for (int y = 60; y < 120; ++y)
      for (int x = 90; x < 150; ++x)
        if (s.tool.layer()->pixel(x, y) >> 24 == 255)
          centre = {x, y};
    EXPECT_EQ(centre, QPoint(int(shown >> 12 & 0xFFF), int(shown & 0xFFF)));
  }
}

TEST(RedEyeTool, PreviewShowsTheLayerUntilItIsDiscarded) {
  Scene s(QuarterTurn::None);
  const Image before = s.preview.clone();
  const QPoint p = s.ScreenPointOf(120, 90);
  s.Update(p, p, true, false);
  s.Update(p, p, false, true);
  EXPECT_NE(s.preview.pixel(60, 45), before.pixel(60, 45)); // the red is gone in the preview
  s.tool.DiscardLayer(s.image());
  EXPECT_FALSE(s.tool.hasLayer());
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      ASSERT_EQ(s.preview.pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

TEST(RedEyeTool, TakeLayerHandsItOver) {
  Scene s(QuarterTurn::None);
  const QPoint p = s.ScreenPointOf(120, 90);
  s.Update(p, p, true, false);
  s.Update(p, p, false, true);
  auto layer = s.tool.TakeLayer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->width(), 400);
  EXPECT_FALSE(s.tool.hasLayer());
}
