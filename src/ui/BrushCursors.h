#pragma once
// The red-eye brush pointers: one circle outline per brush size on a 32 x 32 pointer with
// the hot spot at (15, 15), the circle centred on it. Drawn in code on first use and kept
// for the process. User-interface thread only.

#include <QCursor>
#include <QImage>

namespace quorvix::ui {

inline constexpr int kBrushCursorSide = 32;
inline constexpr int kBrushHotSpot = 15;

// The pointer picture for a brush of `diameter` pixels: a black ring with a white ring just
// outside it, so the outline shows on dark pupils and on light skin alike; transparent
// elsewhere.
QImage BrushCursorImage(int diameter);

// The pointer for one of the five brush sizes (7, 9, 13, 19, 27); other sizes get the
// nearest drawn on demand.
const QCursor &BrushCursor(int diameter);

} // namespace quorvix::ui
