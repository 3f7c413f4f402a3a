#include "ui/Tooltips.h"

#include "ui/CommandIds.h"

namespace quorvix::ui {

QString TooltipFor(int id) {
  // U+2019 in the channel texts, U+00B0 in the rotation texts. The keys without a keypad go on
  // a line after the bars' own texts, in the same order (down, up), and leave those intact.
  switch (id) {
  case ctl::kToggleCorrection:
    return QStringLiteral("Toggle correction on/off. Hot key: Esc");
  case ctl::kSaveNext:
    return QStringLiteral("Save current image and pass to next. Hot key: Enter");
  case ctl::kPolicyReset:
    return QStringLiteral("Reset color settings for next image");
  case ctl::kPolicyHold:
    return QStringLiteral("Hold color settings for next image, no reset");
  case ctl::kPolicyStore:
    return QStringLiteral(
        "Store current color settings and apply as initial for subsequent images");
  case ctl::kNext:
    return QStringLiteral("Pass to next image. Hot key: Space");
  case ctl::kBrightness:
    return QStringLiteral("Control all curves in the brightness aspect. Hot keys: Numpad 1,3"
                          "\nWithout keypad: Alt+A,Q");
  case ctl::kContrast:
    return QStringLiteral("Control all curves in the contrast aspect. Hot keys: Numpad 0,2"
                          "\nWithout keypad: Alt+S,W");
  case ctl::kRed:
    return QStringLiteral(u"Red channel\u2019s curve control. Hot keys: Numpad 4,7"
                          u"\nWithout keypad: Alt+D,E");
  case ctl::kGreen:
    return QStringLiteral(u"Green channel\u2019s curve control. Hot keys: Numpad 5,8"
                          u"\nWithout keypad: Alt+F,R");
  case ctl::kBlue:
    return QStringLiteral(u"Blue channel\u2019s curve control. Hot keys: Numpad 6,9"
                          u"\nWithout keypad: Alt+G,T");
  case ctl::kSizeList:
    return QStringLiteral("Output size / aspect ratio. Hot keys: 1,2,3,4,5,6,7,8,9,0");
  case ctl::kRotateSource:
    return QStringLiteral("Rotate to source, reset cropping. Hot key: Ctrl+Up");
  case ctl::kRotateCw:
    return QStringLiteral(u"Rotate 90\u00B0 CW to source, reset cropping. Hot key: Ctrl+Right");
  case ctl::kRotateCcw:
    return QStringLiteral(u"Rotate 90\u00B0 CCW to source, reset cropping. Hot key: Ctrl+Left");
  case ctl::kRotate180:
    return QStringLiteral(u"Rotate 180\u00B0 to source, reset cropping. Hot key: Ctrl+Down");
  case ctl::kResolutionList:
    return QStringLiteral("Output resolution");
  case ctl::kHoldRotation:
    return QStringLiteral("Hold rotation for next image");
  case ctl::kMonochrome:
    return QStringLiteral("Convert to monochrome - for the next version");
  default:
    return {};
  }
}

} // namespace quorvix::ui
