#pragma once
// Pictures drawn in code at start: the application icon, the quarter-turn triangles and the
// markers beside the colour controls. UI thread only.

#include "framing/CropLayout.h"

#include <QIcon>
#include <QPixmap>

#include <array>

class QPushButton;

namespace quorvix::ui {

QIcon AppIcon();
QPixmap AppIconPixmap(int size);

// Marker i (0 brightness, 1 contrast, 2 red, 3 green, 4 blue), 7 x 8 pixels.
QPixmap ColorMarker(int i);

// Triangle pointing where the top of the source ends up for the quarter turn r: up, right
// (clockwise), left (counter-clockwise), down (half); small (13 x 7 or 7 x 13) or large.
QPixmap QuarterTurnTriangle(framing::QuarterTurn r, bool large);

// Gives the four rotation buttons (in the order of kQuarterTurns) their pictures: the button
// of r the large triangle, the others the small one.
void ShowQuarterTurnIcons(const std::array<QPushButton *, 4> &buttons, framing::QuarterTurn r);

} // namespace quorvix::ui
