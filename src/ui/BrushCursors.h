#pragma once
// The red-eye brush pointers: one circle outline per brush size on a 32 x 32 pointer with
// the hot spot at (15, 15), the circle centred on it. Drawn in code when the window is made
// and owned by it, so they go before the application does. User-interface thread only.

#include <QCursor>
#include <QImage>

#include <array>

namespace quorvix::ui {

inline constexpr int kBrushCursorSide = 32;
inline constexpr int kBrushHotSpot = 15;

// The pointer picture for a brush of `diameter` pixels: a black ring with a white ring just
// outside it, so the outline shows on dark pupils and on light skin alike; transparent
// elsewhere.
QImage BrushCursorImage(int diameter);

class BrushCursors {
public:
  BrushCursors(); // needs the application object
  // The pointer for one of the five brush sizes (7, 9, 13, 19, 27); any other size gets the
  // nearest larger one (the largest beyond 27).
  const QCursor &For(int diameter) const;

private:
  std::array<QCursor, 5> cursors_;
};

} // namespace quorvix::ui
