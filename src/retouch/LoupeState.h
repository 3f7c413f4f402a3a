#pragma once
// What the red-eye brush remembers between pointer messages and timer steps, beside the
// pointer positions the crop drag shares (framing::PointerState). User-interface thread only.

namespace quorvix::retouch {

struct LoupeState {
  // A button went up while the other was up: the next update with Shift stores the loupe.
  bool commitPending = false;
  // The pointer path, or the timer's Shift-without-movement path, has drawn a loupe.
  bool pointerLoupe = false;
  bool timerLoupe = false;
};

// A button went up; `otherDown`: the other button is still held. Releasing the last button
// ends a stroke, which the next Shift update stores.
inline void OnButtonUp(LoupeState &s, bool otherDown) {
  if (!otherDown)
    s.commitPending = true;
}

} // namespace quorvix::retouch
