#pragma once
// What the main window keeps for the pointer and the retouch of the current image: the
// pointer bookkeeping, the red-eye tool (loupe, brush, layer), which strip item the running
// export writes, and the level counts a color step reuses. The window holds one for its life;
// user-interface thread only.

#include "color/PreviewComposition.h"
#include "framing/RedEyeTool.h"
#include "ui/BrushCursors.h"
#include "ui/FrameMouse.h"

namespace quorvix::ui {

struct EditingState {
  PointerState pointer;
  framing::RedEyeTool redEye;
  BrushCursors brushCursors;
  int exportIndex = -1; // the strip item being exported, -1 when none
  // The placed image's levels inside the frame from the last counting composition; invalid
  // whenever the placed image has been drawn since.
  color::LevelCounts levels;
  // What the client area was last told about the histogram panel for a loaded image: the
  // "histo" option (0 or 1), or -1 when it was told since that no image is loaded.
  int panelShown = -1;
};

} // namespace quorvix::ui
