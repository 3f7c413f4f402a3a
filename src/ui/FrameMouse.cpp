/*
 * Translates pointer positions, buttons and keys into pan, zoom and angle changes on a crop frame,
 * and picks the cursor to match. The button handlers keep the drag's bookkeeping in PointerState,
 * which NormalPointer reads on later moves. The frame's setters decide whether a request changes
 * anything, and their answer is passed back to the caller.
 */
#include "ui/FrameMouse.h"

#include "ui/CommandIds.h"

namespace quorvix::ui {

namespace {

framing::Point P(QPoint p) {
  return {p.x(), p.y()};
}

} // namespace

// A second button pressed during a drag must not move the point the drag started from, so the
// positions are set only by the first. The shift state is taken anew at every press.
void OnButtonDown(PointerState &s, const PointerInput &in, bool otherDown) {
  if (!otherDown) {
    s.press = in.pos;
    s.previous = in.pos;
  }
  s.shiftAtPress = in.shift;
}

// The commit waits for the last button: with left and right both down, releasing left does nothing
// and releasing right then sets the flag.
void OnButtonUp(PointerState &s, bool otherDown) {
  if (!otherDown)
    s.commitPending = true;
}

framing::ZoneGeometry GeometryFor(const QRect &area, const framing::CropFrame &frame) {
  return framing::MakeZoneGeometry({area.x(), area.y(), area.width(), area.height()},
                                   frame.frameRect);
}

// The frame rectangle is relative to the area's corner: with the area at (10, 20), a frame at (5,
// 6) lies at (15, 26) in the client.
QRect FrameInClient(const QRect &area, const framing::CropFrame &frame) {
  const framing::Rect &f = frame.frameRect;
  return QRect(area.x() + f.x, area.y() + f.y, f.w, f.h);
}

Qt::CursorShape SizingCursor(framing::Direction d) {
  switch (d) {
  case framing::Direction::Horizontal:
    return Qt::SizeHorCursor;
  case framing::Direction::Vertical:
    return Qt::SizeVerCursor;
  case framing::Direction::RisingDiagonal: // north-east to south-west
    return Qt::SizeBDiagCursor;
  case framing::Direction::FallingDiagonal:
    return Qt::SizeFDiagCursor;
  }
  return Qt::ArrowCursor;
}

NormalPointerResult NormalPointer(PointerState &s, const PointerInput &in, const QRect &area,
                                  framing::CropFrame &frame) {
  using framing::Zone;
  const framing::ZoneGeometry g = GeometryFor(area, frame);
  const bool noFlags = !in.left && !in.right && !in.shift && !in.ctrl;
  const framing::Point press = P(s.press), pos = P(in.pos), prev = P(s.previous);
  const Zone zone = framing::PickZone(g, press, pos, in.left, noFlags);

  NormalPointerResult r;
  const double a = framing::PointerAngle(g, pos);
  switch (zone) {
  case Zone::Move:
    r.cursor = Qt::SizeAllCursor;
    break;
  case Zone::Scale:
    r.cursor = SizingCursor(framing::RadialDirection(a));
    break;
  case Zone::Turn:
    r.cursor = SizingCursor(framing::TangentialDirection(a));
    break;
  }
  // The cursor is already chosen here, so a pointer that is only hovering still gets the right
  // shape while the frame stays untouched.
  if (!framing::DragActs(zone, g, press, in.left, s.shiftAtPress))
    return r;
  switch (zone) {
  case Zone::Move: {
    // Both setters must run, so their results are stored first; joined directly with ||, a change
    // in x would skip the y move.
    const bool x = frame.SetPanX(framing::PanXRequest(frame.panX, prev, pos));
    const bool y = frame.SetPanY(framing::PanYRequest(frame.panY, prev, pos));
    r.changed = x || y;
    break;
  }
  case Zone::Scale:
    r.changed = frame.SetZoom(framing::ZoomRequest(g, frame.zoom, prev, pos));
    break;
  case Zone::Turn:
    r.changed = frame.SetAngle(framing::AngleRequest(g, frame.angle, prev, pos));
    break;
  }
  s.previous = s.current;
  return r;
}

bool ApplyFrameKey(int command, framing::CropFrame &frame) {
  constexpr float kPanStep = 10.0f, kTurnStep = 1.0f;
  // The two factors are reciprocals (1 / 1.03 is about 0.970874), so a step in and a step out
  // cancel but for rounding: 2.0 goes to 2.06 and back to about 2.0. That holds only if the setter
  // doesn't limit the zoom on the way.
  constexpr float kZoomIn = 1.03f, kZoomOut = 0.97087383f;
  switch (command) {
  case cmd::kFrameUp:
    return frame.SetPanY(frame.panY - kPanStep);
  case cmd::kFrameDown:
    return frame.SetPanY(frame.panY + kPanStep);
  case cmd::kFrameLeft:
    return frame.SetPanX(frame.panX - kPanStep);
  case cmd::kFrameRight:
    return frame.SetPanX(frame.panX + kPanStep);
  case cmd::kFrameTurnLeft:
    return frame.SetAngle(frame.angle - kTurnStep);
  case cmd::kFrameTurnRight:
    return frame.SetAngle(frame.angle + kTurnStep);
  case cmd::kFrameZoomOut:
    return frame.SetZoom(frame.zoom * kZoomOut);
  case cmd::kFrameZoomIn:
    return frame.SetZoom(frame.zoom * kZoomIn);
  default:
    return false;
  }
}

} // namespace quorvix::ui
