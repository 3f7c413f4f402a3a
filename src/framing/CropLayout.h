#pragma once
// Where the user has put the image under the crop frame: its quarter turn and the layout of
// the turned image. A plain value: the crop frame holds the current one, the export takes a
// copy to another thread.

#include "imaging/Orientation.h"

#include <cstdint>

namespace quorvix::framing {

inline constexpr float kMaxZoom = 4.0f;

// A quarter turn of the picture. Each value is the number the settings store holds for the
// held turn, which is also the place of its button among the four; so the values do not
// follow the order of turning.
enum class QuarterTurn : int32_t {
  None = 0,             // as in the file
  Clockwise = 1,        // turned 90 degrees clockwise
  CounterClockwise = 2, // turned 90 degrees counter-clockwise
  Half = 3,             // turned 180 degrees
};

// The four in the order of their numbers.
inline constexpr QuarterTurn kQuarterTurns[] = {QuarterTurn::None, QuarterTurn::Clockwise,
                                                QuarterTurn::CounterClockwise, QuarterTurn::Half};

// The number a turn is stored as, and the turn a stored number stands for (numbers outside
// 0...3 stand for none).
constexpr int32_t StoredNumber(QuarterTurn t) {
  return static_cast<int32_t>(t);
}
constexpr QuarterTurn QuarterTurnFromStored(int32_t n) {
  return n >= 0 && n <= 3 ? static_cast<QuarterTurn>(n) : QuarterTurn::None;
}

struct CropLayout {
  QuarterTurn rot = QuarterTurn::None;
  // Fine rotation in degrees (positive turns clockwise on screen), pan in preview pixels,
  // scale about the centre of the preview area (1 = as fitted, never above kMaxZoom).
  float angle = 0.0f;
  float panX = 0.0f;
  float panY = 0.0f;
  float zoom = 1.0f;

  // The quarter turn swaps width and height.
  bool turned() const {
    return rot == QuarterTurn::Clockwise || rot == QuarterTurn::CounterClockwise;
  }
  // Nothing but the quarter turn: the turned image shown as fitted.
  bool untouched() const { return angle == 0.0f && panX == 0.0f && panY == 0.0f && zoom == 1.0f; }

  friend bool operator==(const CropLayout &, const CropLayout &) = default;
};

// How the picture turned by the quarter turn `rot` shows the unturned one, as if that were
// stored: an exact turn is an orientation copy.
constexpr imaging::Orientation QuarterTurnOrientation(QuarterTurn rot) {
  switch (rot) {
  case QuarterTurn::Clockwise:
    return imaging::Orientation::Rotate90;
  case QuarterTurn::CounterClockwise:
    return imaging::Orientation::Rotate270;
  case QuarterTurn::Half:
    return imaging::Orientation::Rotate180;
  case QuarterTurn::None:
    break;
  }
  return imaging::Orientation::Normal;
}

} // namespace quorvix::framing
