#pragma once
// Geometry of the pointer over the preview: which zone a point is in and which way the
// sizing arrow points. Pure functions of values; the window maps the results to pointer
// shapes and calls the CropFrame setters. Any thread.
//
// Coordinates are client pixels. Rectangles contain their left and top edges but not their
// right and bottom edges; the move ellipse is a filled ellipse including its outline.

#include "framing/CropFrame.h"

namespace quorvix::framing {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// The three zones: inside the move ellipse a drag pans, in the rest of the frame it scales,
// outside the frame it turns.
enum class Zone { Move, Scale, Turn };

// Two-way arrow directions. Rising runs north-east to south-west, falling north-west to
// south-east.
enum class Direction { Horizontal, Vertical, RisingDiagonal, FallingDiagonal };

struct ZoneGeometry {
  Rect area;       // the preview area
  Rect frame;      // the crop frame
  Rect ellipse;    // bounding box of the move ellipse
  double cx = 0.0; // centre of the preview area
  double cy = 0.0;
};

// From the preview area (x0, y0, W, H) in client pixels and the frame in preview pixels. The
// ellipse is four fifths of the frame's width and height, centred in the area.
ZoneGeometry MakeZoneGeometry(const Rect &area, const Rect &frameRect);

bool InRect(const Rect &r, Point p);
bool InEllipse(const Rect &box, Point p);

// The zone of a pointer update. While the left button is held the zone follows the press
// point; without buttons and modifier keys (noFlags) it follows the position; anything else
// (the right button alone, a modifier held while hovering) is the turn zone.
Zone PickZone(const ZoneGeometry &g, Point press, Point position, bool leftDown, bool noFlags);

// Whether a drag in this zone changes the placement. Move and scale need a left-button press
// inside their zone made without Shift; turn needs a left-button press inside the area.
bool DragActs(Zone zone, const ZoneGeometry &g, Point press, bool leftDown, bool shiftAtPress);

// The pointer's angle about the centre, in degrees with the y axis up, folded to 0 <= a < 180
// (a point exactly left of the centre gives 180, which falls in the last sector).
double PointerAngle(const ZoneGeometry &g, Point p);
// The arrow for the scale zone: along the radius.
Direction RadialDirection(double a);
// The arrow for the turn zone: across the radius.
Direction TangentialDirection(double a);

// The setter requests of one drag step from `previous` to `current`.
// Move: the new pan values (the pointer's movement added).
float PanXRequest(float panX, Point previous, Point current);
float PanYRequest(float panY, Point previous, Point current);
// Scale: zoom times the ratio of the distances from the centre. On the centre this is 0,
// infinite or undefined; SetZoom refuses those.
float ZoomRequest(const ZoneGeometry &g, float zoom, Point previous, Point current);
// Turn: the angle plus the pointer's turn about the centre (clockwise on screen positive).
float AngleRequest(const ZoneGeometry &g, float angle, Point previous, Point current);

} // namespace quorvix::framing
