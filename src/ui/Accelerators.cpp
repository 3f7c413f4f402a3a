#include "ui/Accelerators.h"

#include "ui/CommandIds.h"

#include <QKeyEvent>
#include <QWidget>

namespace quorvix::ui {

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlPad = Qt::ControlModifier | Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// Keypad key as digit and as what it means with NumLock off.
#define QV_PAD(digitKey, navKey, mods, command)                                                    \
  {digitKey, mods, command}, {                                                                     \
    navKey, mods, command                                                                          \
  }

const Accelerator kTable[] = {
    {Qt::Key_1, kNone, cmd::kPreset1},
    {Qt::Key_2, kNone, cmd::kPreset2},
    {Qt::Key_3, kNone, cmd::kPreset3},
    {Qt::Key_4, kNone, cmd::kPreset4},
    {Qt::Key_5, kNone, cmd::kPreset5},
    {Qt::Key_6, kNone, cmd::kPreset6},
    {Qt::Key_7, kNone, cmd::kPreset7},
    {Qt::Key_8, kNone, cmd::kPreset8},
    {Qt::Key_9, kNone, cmd::kPreset9},
    {Qt::Key_0, kNone, cmd::kPreset0},

    QV_PAD(Qt::Key_0, Qt::Key_Insert, kPad, cmd::kContrastDown),
    QV_PAD(Qt::Key_1, Qt::Key_End, kPad, cmd::kBrightnessDown),
    QV_PAD(Qt::Key_2, Qt::Key_Down, kPad, cmd::kContrastUp),
    QV_PAD(Qt::Key_3, Qt::Key_PageDown, kPad, cmd::kBrightnessUp),
    QV_PAD(Qt::Key_4, Qt::Key_Left, kPad, cmd::kRedDown),
    QV_PAD(Qt::Key_5, Qt::Key_Clear, kPad, cmd::kGreenDown),
    QV_PAD(Qt::Key_6, Qt::Key_Right, kPad, cmd::kBlueDown),
    QV_PAD(Qt::Key_7, Qt::Key_Home, kPad, cmd::kRedUp),
    QV_PAD(Qt::Key_8, Qt::Key_Up, kPad, cmd::kGreenUp),
    QV_PAD(Qt::Key_9, Qt::Key_PageUp, kPad, cmd::kBlueUp),

    {Qt::Key_Escape, kNone, cmd::kToggleCorrection},
    QV_PAD(Qt::Key_Period, Qt::Key_Delete, kPad, cmd::kToggleCorrection),
    {Qt::Key_Comma, kPad, cmd::kToggleCorrection}, // keypads of comma-decimal layouts
    {Qt::Key_Space, kNone, cmd::kNextImage},
    {Qt::Key_Return, kNone, cmd::kSaveNext},
    {Qt::Key_Enter, kPad, cmd::kSaveNext},

    {Qt::Key_Up, kCtrl, cmd::kRotateSource},
    {Qt::Key_Right, kCtrl, cmd::kRotateCw},
    {Qt::Key_Left, kCtrl, cmd::kRotateCcw},
    {Qt::Key_Down, kCtrl, cmd::kRotate180},

    QV_PAD(Qt::Key_7, Qt::Key_Home, kCtrlPad, cmd::kFineTurnCcw),
    QV_PAD(Qt::Key_9, Qt::Key_PageUp, kCtrlPad, cmd::kFineTurnCw),
    {Qt::Key_Minus, kCtrlPad, cmd::kZoomOut},
    {Qt::Key_Plus, kCtrlPad, cmd::kZoomIn},
    QV_PAD(Qt::Key_4, Qt::Key_Left, kCtrlPad, cmd::kMoveLeft),
    QV_PAD(Qt::Key_6, Qt::Key_Right, kCtrlPad, cmd::kMoveRight),
    QV_PAD(Qt::Key_2, Qt::Key_Down, kCtrlPad, cmd::kMoveDown),
    QV_PAD(Qt::Key_8, Qt::Key_Up, kCtrlPad, cmd::kMoveUp),

    // The keypad's commands on keys every keyboard has, each with Alt: no control of the window
    // takes an Alt+letter (the lists' type-ahead, the strip's and bars' arrows, the buttons'
    // Space and Enter stay theirs), Shift would bring up the red-eye loupe, and Ctrl+Alt
    // belongs to the desktop. The left hand steps the colors: a column per bar in the bars'
    // order, the top row up and the home row down. The right hand frames: I, J, K, L move the
    // image up, left, down, right; U and O above them turn it; minus and equals (or plus)
    // zoom, as in most programs. The correction toggle is Esc on every keyboard.
    {Qt::Key_Q, kAlt, cmd::kBrightnessUp},
    {Qt::Key_A, kAlt, cmd::kBrightnessDown},
    {Qt::Key_W, kAlt, cmd::kContrastUp},
    {Qt::Key_S, kAlt, cmd::kContrastDown},
    {Qt::Key_E, kAlt, cmd::kRedUp},
    {Qt::Key_D, kAlt, cmd::kRedDown},
    {Qt::Key_R, kAlt, cmd::kGreenUp},
    {Qt::Key_F, kAlt, cmd::kGreenDown},
    {Qt::Key_T, kAlt, cmd::kBlueUp},
    {Qt::Key_G, kAlt, cmd::kBlueDown},
    {Qt::Key_I, kAlt, cmd::kMoveUp},
    {Qt::Key_K, kAlt, cmd::kMoveDown},
    {Qt::Key_J, kAlt, cmd::kMoveLeft},
    {Qt::Key_L, kAlt, cmd::kMoveRight},
    {Qt::Key_U, kAlt, cmd::kFineTurnCcw},
    {Qt::Key_O, kAlt, cmd::kFineTurnCw},
    {Qt::Key_Minus, kAlt, cmd::kZoomOut},
    {Qt::Key_Equal, kAlt, cmd::kZoomIn},
    {Qt::Key_Plus, kAlt, cmd::kZoomIn}, // where plus has a key of its own

    {Qt::Key_F, kCtrl, cmd::kChooseFolderKey},
    {Qt::Key_T, kCtrl, cmd::kSettingsKey},
    {Qt::Key_X, kCtrl, cmd::kExitKey},
    {Qt::Key_F1, kNone, cmd::kHelpContentsKey},
    {Qt::Key_Z, kCtrl, cmd::kUndoExplanation},
};

#undef QV_PAD

constexpr Qt::KeyboardModifiers kRelevant = Qt::ShiftModifier | Qt::ControlModifier |
                                            Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;

} // namespace

std::span<const Accelerator> AcceleratorTable() {
  return kTable;
}

int LookupAccelerator(int key, Qt::KeyboardModifiers modifiers) {
  modifiers &= kRelevant;
  for (const Accelerator &a : kTable)
    if (a.key == key && a.modifiers == modifiers)
      return a.command;
  return 0;
}

int LookupAccelerator(const QKeyEvent &event) {
  return LookupAccelerator(event.key(), event.modifiers());
}

AcceleratorFilter::AcceleratorFilter(QWidget *window, std::function<void(int)> dispatch,
                                     QObject *parent)
    : QObject(parent), window_(window), dispatch_(std::move(dispatch)) {}

bool AcceleratorFilter::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
    return false;
  auto *widget = qobject_cast<QWidget *>(watched);
  if (!widget || widget->window() != window_)
    return false;
  const int command = LookupAccelerator(*static_cast<QKeyEvent *>(event));
  if (command == 0)
    return false;
  if (type == QEvent::ShortcutOverride) {
    // Claim the key so no shortcut elsewhere takes it; the press follows.
    event->accept();
    return true;
  }
  if (type == QEvent::KeyPress)
    dispatch_(command);
  return true;
}

} // namespace quorvix::ui
