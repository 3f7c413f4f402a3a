/*
 * Classifies points against the crop frame and its inner ellipse, and computes the values that one
 * drag step asks for. MakeZoneGeometry puts everything into client pixels once, and the other
 * functions read that value without keeping state. PickZone names the zone, DragActs then decides
 * whether the press may change anything, and the request functions work from the previous and
 * current points.
 */
#include "framing/PointerZones.h"

#include <cmath>
#include <numbers>

namespace quorvix::framing {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

double Theta(const ZoneGeometry &g, Point p) {
  // Screen y grows downwards, so it is subtracted from the centre to make angles
  // counter-clockwise; the result runs from -180 to 180.
  return std::atan2(g.cy - p.y, p.x - g.cx) * kDegrees;
}

double Radius(const ZoneGeometry &g, Point p) {
  return std::hypot(p.x - g.cx, p.y - g.cy);
}

// 0: a < 22.5, 1: up to 67.5, 2: up to 112.5, 3: up to 157.5, 0 again from there.
int Sector(double a) {
  // Sectors are 45 degrees wide and centred on 0, 45, 90 and 135. An angle of 170 returns to
  // sector 0 because a two-way arrow looks the same at 180 as at 0.
  if (a < 22.5) {
    return 0;
  }
  if (a < 67.5) {
    return 1;
  }
  if (a < 112.5) {
    return 2;
  }
  if (a < 157.5) {
    return 3;
  }
  return 0;
}

} // namespace

ZoneGeometry MakeZoneGeometry(const Rect &area, const Rect &frameRect) {
  ZoneGeometry g;
  g.area = area;
  g.frame = {area.x + frameRect.x, area.y + frameRect.y, frameRect.w, frameRect.h};
  // Integer division truncates: a frame 304 wide in an area 400 wide at x = 0 gives left edge 200
  // - 121 = 79 and width 4 * 60 = 240.
  g.ellipse = {area.x + area.w / 2 - (2 * frameRect.w) / 5,
               area.y + area.h / 2 - (2 * frameRect.h) / 5, 4 * (frameRect.w / 5),
               4 * (frameRect.h / 5)};
  g.cx = area.x + area.w / 2.0;
  g.cy = area.y + area.h / 2.0;
  return g;
}

bool InRect(const Rect &r, Point p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h;
}

bool InEllipse(const Rect &box, Point p) {
  // A frame side under 5 pixels makes the ellipse side 0; this avoids dividing by zero and leaves
  // such a frame without a move zone.
  if (box.w <= 0 || box.h <= 0) {
    return false;
  }
  const double rx = box.w / 2.0;
  const double ry = box.h / 2.0;
  const double dx = (p.x - (box.x + rx)) / rx;
  const double dy = (p.y - (box.y + ry)) / ry;
  return dx * dx + dy * dy <= 1.0;
}

Zone PickZone(const ZoneGeometry &g, Point press, Point position, bool leftDown, bool noFlags) {
  // The ellipse is tested before the frame, since a point inside both has to pan.
  if ((leftDown && InEllipse(g.ellipse, press)) || (noFlags && InEllipse(g.ellipse, position))) {
    return Zone::Move;
  }
  if ((leftDown && InRect(g.frame, press)) || (noFlags && InRect(g.frame, position))) {
    return Zone::Scale;
  }
  return Zone::Turn;
}

bool DragActs(Zone zone, const ZoneGeometry &g, Point press, bool leftDown, bool shiftAtPress) {
  if (!leftDown) {
    return false;
  }
  switch (zone) {
  case Zone::Move:
    return !shiftAtPress && InEllipse(g.ellipse, press);
  case Zone::Scale:
    return !shiftAtPress && InRect(g.frame, press);
  case Zone::Turn:
    // PickZone also returns Turn for presses beyond the preview, so the area is checked here.
    // Shift does not block turning.
    return InRect(g.area, press);
  }
  return false;
}

double PointerAngle(const ZoneGeometry &g, Point p) {
  const double a = Theta(g, p);
  // Opposite points share an arrow, so -135 becomes 45.
  return a < 0.0 ? a + 180.0 : a;
}

Direction RadialDirection(double a) {
  static constexpr Direction kRadial[4] = {Direction::Horizontal, Direction::RisingDiagonal,
                                           Direction::Vertical, Direction::FallingDiagonal};
  return kRadial[Sector(a)];
}

Direction TangentialDirection(double a) {
  // The radial table shifted by two sectors, which is a quarter turn.
  static constexpr Direction kTangential[4] = {Direction::Vertical, Direction::FallingDiagonal,
                                               Direction::Horizontal, Direction::RisingDiagonal};
  return kTangential[Sector(a)];
}

float PanXRequest(float panX, Point previous, Point current) {
  return static_cast<float>(current.x) + panX - static_cast<float>(previous.x);
}

float PanYRequest(float panY, Point previous, Point current) {
  return static_cast<float>(current.y) + panY - static_cast<float>(previous.y);
}

float ZoomRequest(const ZoneGeometry &g, float zoom, Point previous, Point current) {
  return static_cast<float>(zoom * Radius(g, current) / Radius(g, previous));
}

float AngleRequest(const ZoneGeometry &g, float angle, Point previous, Point current) {
  // Uses the unfolded angles, as folding would lose half turns. Moving from above the centre (90)
  // to its right (0) adds 90. Crossing the left half-axis from 179 to -179 adds 358, the same
  // orientation as -2.
  return static_cast<float>(angle + Theta(g, previous) - Theta(g, current));
}

} // namespace quorvix::framing
