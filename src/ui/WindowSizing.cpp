/*
 * Holds the arithmetic of window sizes: the limits during a drag, the size kept at exit and its
 * return at start, and the wait until a resize has come to rest. Only SizeSettler keeps state
 * between calls.
 */
#include "ui/WindowSizing.h"

#include <algorithm>

namespace quorvix::ui {

QRect ClampDraggedRect(const QRect &proposed, int draggedEdges) {
  QRect r = proposed;
  if (r.width() < kMinWindowWidth) {
    // QRect's right edge is left + width - 1: with left 100 and width 720 it becomes 819.
    if (draggedEdges & kDragRight)
      r.setRight(r.left() + kMinWindowWidth - 1);
    else
      r.setLeft(r.right() - kMinWindowWidth + 1);
  }
  if (r.height() < kMinWindowHeight) {
    if (draggedEdges & kDragBottom)
      r.setBottom(r.top() + kMinWindowHeight - 1);
    else
      r.setTop(r.bottom() - kMinWindowHeight + 1);
  }
  return r;
}

QSize SizeToStore(bool minimized, bool maximized, QSize outer) {
  if (minimized)
    return QSize(kMinWindowWidth, kMinWindowHeight);
  if (maximized)
    return QSize(0, 0);
  return outer;
}

Placement PlacementFromStore(int storedWidth, int storedHeight, QSize available) {
  if (storedWidth == 0)
    return {QSize(kMinWindowWidth, kMinWindowHeight), true};
  // The minimum wins over a screen smaller than it, as it does when the user drags a border.
  const auto side = [](int stored, int minimum, int screen) {
    // std::clamp needs an upper bound not below the lower one; for a screen 600 wide both are 720.
    return std::clamp(stored, minimum, std::max(minimum, screen));
  };
  return {QSize(side(storedWidth, kMinWindowWidth, available.width()),
                side(storedHeight, kMinWindowHeight, available.height())),
          false};
}

bool SizeSettler::Tick(const QRect &clientRect) {
  bool settled = false;
  if (clientRect != previous_ && clientRect.height() > 100) {
    pending_ = true;
  } else if (pending_) {
    pending_ = false;
    settled = true;
  }
  // Kept for low rectangles too, so a restored window differs from it and counts as changed.
  previous_ = clientRect;
  return settled;
}

} // namespace quorvix::ui
