#include "ui/Accelerators.h"
#include "ui/CommandIds.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvix::ui {
namespace {

constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

struct KeyCase {
  const char *what;
  int key;
  Qt::KeyboardModifiers modifiers;
  int command; // 0: no command
};

TEST(Accelerators, KeysReachTheirCommands) {
  const KeyCase cases[] = {
      {"digit 1", Qt::Key_1, Qt::NoModifier, cmd::kPreset1},
      {"digit 6", Qt::Key_6, Qt::NoModifier, 32848},
      {"digit 7 skips 32849", Qt::Key_7, Qt::NoModifier, 32850},
      {"digit 9", Qt::Key_9, Qt::NoModifier, 32852},
      {"digit 0", Qt::Key_0, Qt::NoModifier, 32842},
      {"Shift+1 is no digit", Qt::Key_Exclam, Qt::ShiftModifier, 0},
      {"Numpad 0, NumLock on", Qt::Key_0, kPad, 32784},
      {"Numpad 0, NumLock off", Qt::Key_Insert, kPad, 32784},
      {"Numpad 1 off", Qt::Key_End, kPad, 32786},
      {"Numpad 2 off", Qt::Key_Down, kPad, 32785},
      {"Numpad 3 on", Qt::Key_3, kPad, 32787},
      {"Numpad 3 off", Qt::Key_PageDown, kPad, 32787},
      {"Numpad 4 off", Qt::Key_Left, kPad, 32788},
      {"Numpad 5 off", Qt::Key_Clear, kPad, 32790},
      {"Numpad 6 off", Qt::Key_Right, kPad, 32792},
      {"Numpad 7 off", Qt::Key_Home, kPad, 32789},
      {"Numpad 8 on", Qt::Key_8, kPad, 32791},
      {"Numpad 9 off", Qt::Key_PageUp, kPad, 32793},
      {"Esc", Qt::Key_Escape, Qt::NoModifier, 32773},
      {"Numpad decimal on", Qt::Key_Period, kPad, 32773},
      {"Numpad decimal off", Qt::Key_Delete, kPad, 32773},
      {"main Delete is nothing", Qt::Key_Delete, Qt::NoModifier, 0},
      {"Space", Qt::Key_Space, Qt::NoModifier, 32796},
      {"Return", Qt::Key_Return, Qt::NoModifier, 32779},
      {"keypad Enter", Qt::Key_Enter, kPad, 32779},
      {"Ctrl+Up", Qt::Key_Up, kCtrl, 32807},
      {"Ctrl+Right", Qt::Key_Right, kCtrl, 32808},
      {"Ctrl+Left", Qt::Key_Left, kCtrl, 32809},
      {"Ctrl+Down", Qt::Key_Down, kCtrl, 32812},
      {"plain Up is the strip's", Qt::Key_Up, Qt::NoModifier, 0},
      {"Ctrl+Numpad 8 on", Qt::Key_8, kCtrl | kPad, 32820},
      {"Ctrl+Numpad 8 off is not Ctrl+Up", Qt::Key_Up, kCtrl | kPad, 32820},
      {"Ctrl+Numpad 7 off", Qt::Key_Home, kCtrl | kPad, 32813},
      {"Ctrl+Numpad 9 on", Qt::Key_9, kCtrl | kPad, 32814},
      {"Ctrl+Numpad minus", Qt::Key_Minus, kCtrl | kPad, 32815},
      {"Ctrl+Numpad plus", Qt::Key_Plus, kCtrl | kPad, 32816},
      {"Ctrl+Numpad 4 off", Qt::Key_Left, kCtrl | kPad, 32817},
      {"Ctrl+Numpad 6 on", Qt::Key_6, kCtrl | kPad, 32818},
      {"Ctrl+Numpad 2 off", Qt::Key_Down, kCtrl | kPad, 32819},
      {"Ctrl+F", Qt::Key_F, kCtrl, 32781},
      {"Ctrl+T", Qt::Key_T, kCtrl, 32840},
      {"Ctrl+X", Qt::Key_X, kCtrl, 32783},
      {"F1", Qt::Key_F1, Qt::NoModifier, 32795},
      {"Ctrl+Z", Qt::Key_Z, kCtrl, 32835},
      {"Ctrl+Shift+Z is nothing", Qt::Key_Z, kCtrl | Qt::ShiftModifier, 0},
  };
  for (const KeyCase &c : cases)
    EXPECT_EQ(LookupAccelerator(c.key, c.modifiers), c.command) << c.what;
}

TEST(Accelerators, TableHasNoDuplicateKeysAndNo32849) {
  std::set<std::pair<int, int>> seen;
  for (const Accelerator &a : AcceleratorTable()) {
    EXPECT_NE(a.command, 32849);
    EXPECT_TRUE(seen.insert({a.key, static_cast<int>(a.modifiers.toInt())}).second)
        << "key " << a.key << " listed twice";
  }
}

} // namespace
} // namespace quorvix::ui
