#pragma once
// Every pointer event over the preview, beside the main window: it keeps the pointer
// bookkeeping, sets the pointer shape and hands each message to its tool. Without Shift a drag
// moves, scales or turns the image under the crop frame (the edit session's frame); with Shift
// the pointer is the red-eye brush over a loupe (RedEyeBrush), and Shift with the wheel sizes
// the brush.
//
// Owned by the main window; user-interface thread only.

#include "framing/PointerDrag.h"
#include "ui/RedEyeBrush.h"

#include <functional>

class QMouseEvent;
class QWheelEvent;

namespace quorvix::ui {

class PreviewPointer {
public:
  // Takes the client area's pointer input. `redraw(place)` is the window's redraw chain:
  // recompose (placing first when asked), the panel, the loupe, and the preview shown.
  PreviewPointer(ClientArea *client, PreviewWidget *preview, editing::EditSession &session,
                 workflow::SlotSet &slotSet, std::function<void(bool place)> redraw);

  // The timer's step: the loupe follows Shift even while the pointer rests.
  void TimerStep();
  // A recomposition while the loupe is up keeps it (see RedEyeBrush::DrawLoupe).
  void DrawLoupe();

  RedEyeBrush &redEye() { return redEye_; }
  const RedEyeBrush &redEye() const { return redEye_; }
  const framing::PointerState &pointer() const { return pointer_; }

private:
  void OnMouse(QMouseEvent *event);
  void OnWheel(QWheelEvent *event);
  void OnPointer(const framing::PointerInput &in);
  QRect Area() const;
  bool Ready() const;

  ClientArea *client_;
  editing::EditSession &session_;
  std::function<void(bool)> redraw_;
  framing::PointerState pointer_;
  RedEyeBrush redEye_; // after pointer_, which it shares
};

} // namespace quorvix::ui
