#pragma once
// The pointer over the preview in normal mode, as values: the button bookkeeping, which zone
// a point is in, and how a drag moves, scales or turns the image under the fixed crop frame
// through the frame's constrained setters. Also the eight frame keys. The window maps the
// result to a pointer shape. User-interface thread (the state belongs to the preview pointer).

#include "framing/CropFrame.h"
#include "framing/PointerZones.h"

#include <QPoint>
#include <QRect>

namespace quorvix::framing {

// One pointer message: position in client pixels and the flags it reports.
struct PointerInput {
  QPoint pos;
  bool left = false;
  bool right = false;
  bool shift = false;
  bool ctrl = false;
};

// What is remembered between pointer messages (client pixels).
struct PointerState {
  QPoint current;
  QPoint previous;
  QPoint press;
  bool shiftAtPress = false;
};

// Button bookkeeping before the pointer update. `otherDown`: the other button is held.
void OnButtonDown(PointerState &s, const PointerInput &in, bool otherDown);

// The zone geometry for the preview area (client pixels) and the frame of `frame`.
ZoneGeometry GeometryFor(const QRect &area, const CropFrame &frame);
// The crop frame in client pixels.
QRect FrameInClient(const QRect &area, const CropFrame &frame);

struct DragResult {
  Zone zone = Zone::Move;
  Direction direction = Direction::Horizontal; // the sizing arrow, for Scale and Turn
  bool changed = false;                        // the layout changed: redraw
};

// The normal-mode step of a pointer update, after the positions have been shifted: picks the
// zone and its arrow, and applies one drag step when the drag acts.
DragResult NormalPointer(PointerState &s, const PointerInput &in, const QRect &area,
                         CropFrame &frame);

enum class FrameKey { Up, Down, Left, Right, TurnLeft, TurnRight, ZoomOut, ZoomIn };

// One frame key: a pan of 10 pixels, a turn of 1 degree or a zoom step of 3 %. True when the
// layout changed.
bool ApplyFrameKey(FrameKey key, CropFrame &frame);

} // namespace quorvix::framing
