/*
 * Pins down how a pointer position in the preview becomes a view change. One fixed geometry of
 * area, frame and ellipse feeds the hit tests, and these decide the zone: the ellipse moves, the
 * rest of the frame scales, anywhere else turns. Further tests cover whether a press may act,
 * which direction an angle stands for, and the pan, zoom and angle a drag asks for. Most expected
 * numbers follow from that geometry, so changing it means working them out again.
 */
#include "framing/PointerZones.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvix::framing {
namespace {

// Preview area (3, 3, 800, 600) with the 4:3 frame (32, 24, 736, 552): the frame is
// (35, 27, 736, 552) in client pixels, the ellipse box (109, 83, 588, 440), the centre
// (403, 303).
ZoneGeometry Geometry() {
  return MakeZoneGeometry({3, 3, 800, 600}, {32, 24, 736, 552});
}

TEST(PointerZones, Geometry) {
  const ZoneGeometry g = Geometry();
  EXPECT_EQ(g.frame, (Rect{35, 27, 736, 552}));
  EXPECT_EQ(g.ellipse, (Rect{109, 83, 588, 440}));
  EXPECT_EQ(g.cx, 403.0);
  EXPECT_EQ(g.cy, 303.0);
  // Odd sizes: the box uses truncating divisions, the centre keeps its half.
  const ZoneGeometry odd = MakeZoneGeometry({3, 3, 931, 709}, {203, 26, 525, 657});
  // 931 / 2 and 709 / 2 are cut to 465 and 354. The radii 210 and 262 match two fifths of the
  // frame's 525 and 657, cut as well (262.8 gives 262).
  EXPECT_EQ(odd.ellipse, (Rect{3 + 465 - 210, 3 + 354 - 262, 420, 524}));
  EXPECT_EQ(odd.cx, 3 + 465.5);
}

TEST(PointerZones, RectanglesAreHalfOpen) {
  const Rect r{35, 27, 736, 552};
  struct Case {
    Point p;
    bool inside;
  };
  // The bounds are 35 + 736 = 771 and 27 + 552 = 579, so (770, 578) is the last pixel inside.
  const Case cases[] = {{{35, 27}, true},    {{770, 578}, true}, {{771, 300}, false},
                        {{400, 579}, false}, {{34, 300}, false}, {{400, 26}, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(InRect(r, c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  EXPECT_FALSE(InRect({0, 0, 0, 0}, {0, 0}));
}

TEST(PointerZones, EllipseIncludesItsOutline) {
  const Rect box{109, 83, 588, 440}; // centre (403, 303), radii 294 and 220
  struct Case {
    Point p;
    bool inside;
  };
  // The last pair straddles the curve: offsets (208, 155) give 0.501 + 0.496 = 0.997, offsets
  // (209, 156) give 0.505 + 0.503 = 1.008, against a limit of 1.
  const Case cases[] = {{{403, 303}, true}, {{697, 303}, true},  {{698, 303}, false},
                        {{109, 303}, true}, {{108, 303}, false}, {{403, 83}, true},
                        {{403, 82}, false}, {{403, 523}, true},  {{403, 524}, false},
                        {{109, 83}, false}, // a box corner is outside the ellipse
                        {{611, 458}, true}, {{612, 459}, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(InEllipse(box, c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  // The point is the very centre, yet a box without width has no inside.
  EXPECT_FALSE(InEllipse({10, 10, 0, 8}, {10, 14}));
}

TEST(PointerZones, ZoneFollowsPressWhileHeldAndPositionWhileHovering) {
  const ZoneGeometry g = Geometry();
  const Point centre{403, 303};
  const Point inFrameOnly{40, 40};
  const Point outside{10, 10};
  struct Case {
    const char *name;
    Point press, position;
    bool leftDown, noFlags;
    Zone zone;
  };
  // With the left button down only the press point counts, so a drag keeps its zone wherever it
  // goes. Otherwise the position counts, but only when noFlags is set; without it the answer is
  // Turn, even with both points in the ellipse.
  const Case cases[] = {
      {"hover in the ellipse", outside, centre, false, true, Zone::Move},
      {"hover in the frame", outside, inFrameOnly, false, true, Zone::Scale},
      {"hover outside", centre, outside, false, true, Zone::Turn},
      {"drag from the ellipse out of the frame", centre, outside, true, false, Zone::Move},
      {"drag from the frame into the ellipse", inFrameOnly, centre, true, false, Zone::Scale},
      {"drag from outside into the ellipse", outside, centre, true, false, Zone::Turn},
      {"hover with Ctrl held", centre, centre, false, false, Zone::Turn},
      {"right button alone", centre, centre, false, false, Zone::Turn},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PickZone(g, c.press, c.position, c.leftDown, c.noFlags), c.zone) << c.name;
  }
}

TEST(PointerZones, DragActs) {
  const ZoneGeometry g = Geometry();
  const Point centre{403, 303};
  EXPECT_TRUE(DragActs(Zone::Move, g, centre, true, false));
  EXPECT_FALSE(DragActs(Zone::Move, g, centre, true, true)); // pressed with Shift
  EXPECT_FALSE(DragActs(Zone::Move, g, centre, false, false));
  EXPECT_TRUE(DragActs(Zone::Scale, g, {40, 40}, true, false));
  EXPECT_FALSE(DragActs(Zone::Scale, g, {40, 40}, true, true));
  EXPECT_TRUE(DragActs(Zone::Turn, g, {10, 10}, true, true));  // turning ignores Shift
  // The area starts at x = 3, so x = 2 misses it by one pixel.
  EXPECT_FALSE(DragActs(Zone::Turn, g, {2, 10}, true, false)); // pressed outside the area
}

TEST(PointerZones, DirectionSectors) {
  using D = Direction;
  struct Case {
    double a;
    D radial, tangential;
  };
  // Sectors are 45 degrees wide, centred on 0, 45, 90 and 135, and own their lower bound: 22.5 is
  // already diagonal. From 157.5 on the result is horizontal again, since a direction has no sign.
  const Case cases[] = {
      {0.0, D::Horizontal, D::Vertical},
      {22.49, D::Horizontal, D::Vertical},
      {22.5, D::RisingDiagonal, D::FallingDiagonal},
      {67.49, D::RisingDiagonal, D::FallingDiagonal},
      {67.5, D::Vertical, D::Horizontal},
      {112.5, D::FallingDiagonal, D::RisingDiagonal},
      {157.49, D::FallingDiagonal, D::RisingDiagonal},
      {157.5, D::Horizontal, D::Vertical},
      {180.0, D::Horizontal, D::Vertical},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RadialDirection(c.a), c.radial) << c.a;
    EXPECT_EQ(TangentialDirection(c.a), c.tangential) << c.a;
  }
}

TEST(PointerZones, PointerAngleIsFoldedWithTheYAxisUp) {
  const ZoneGeometry g = Geometry(); // centre (403, 303)
  struct Case {
    Point p;
    double a;
  };
  // Below the centre the raw angle is negative and gains 180: (413, 313) is at -45 and folds to
  // 135, like its opposite (393, 293). Straight left stays 180, which is why the sector table has
  // to cover that value.
  const Case cases[] = {{{500, 303}, 0.0},  {{403, 200}, 90.0},  {{403, 400}, 90.0},
                        {{413, 293}, 45.0}, {{413, 313}, 135.0}, {{300, 303}, 180.0},
                        {{393, 293}, 135.0}};
  for (const Case &c : cases) {
    EXPECT_NEAR(PointerAngle(g, c.p), c.a, 1e-12) << c.p.x << "," << c.p.y;
  }
  // Up-right is the rising diagonal, down-right the falling one.
  EXPECT_EQ(RadialDirection(PointerAngle(g, {413, 293})), Direction::RisingDiagonal);
  EXPECT_EQ(RadialDirection(PointerAngle(g, {413, 313})), Direction::FallingDiagonal);
}

TEST(PointerZones, DragRequests) {
  const ZoneGeometry g = Geometry(); // centre (403, 303)
  EXPECT_EQ(PanXRequest(2.5f, {100, 100}, {104, 97}), 6.5f);
  EXPECT_EQ(PanYRequest(2.5f, {100, 100}, {104, 97}), -0.5f);
  // Zoom scales with the distance from the centre: 1.5 * 200 / 100 = 3.
  EXPECT_FLOAT_EQ(ZoomRequest(g, 1.5f, {503, 303}, {603, 303}), 3.0f);
  EXPECT_EQ(ZoomRequest(g, 1.5f, {503, 303}, {403, 303}), 0.0f); // onto the centre
  // A press exactly on the centre makes that ratio 0 / 0 or 100 / 0, and the result comes back
  // unclamped, so callers have to expect NaN and infinity.
  EXPECT_TRUE(std::isnan(ZoomRequest(g, 1.5f, {403, 303}, {403, 303})));
  EXPECT_TRUE(std::isinf(ZoomRequest(g, 1.5f, {403, 303}, {503, 303})));
  // From the right of the centre to below it: a clockwise turn on screen.
  EXPECT_FLOAT_EQ(AngleRequest(g, 1.0f, {503, 303}, {403, 403}), 91.0f);
}

} // namespace
} // namespace quorvix::framing
