#pragma once
// The dialog font: "宋体" 9 pt, falling back family by family to an installed CJK font so no
// caption shows missing-glyph boxes. UI thread only.

#include <QFont>

namespace quorvix::ui {

QFont DialogFont();

} // namespace quorvix::ui
