#pragma once
// Pictures drawn in code at start: the application icon, the quarter-turn triangles and the
// markers beside the colour controls. UI thread only.

#include <QIcon>
#include <QPixmap>

#include <array>

class QPushButton;

namespace quorvix::ui {

QIcon AppIcon();
QPixmap AppIconPixmap(int size);

// Marker i (0 brightness, 1 contrast, 2 red, 3 green, 4 blue), 7 x 8 pixels.
QPixmap ColorMarker(int i);

// Triangle pointing where the top of the source ends up for quarter-turn state r:
// 0 up, 1 right, 2 left, 3 down; small (13 x 7 or 7 x 13) or large.
QPixmap QuarterTurnTriangle(int r, bool large);

// Gives the four rotation buttons (states 0..3) their pictures: the button of state r the
// large triangle, the others the small one. Other values of r change nothing.
void ShowQuarterTurnIcons(const std::array<QPushButton *, 4> &buttons, int r);

} // namespace quorvix::ui
