#pragma once
// Window size rules of the main window, as pure functions. Any thread.

#include <QRect>
#include <QSize>

namespace quorvix::ui {

inline constexpr int kMinWindowWidth = 720;
inline constexpr int kMinWindowHeight = 600;
inline constexpr int kSizeGripSize = 12;

// Which borders the user drags.
enum DraggedEdge { kDragLeft = 1, kDragRight = 2, kDragTop = 4, kDragBottom = 8 };

// The rectangle the window takes while the user drags: a side below the minimum is set to the
// minimum by moving the dragged edge (right or bottom when those are dragged, otherwise the
// left or top edge), so the opposite edge stays where it is.
QRect ClampDraggedRect(const QRect &proposed, int draggedEdges);

// The outer size written at exit: 720 x 600 when minimised, 0 x 0 when maximised.
QSize SizeToStore(bool minimized, bool maximized, QSize outer);

struct Placement {
  QSize size;     // outer size to give the window at (0, 0)
  bool maximized; // then show it maximised
};
// A stored width of 0 means the window was maximised: 720 x 600, then maximised. Any other
// stored size was the window's on some screen, or an edit from outside: on this screen it
// takes no more than `available` (the screen's available geometry) and no less than the
// minimum 720 x 600, whatever the store holds.
Placement PlacementFromStore(int storedWidth, int storedHeight, QSize available);

// The layout follows the client area's size once it has stayed the same for one tick of the
// window's timer, so a drag does not lay the controls out at every step. A size of 100 pixels
// high or less (a window being minimised) is never noted as a new one.
class SizeSettler {
public:
  // One tick with the client rectangle now: true when the layout should follow it.
  bool Tick(const QRect &clientRect);

private:
  QRect previous_{101, 101, 1, 1};
  bool pending_ = false;
};

} // namespace quorvix::ui
