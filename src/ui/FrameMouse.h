#pragma once
// Pointer handling over the preview in normal mode: which pointer shape shows where, and how
// a drag moves, scales or turns the image under the fixed crop frame through the frame's
// constrained setters. Also the eight Ctrl+keypad frame keys. The main window owns one
// PointerState for its life; everything here runs on the user-interface thread.

#include "framing/CropFrame.h"
#include "framing/PointerZones.h"

#include <QPoint>
#include <QRect>

namespace quorvix::ui {

// One pointer message: position in client pixels and the flags it reports.
struct PointerInput {
  QPoint pos;
  bool left = false;
  bool right = false;
  bool shift = false;
  bool ctrl = false;
};

// What the window remembers between pointer messages (client pixels).
struct PointerState {
  QPoint current;
  QPoint previous;
  QPoint press;
  bool shiftAtPress = false;
  // A button went up while the other was up: the next update with Shift stores the loupe.
  bool commitPending = false;
  // The pointer path, or the timer's Shift-without-movement path, has drawn a loupe.
  bool pointerLoupe = false;
  bool timerLoupe = false;
};

// Button bookkeeping before the pointer update. `otherDown`: the other button is held.
void OnButtonDown(PointerState &s, const PointerInput &in, bool otherDown);
void OnButtonUp(PointerState &s, bool otherDown);

// The zone geometry for the preview area (client pixels) and the frame of `frame`.
framing::ZoneGeometry GeometryFor(const QRect &area, const framing::CropFrame &frame);
// The crop frame in client pixels.
QRect FrameInClient(const QRect &area, const framing::CropFrame &frame);

struct NormalPointerResult {
  Qt::CursorShape cursor = Qt::ArrowCursor;
  bool changed = false; // the layout changed: redraw
};

// The normal-mode step of a pointer update, after the positions have been shifted: picks
// the zone and its pointer, and applies one drag step when the drag acts.
NormalPointerResult NormalPointer(PointerState &s, const PointerInput &in, const QRect &area,
                                  framing::CropFrame &frame);

// The two-way arrow for a direction.
Qt::CursorShape SizingCursor(framing::Direction d);

// One of the eight frame keys (commands 32813-32820). True when the layout changed.
bool ApplyFrameKey(int command, framing::CropFrame &frame);

} // namespace quorvix::ui
