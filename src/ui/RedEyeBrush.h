#pragma once
// The red-eye brush over the preview: with Shift the pointer paints into a loupe, which the
// timer also shows while Shift is held without movement; Shift and the wheel change the brush
// size. It holds the tool, its layer and the loupe flags; the pointer positions are the
// preview pointer's, the pixels the edit session's.
//
// Owned by the preview pointer; user-interface thread only.

#include "framing/PointerDrag.h"
#include "retouch/LoupeState.h"
#include "retouch/RedEyeTool.h"
#include "ui/BrushCursors.h"

#include <functional>
#include <memory>

namespace quorvix::editing {
class EditSession;
}
namespace quorvix::workflow {
class SlotSet;
}

namespace quorvix::ui {

class ClientArea;
class PreviewWidget;

class RedEyeBrush {
public:
  // `pointer` is the preview pointer's bookkeeping, shared with the crop drag. `redraw(place)`
  // is the window's redraw chain.
  RedEyeBrush(ClientArea *client, PreviewWidget *preview, editing::EditSession &session,
              workflow::SlotSet &slotSet, framing::PointerState &pointer,
              std::function<void(bool place)> redraw);

  // A pointer message with Shift inside the preview area.
  void Pointer(const framing::PointerInput &in);
  // A pointer message without Shift: a loupe the pointer drew goes, a pending store is dropped.
  void Leave();
  // A button went up; `otherDown`: the other button is still held.
  void ButtonUp(bool otherDown) { retouch::OnButtonUp(loupe_, otherDown); }
  // A Shift+wheel turn.
  void Wheel(int delta);
  // The timer's step: the loupe follows Shift even while the pointer rests.
  void TimerStep(bool shift);
  // A recomposition while the loupe is up (a color change with Shift held) keeps it: drawn
  // into the composed preview before it is shown. The caller has seen Shift held.
  void DrawLoupe();
  // On an image change: the current image's preview loses the layer's corrections.
  void DiscardLayer();
  // For the export: the layer, or none; the preview is put back as the image without it.
  std::unique_ptr<imaging::Image> TakeLayer();

  const retouch::RedEyeTool &tool() const { return tool_; }
  const retouch::LoupeState &loupe() const { return loupe_; }

private:
  retouch::RedEyeImage Image();
  QRect Area() const;
  // The brush pointer of the current size, at the client's device pixel ratio.
  void ShowBrushPointer();
  // One tool update drawn into the composed preview in screen pixels.
  void Update(const retouch::RedEyeInput &in, bool storeRedraws);

  ClientArea *client_;
  PreviewWidget *preview_;
  editing::EditSession &session_;
  workflow::SlotSet &slots_;
  framing::PointerState &pointer_;
  std::function<void(bool)> redraw_;
  retouch::LoupeState loupe_;
  retouch::RedEyeTool tool_;
  BrushCursors brushCursors_;
};

} // namespace quorvix::ui
