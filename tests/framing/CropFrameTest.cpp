#include "framing/CropFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

namespace quorvix::framing {

void PrintTo(const Rect &r, std::ostream *os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

namespace {

SizePresetValue Ratio(float longSide, float shortSide) {
  return {{}, SizeUnit::Ratio, longSide, shortSide};
}

// A case is the fit's inputs (with its name) and the aspect and rectangles it must give.
struct FitIn {
  const char *name;
  int32_t areaW, areaH;
  uint32_t iw, ih;
  std::optional<SizePresetValue> preset; // none: "auto"
  QuarterTurn rot;
};

struct FitOut {
  float aspect;
  Rect frame;
  Rect image;
};

struct FitCase {
  FitIn in;
  FitOut out;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

const std::vector<FitCase> kFitCases = {
    {{"auto, frame and image coincide", 800, 600, 300, 200, std::nullopt, QuarterTurn::None},
     {1.5f, {24, 49, 752, 501}, {24, 49, 752, 501}}},
    {{"4:3 on a 3:2 source", 800, 600, 300, 200, Ratio(4, 3), QuarterTurn::None},
     {1.3333334f, {32, 24, 736, 552}, {-14, 24, 828, 552}}},
    {{"4:3 turned a quarter", 800, 600, 300, 200, Ratio(4, 3), QuarterTurn::Clockwise},
     {1.3333334f, {193, 24, 413, 552}, {193, -9, 413, 619}}},
    {{"5:4 on a portrait source", 931, 709, 612, 816, Ratio(5, 4), QuarterTurn::None},
     {0.8f, {203, 26, 525, 657}, {203, 4, 525, 700}}},
    {{"5:4 on a portrait source turned", 931, 709, 612, 816, Ratio(5, 4), QuarterTurn::Clockwise},
     {0.8f, {55, 26, 821, 657}, {27, 26, 876, 657}}},
    {{"square source, auto", 800, 600, 200, 200, std::nullopt, QuarterTurn::None},
     {1.0f, {124, 24, 552, 552}, {124, 24, 552, 552}}},
    {{"square source takes the landscape rule", 800, 600, 200, 200, Ratio(4, 3), QuarterTurn::None},
     {1.3333334f, {32, 24, 736, 552}, {32, -68, 736, 736}}},
    {{"turned 180 fits like the source", 800, 600, 300, 200, Ratio(4, 3), QuarterTurn::Half},
     {1.3333334f, {32, 24, 736, 552}, {-14, 24, 828, 552}}},
    {{"unusable preset frames like auto", 800, 600, 300, 200, Ratio(kInf, 3), QuarterTurn::None},
     {1.5f, {24, 49, 752, 501}, {24, 49, 752, 501}}},
};

TEST(CropFrame, FitsFrameAndImage) {
  for (const auto &[c, out] : kFitCases) {
    SCOPED_TRACE(c.name);
    CropFrame f;
    f.layout.rot = c.rot;
    f.ComputeAspect(c.preset, c.iw, c.ih);
    EXPECT_EQ(f.aspect, out.aspect);
    f.FitFrame(c.areaW, c.areaH, c.iw, c.ih);
    EXPECT_EQ(f.frameRect, out.frame);
    EXPECT_EQ(f.imageRect, out.image);
  }
}

// 800 x 600 area, 300 x 200 source.
CropFrame Fitted(std::optional<SizePresetValue> preset) {
  CropFrame f;
  f.ComputeAspect(preset, 300, 200);
  f.FitFrame(800, 600, 300, 200);
  return f;
}

TEST(CropFrame, PanIsRefusedWhenFrameAndImageCoincide) {
  CropFrame f = Fitted(std::nullopt);
  EXPECT_FALSE(f.SetPanX(f.layout.panX + 5));
  EXPECT_FALSE(f.SetPanY(f.layout.panY - 5));
  EXPECT_FALSE(f.SetPanX(f.layout.panX)); // no change asked
  EXPECT_EQ(f.layout.panX, 0.0f);
  EXPECT_EQ(f.layout.panY, 0.0f);
}

TEST(CropFrame, PanStopsAtTheFrameEdge) {
  // The image overhangs the frame by 46 pixels on each side.
  CropFrame f = Fitted(Ratio(4, 3));
  EXPECT_TRUE(f.SetPanX(100));
  EXPECT_EQ(f.layout.panX, 46.0f); // the edge itself is still covered
  EXPECT_FALSE(f.SetPanX(47));
  EXPECT_TRUE(f.SetPanX(-50.5f));
  EXPECT_EQ(f.layout.panX, -45.5f); // whole steps back from the request
  EXPECT_FALSE(f.SetPanY(1));       // vertically the image just covers the frame
  EXPECT_FALSE(f.SetPanX(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(f.SetPanX(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(f.SetPanX(1e30f)); // far beyond the steps of a float: refused, no endless loop
  EXPECT_EQ(f.layout.panX, -45.5f);
}

TEST(CropFrame, ZoomLimits) {
  CropFrame f = Fitted(std::nullopt);
  const float refused[] = {4.1f,
                           0.0f,
                           -1.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           1.0f};
  for (float v : refused) {
    EXPECT_FALSE(f.SetZoom(v)) << v;
    EXPECT_EQ(f.layout.zoom, 1.0f);
  }
  EXPECT_TRUE(f.SetZoom(4.0f));
  EXPECT_EQ(f.layout.zoom, 4.0f);
  EXPECT_FALSE(f.SetZoom(4.1f));
  EXPECT_EQ(f.layout.zoom, 4.0f);
}

TEST(CropFrame, ZoomShrinksOnlyUntilTheFrameIsCovered) {
  CropFrame f = Fitted(Ratio(4, 3));
  EXPECT_FALSE(f.SetZoom(0.9f)); // already just covered at 1
  EXPECT_EQ(f.layout.zoom, 1.0f);
  ASSERT_TRUE(f.SetZoom(2.0f));
  ASSERT_TRUE(f.SetZoom(0.5f));
  EXPECT_GE(f.layout.zoom, 1.0f);
  EXPECT_LT(f.layout.zoom, 1.0f * 1.005f);
  EXPECT_TRUE(f.FrameFits(f.layout));
  // Keys step by 1.03 and refuse, not clamp, a step past 4.
  CropFrame k = Fitted(Ratio(4, 3));
  int steps = 0;
  while (k.SetZoom(k.layout.zoom * 1.03f)) {
    ++steps;
  }
  EXPECT_EQ(steps, 46);
  EXPECT_LT(k.layout.zoom, 4.0f);
  EXPECT_GT(k.layout.zoom * 1.03f, 4.0f);
}

TEST(CropFrame, AngleLimits) {
  CropFrame f = Fitted(Ratio(4, 3));
  ASSERT_TRUE(f.SetZoom(4.0f));                  // room enough to turn a quarter
  EXPECT_FALSE(f.SetAngle(f.layout.angle + 91)); // refused although it would fit
  EXPECT_EQ(f.layout.angle, 0.0f);
  EXPECT_TRUE(f.SetAngle(f.layout.angle + 90));
  EXPECT_EQ(f.layout.angle, 90.0f);

  // Unzoomed the image cannot turn at all: it just covers the frame vertically.
  CropFrame g = Fitted(Ratio(4, 3));
  EXPECT_FALSE(g.SetAngle(90));
  EXPECT_EQ(g.layout.angle, 0.0f);

  // Slightly zoomed it turns a little: the request is shortened to a fitting angle.
  CropFrame h = Fitted(Ratio(4, 3));
  ASSERT_TRUE(h.SetZoom(1.1f));
  ASSERT_TRUE(h.SetAngle(10));
  EXPECT_GT(h.layout.angle, 0.0f);
  EXPECT_LT(h.layout.angle, 10.0f);
  CropLayout further = h.layout;
  further.angle += 0.1f;
  EXPECT_FALSE(h.FrameFits(further));
}

TEST(CropFrame, ResetLayout) {
  CropFrame f = Fitted(Ratio(4, 3));
  f.layout = {QuarterTurn::CounterClockwise, 3, 4, 5, 2};
  f.ResetLayout();
  EXPECT_EQ(f.layout, (CropLayout{.rot = QuarterTurn::CounterClockwise})); // the quarter turn stays
}

TEST(CropFrame, ViewTransformTurnsAboutTheImageAndScalesAboutTheArea) {
  CropFrame f = Fitted(Ratio(4, 3)); // image (-14, 24, 828, 552): centre (400, 300)
  f.imageRect.x += 20;               // centre (420, 300), area centre (400, 300)
  struct Case {
    float angle, panX, panY, zoom;
    QPointF from, to;
  };
  const Case cases[] = {
      {0, 0, 0, 1, {10, 20}, {10, 20}},
      {0, 7, -3, 1, {10, 20}, {17, 17}},
      {90, 0, 0, 1, {520, 300}, {420, 400}}, // clockwise on screen: right of centre goes down
      {-90, 0, 0, 1, {520, 300}, {420, 200}},
      {0, 0, 0, 2, {420, 300}, {440, 300}}, // the image centre moves away from the area centre
      {90, 5, 6, 2, {520, 300}, {445, 506}},
  };
  for (const Case &c : cases) {
    const QPointF p =
        f.ViewTransform({.angle = c.angle, .panX = c.panX, .panY = c.panY, .zoom = c.zoom})
            .map(c.from);
    EXPECT_NEAR(p.x(), c.to.x(), 1e-9) << c.angle << " " << c.zoom;
    EXPECT_NEAR(p.y(), c.to.y(), 1e-9) << c.angle << " " << c.zoom;
  }
}

TEST(CropFrame, RelayoutScalesThePanWithTheImage) {
  CropFrame f = Fitted(Ratio(4, 3));
  ASSERT_TRUE(f.SetPanX(20));
  f.layout.angle = 1.5f;
  f.layout.zoom = 1.25f;
  f.Relayout(1600, 1200, 300, 200);
  EXPECT_EQ(f.imageRect, (Rect{-43, 38, 1686, 1124}));
  EXPECT_EQ(f.layout.panX, 20.0f * 1686.0f / 828.0f);
  EXPECT_EQ(f.layout.panY, 0.0f);
  EXPECT_EQ(f.layout.angle, 1.5f);
  EXPECT_EQ(f.layout.zoom, 1.25f);
}

} // namespace
} // namespace quorvix::framing
