#pragma once
// The pointer over the preview, beside the main window: without Shift a drag moves, scales or
// turns the image under the crop frame; with Shift the pointer is the red-eye brush over a
// loupe, which the window's timer also shows while Shift is held without movement. Shift and
// the wheel change the brush size. The tool, its layer and the pointer bookkeeping live here;
// the pixels are the edit session's.
//
// Owned by the main window; user-interface thread only.

#include "framing/PointerDrag.h"
#include "retouch/RedEyeTool.h"
#include "ui/BrushCursors.h"

#include <functional>
#include <memory>

class QMouseEvent;
class QWheelEvent;

namespace quorvix::editing {
class EditSession;
}
namespace quorvix::workflow {
class SlotSet;
}

namespace quorvix::ui {

class ClientArea;
class PreviewWidget;

class PreviewPointer {
public:
  // Takes the client area's pointer input. `redraw(place)` is the window's redraw chain:
  // recompose (placing first when asked), the panel, the loupe, and the preview shown.
  PreviewPointer(ClientArea *client, PreviewWidget *preview, editing::EditSession &session,
                 workflow::SlotSet &slotSet, std::function<void(bool place)> redraw);

  // The timer's step: the loupe follows Shift even while the pointer rests.
  void TimerStep();
  // A recomposition while the loupe is up (a color change with Shift held) keeps it: drawn
  // into the composed preview before it is shown.
  void DrawLoupe();
  // On an image change: the current image's preview loses the layer's corrections.
  void DiscardLayer();
  // For the export: the layer, or none; the preview is put back as the image without it.
  std::unique_ptr<imaging::Image> TakeLayer();

  const retouch::RedEyeTool &tool() const { return tool_; }
  const framing::PointerState &pointer() const { return pointer_; }

private:
  void OnMouse(QMouseEvent *event);
  void OnWheel(QWheelEvent *event);
  void OnPointer(const framing::PointerInput &in);
  void BrushPointer(const framing::PointerInput &in);
  // The brush pointer of the current size, at the client's device pixel ratio.
  void ShowBrushPointer();
  retouch::RedEyeImage Image();
  QRect Area() const;
  bool Ready() const;

  ClientArea *client_;
  PreviewWidget *preview_;
  editing::EditSession &session_;
  workflow::SlotSet &slots_;
  std::function<void(bool)> redraw_;
  framing::PointerState pointer_;
  retouch::RedEyeTool tool_;
  BrushCursors brushCursors_;
};

} // namespace quorvix::ui
