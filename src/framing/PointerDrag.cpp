/*
 * Turns pointer messages and frame keys into changes of a CropFrame's pan, zoom and angle. A
 * button press stores the starting point and the Shift state in PointerState; each later
 * NormalPointer call asks the zone functions what that press means and sends one increment to the
 * matching setter. PointerState::current is read here but not written, so the caller has to set it
 * to the message's position first.
 */
#include "framing/PointerDrag.h"

namespace quorvix::framing {

namespace {

Point P(QPoint p) {
  return {p.x(), p.y()};
}

} // namespace

void OnButtonDown(PointerState &s, const PointerInput &in, bool otherDown) {
  // With the other button already held, the first press point stays, so the drag under way keeps
  // its zone; the Shift state is replaced either way.
  if (!otherDown) {
    s.press = in.pos;
    s.previous = in.pos;
  }
  s.shiftAtPress = in.shift;
}

ZoneGeometry GeometryFor(const QRect &area, const CropFrame &frame) {
  return MakeZoneGeometry({area.x(), area.y(), area.width(), area.height()}, frame.frameRect);
}

QRect FrameInClient(const QRect &area, const CropFrame &frame) {
  const Rect &f = frame.frameRect;
  return QRect(area.x() + f.x, area.y() + f.y, f.w, f.h);
}

DragResult NormalPointer(PointerState &s, const PointerInput &in, const QRect &area,
                         CropFrame &frame) {
  const ZoneGeometry g = GeometryFor(area, frame);
  const bool noFlags = !in.left && !in.right && !in.shift && !in.ctrl;
  const Point press = P(s.press), pos = P(in.pos), prev = P(s.previous);

  DragResult r;
  // While the left button is down noFlags is false, so the zone comes from the press point alone
  // and does not switch when the drag crosses an edge.
  r.zone = PickZone(g, press, pos, in.left, noFlags);
  const double a = PointerAngle(g, pos);
  if (r.zone == Zone::Scale)
    r.direction = RadialDirection(a);
  else if (r.zone == Zone::Turn)
    r.direction = TangentialDirection(a);
  // Hovering leaves here with zone and arrow filled in, changed false and the state untouched.
  if (!DragActs(r.zone, g, press, in.left, s.shiftAtPress))
    return r;
  switch (r.zone) {
  case Zone::Move: {
    // Both setters must run, hence the two variables: calling them inside the || would skip the
    // vertical pan whenever the horizontal one changed.
    const bool x = frame.SetPanX(PanXRequest(frame.layout.panX, prev, pos));
    const bool y = frame.SetPanY(PanYRequest(frame.layout.panY, prev, pos));
    r.changed = x || y;
    break;
  }
  case Zone::Scale:
    r.changed = frame.SetZoom(ZoomRequest(g, frame.layout.zoom, prev, pos));
    break;
  case Zone::Turn:
    r.changed = frame.SetAngle(AngleRequest(g, frame.layout.angle, prev, pos));
    break;
  }
  // The next step is measured from here, even if the setter refused this one.
  s.previous = s.current;
  return r;
}

bool ApplyFrameKey(FrameKey key, CropFrame &frame) {
  constexpr float kPanStep = 10.0f, kTurnStep = 1.0f;
  // The factors are reciprocal (1 / 1.03 = 0.970874), so one step in and one out restore the zoom
  // up to float rounding.
  constexpr float kZoomIn = 1.03f, kZoomOut = 0.97087383f;
  switch (key) {
  case FrameKey::Up:
    return frame.SetPanY(frame.layout.panY - kPanStep);
  case FrameKey::Down:
    return frame.SetPanY(frame.layout.panY + kPanStep);
  case FrameKey::Left:
    return frame.SetPanX(frame.layout.panX - kPanStep);
  case FrameKey::Right:
    return frame.SetPanX(frame.layout.panX + kPanStep);
  case FrameKey::TurnLeft:
    return frame.SetAngle(frame.layout.angle - kTurnStep);
  case FrameKey::TurnRight:
    return frame.SetAngle(frame.layout.angle + kTurnStep);
  case FrameKey::ZoomOut:
    return frame.SetZoom(frame.layout.zoom * kZoomOut);
  case FrameKey::ZoomIn:
    return frame.SetZoom(frame.layout.zoom * kZoomIn);
  }
  return false;
}

} // namespace quorvix::framing
