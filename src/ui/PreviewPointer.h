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

#include <QTimer>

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

  // A drag step's drawing (`moved`) and the drawing at its rest (`rested`); without them a
  // drag step is redraw(true). The rest comes with the button's release, or when the pointer
  // has held still for kRestMs with the button down.
  void SetDrag(std::function<void()> moved, std::function<void()> rested);
  // The drag comes to rest now (what the still pointer's timer does).
  void Rest();
  static constexpr int kRestMs = 150;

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
  std::function<void()> moved_;
  std::function<void()> rested_;
  QTimer restTimer_;
  framing::PointerState pointer_;
  RedEyeBrush redEye_; // after pointer_, which it shares
};

} // namespace quorvix::ui
