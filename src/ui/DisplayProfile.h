#pragma once
// The screen's colour profile: the one the X server publishes on its root window
// (`_ICC_PROFILE`) when there is one Qt can use, sRGB otherwise (and on other platforms).
// Read once, on the user-interface thread, the first time it is asked for.

#include <QColorSpace>

#include <cstdint>
#include <vector>

namespace quorvix::ui {

const QColorSpace &DisplayColorSpace();

// The profile bytes of the X server's root window, empty when it publishes none or the
// program does not run on X.
std::vector<uint8_t> RootWindowProfile();

} // namespace quorvix::ui
