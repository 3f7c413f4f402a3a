#pragma once
// Where the user has put the image under the crop frame: its quarter turn and the layout of
// the turned image. A plain value: the crop frame holds the current one, the export takes a
// copy to another thread.

#include "imaging/Orientation.h"

#include <cstdint>

namespace quorvix::framing {

inline constexpr float kMaxZoom = 4.0f;

struct CropLayout {
  // Quarter turn: 0 as in the file, 1 turned 90 degrees clockwise, 2 turned 90 degrees
  // counter-clockwise, 3 turned 180 degrees.
  int32_t rot = 0;
  // Fine rotation in degrees (positive turns clockwise on screen), pan in preview pixels,
  // scale about the centre of the preview area (1 = as fitted, never above kMaxZoom).
  float angle = 0.0f;
  float panX = 0.0f;
  float panY = 0.0f;
  float zoom = 1.0f;

  // The quarter turn swaps width and height.
  bool turned() const { return rot == 1 || rot == 2; }
  // Nothing but the quarter turn: the turned image shown as fitted.
  bool untouched() const { return angle == 0.0f && panX == 0.0f && panY == 0.0f && zoom == 1.0f; }

  friend bool operator==(const CropLayout &, const CropLayout &) = default;
};

// How the picture turned by the quarter turn `rot` shows the unturned one, as if that were
// stored: an exact turn is an orientation copy. Values outside 0...3 count as 0.
constexpr imaging::Orientation QuarterTurnOrientation(int32_t rot) {
  switch (rot) {
  case 1:
    return imaging::Orientation::Rotate90;
  case 2:
    return imaging::Orientation::Rotate270;
  case 3:
    return imaging::Orientation::Rotate180;
  default:
    return imaging::Orientation::Normal;
  }
}

} // namespace quorvix::framing
