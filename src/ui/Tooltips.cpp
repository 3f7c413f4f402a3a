/*
 * Maps a control's id to its tooltip, translated at the moment of the call, so a caller has to ask
 * again after a change of language. Plain controls get one translated string; the five color bars
 * join their keypad line with a second line built by WithoutKeypad. Nothing is cached or shared
 * between calls, and an id the switch does not list gives an empty string.
 */
#include "ui/Tooltips.h"

#include "ui/CommandIds.h"

#include <QCoreApplication>

namespace quorvix::ui {

namespace {

// Translations are looked up under the context string "Tooltips", not under the name of this
// struct; changing that string would leave existing entries unmatched, and the source texts would
// show instead.
struct Words {
  Q_DECLARE_TR_FUNCTIONS(Tooltips)
};

// The line of a bar's tooltip that names its keys of the main keyboard.
QString WithoutKeypad(const QString &keys) {
  // The line break and the key names stay outside the translated text: a translator sees one
  // pattern, and %1 takes for example "Alt+A,Q", giving "Without keypad: Alt+A,Q".
  return QStringLiteral("\n") + Words::tr("Without keypad: %1").arg(keys);
}

} // namespace

QString TooltipFor(int id) {
  // The keys without a keypad go on a line after the bars' own texts, in the same order (down,
  // up), and leave those intact.
  switch (id) {
  case ctl::kToggleCorrection:
    return Words::tr("Toggle correction on/off. Hot key: Esc");
  case ctl::kSaveNext:
    return Words::tr("Save current image and pass to next. Hot key: Enter");
  case ctl::kPolicyReset:
    return Words::tr("Reset color settings for next image");
  case ctl::kPolicyHold:
    return Words::tr("Hold color settings for next image, no reset");
  case ctl::kPolicyStore:
    return Words::tr("Store current color settings and apply as initial for subsequent images");
  case ctl::kNext:
    return Words::tr("Pass to next image. Hot key: Space");
  case ctl::kBrightness:
    return Words::tr("Control all curves in the brightness aspect. Hot keys: Numpad 1,3") +
           WithoutKeypad(QStringLiteral("Alt+A,Q"));
  case ctl::kContrast:
    return Words::tr("Control all curves in the contrast aspect. Hot keys: Numpad 0,2") +
           WithoutKeypad(QStringLiteral("Alt+S,W"));
  case ctl::kRed:
    return Words::tr("Red channel’s curve control. Hot keys: Numpad 4,7") +
           WithoutKeypad(QStringLiteral("Alt+D,E"));
  case ctl::kGreen:
    return Words::tr("Green channel’s curve control. Hot keys: Numpad 5,8") +
           WithoutKeypad(QStringLiteral("Alt+F,R"));
  case ctl::kBlue:
    return Words::tr("Blue channel’s curve control. Hot keys: Numpad 6,9") +
           WithoutKeypad(QStringLiteral("Alt+G,T"));
  case ctl::kSizeList:
    return Words::tr("Output size / aspect ratio. Hot keys: 1,2,3,4,5,6,7,8,9,0");
  case ctl::kRotateSource:
    return Words::tr("Rotate to source, reset cropping. Hot key: Ctrl+Up");
  case ctl::kRotateCw:
    return Words::tr("Rotate 90° CW to source, reset cropping. Hot key: Ctrl+Right");
  case ctl::kRotateCcw:
    return Words::tr("Rotate 90° CCW to source, reset cropping. Hot key: Ctrl+Left");
  case ctl::kRotate180:
    return Words::tr("Rotate 180° to source, reset cropping. Hot key: Ctrl+Down");
  case ctl::kResolutionList:
    return Words::tr("Output resolution");
  case ctl::kHoldRotation:
    return Words::tr("Hold rotation for next image");
  case ctl::kMonochrome:
    return Words::tr("Convert to monochrome - for the next version");
  default:
    return {};
  }
}

} // namespace quorvix::ui
