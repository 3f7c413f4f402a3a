#pragma once
// The red-eye brush pointers: one circle outline per brush size on a 32 x 32 pointer with
// the hot spot at (15, 15), the circle centred on it. Drawn in code at the screen's device
// pixel ratio, so a ring on a dense screen is as wide as the dab it outlines and as crisp as
// the platform's own pointers. Owned by the red-eye brush, so none outlives the application
// object. User-interface thread only.

#include <QCursor>
#include <QImage>

#include <array>

namespace quorvix::ui {

inline constexpr int kBrushCursorSide = 32; // screen pixels
inline constexpr int kBrushHotSpot = 15;

// The pointer picture for a brush of `diameter` screen pixels, with `ratio` device pixels per
// screen pixel (the picture says so): a black ring with a white ring just outside it, each
// one screen pixel wide, so the outline shows on dark pupils and on light skin alike;
// transparent elsewhere. The black ring's outer edge is the brush's own edge.
QImage BrushCursorImage(int diameter, qreal ratio = 1.0);

class BrushCursors {
public:
  // The pointer for one of the five brush sizes (7, 9, 13, 19, 27) on a screen of `ratio`;
  // any other size gets the nearest larger one (the largest beyond 27). The pointers are
  // drawn again when the ratio changes (the window went to another screen). Needs the
  // application object.
  const QCursor &For(int diameter, qreal ratio);

private:
  qreal ratio_ = 0.0; // of the pointers drawn; none yet
  std::array<QCursor, 5> cursors_;
};

} // namespace quorvix::ui
