#pragma once
// What the main window keeps for the pointer and the retouch of the current image: the
// pointer bookkeeping, the red-eye tool (loupe, brush, layer) and which strip item the
// running export writes. The window holds one for its life; user-interface thread only.

#include "framing/RedEyeTool.h"
#include "ui/FrameMouse.h"

namespace quorvix::ui {

struct EditingState {
  PointerState pointer;
  framing::RedEyeTool redEye;
  int exportIndex = -1; // the strip item being exported, -1 when none
};

} // namespace quorvix::ui
