/*
 * Checks the accelerator table against a fixed list of keys and commands, then checks that keypad
 * commands can also be reached without a keypad. The list serves twice: as expected results for
 * LookupAccelerator, and as the set of taken keys that the Alt keys may not claim. The last test
 * reads key names out of the bars' tooltips and looks them up, so the texts and the table cannot
 * drift apart.
 */
#include "ui/Accelerators.h"
#include "ui/CommandIds.h"
#include "ui/Tooltips.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>

namespace quorvix::ui {
namespace {

constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// A key as Qt reports it: with NumLock off, keypad 3 arrives as Key_PageDown, still carrying
// KeypadModifier, which tells it from the main Page Down key.
struct KeyCase {
  const char *what;
  int key;
  Qt::KeyboardModifiers modifiers;
  int command; // 0: no command
};

// The window's keys as they were before it had keys for keyboards without a keypad.
const KeyCase kKeypadLayout[] = {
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

TEST(Accelerators, KeysReachTheirCommands) {
  for (const KeyCase &c : kKeypadLayout)
    EXPECT_EQ(LookupAccelerator(c.key, c.modifiers), c.command) << c.what;
}

TEST(Accelerators, TableHasNoDuplicateKeysAndNo32849) {
  // Holds key and modifiers together, since one key may serve several commands: keypad 8 alone
  // gives 32791, with Ctrl 32820.
  std::set<std::pair<int, int>> seen;
  for (const Accelerator &a : AcceleratorTable()) {
    EXPECT_NE(a.command, 32849);
    // insert reports false in `second` when the pair is already there.
    EXPECT_TRUE(seen.insert({a.key, static_cast<int>(a.modifiers.toInt())}).second)
        << "key " << a.key << " listed twice";
  }
}

TEST(Accelerators, EveryKeypadCommandHasAKeyWithoutTheKeypad) {
  constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
  struct Pair {
    const char *what;
    int keypadKey;
    Qt::KeyboardModifiers keypadModifiers;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  // Each row needs both keys to give one command: keypad 3 gives 32787, so Alt+Q must as well.
  // Zoom in has two rows, as plus is a key of its own on some keyboards and shares the equals key
  // on others.
  const Pair pairs[] = {
      {"brightness up", Qt::Key_3, kPad, Qt::Key_Q, kAlt},
      {"brightness down", Qt::Key_1, kPad, Qt::Key_A, kAlt},
      {"contrast up", Qt::Key_2, kPad, Qt::Key_W, kAlt},
      {"contrast down", Qt::Key_0, kPad, Qt::Key_S, kAlt},
      {"red up", Qt::Key_7, kPad, Qt::Key_E, kAlt},
      {"red down", Qt::Key_4, kPad, Qt::Key_D, kAlt},
      {"green up", Qt::Key_8, kPad, Qt::Key_R, kAlt},
      {"green down", Qt::Key_5, kPad, Qt::Key_F, kAlt},
      {"blue up", Qt::Key_9, kPad, Qt::Key_T, kAlt},
      {"blue down", Qt::Key_6, kPad, Qt::Key_G, kAlt},
      {"move up", Qt::Key_8, kCtrl | kPad, Qt::Key_I, kAlt},
      {"move down", Qt::Key_2, kCtrl | kPad, Qt::Key_K, kAlt},
      {"move left", Qt::Key_4, kCtrl | kPad, Qt::Key_J, kAlt},
      {"move right", Qt::Key_6, kCtrl | kPad, Qt::Key_L, kAlt},
      {"turn counter-clockwise", Qt::Key_7, kCtrl | kPad, Qt::Key_U, kAlt},
      {"turn clockwise", Qt::Key_9, kCtrl | kPad, Qt::Key_O, kAlt},
      {"zoom out", Qt::Key_Minus, kCtrl | kPad, Qt::Key_Minus, kAlt},
      {"zoom in", Qt::Key_Plus, kCtrl | kPad, Qt::Key_Equal, kAlt},
      {"zoom in where plus has its key", Qt::Key_Plus, kCtrl | kPad, Qt::Key_Plus, kAlt},
      {"correction on/off", Qt::Key_Period, kPad, Qt::Key_Escape, Qt::NoModifier},
  };
  std::set<int> reached;
  for (const Pair &p : pairs) {
    const int command = LookupAccelerator(p.keypadKey, p.keypadModifiers);
    // Without this, two keys that both lack a command would compare equal as 0 and pass.
    ASSERT_NE(command, 0) << p.what;
    EXPECT_EQ(LookupAccelerator(p.key, p.modifiers), command) << p.what;
    reached.insert(command);
    // Escape is itself in kKeypadLayout, so the conflict check below would reject it.
    if (p.modifiers == Qt::NoModifier)
      continue; // a key of the keypad layout that every keyboard has already
    for (const KeyCase &c : kKeypadLayout)
      EXPECT_FALSE(c.command != 0 && c.key == p.key && c.modifiers == p.modifiers)
          << p.what << " takes " << c.what;
  }
  // Every command a keypad key raises, and only those, has gained a key.
  std::set<int> keypadCommands;
  // Keypad Enter is left out because Return raises the same command, 32779, without a keypad.
  for (const Accelerator &a : AcceleratorTable())
    if (a.modifiers & Qt::KeypadModifier && a.key != Qt::Key_Enter)
      keypadCommands.insert(a.command);
  // Equality works both ways: a keypad command added to the table without a row above fails here.
  // The two zoom-in rows collapse into one member of the set.
  EXPECT_EQ(reached, keypadCommands);
  // The new keys leave the controls theirs: never Shift (it is the red-eye loupe), never a
  // navigation or typing key without Alt, never Alt with the arrows (a list's popup).
  for (const Accelerator &a : AcceleratorTable()) {
    if (!(a.modifiers & Qt::AltModifier))
      continue;
    // Exact equality also rules out Ctrl+Alt and keypad keys with Alt.
    EXPECT_EQ(a.modifiers, Qt::KeyboardModifiers(Qt::AltModifier)) << "key " << a.key;
    // Left, Up, Right and Down have consecutive values in Qt::Key, so the range covers the four
    // arrows.
    EXPECT_FALSE(a.key >= Qt::Key_Left && a.key <= Qt::Key_Down) << "key " << a.key;
  }
}

// Each bar's tooltip names its keypad keys on its first line and its keys without a keypad
// on the second, down then up; both lines must lead to the same two commands.
TEST(Accelerators, BarTooltipsNameKeysThatStepTheirBar) {
  for (const int bar : {ctl::kBrightness, ctl::kContrast, ctl::kRed, ctl::kGreen, ctl::kBlue}) {
    const QStringList lines = TooltipFor(bar).split(u'\n');
    ASSERT_EQ(lines.size(), 2) << bar;
    // Takes what follows the first "Numpad "; a line without it gives an empty string, which the
    // size check below catches.
    const QString keypad = lines[0].section(QStringLiteral("Numpad "), 1);
    const QString alt = lines[1].section(QStringLiteral("Alt+"), 1);
    // Also guards the indexing in the loop, which reads characters 0 and 2.
    ASSERT_EQ(keypad.size(), 3) << bar; // "1,3"
    ASSERT_EQ(alt.size(), 3) << bar;    // "A,Q"
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Without keypad: "))) << bar;
    // Skips the comma at 1: for "1,3" and "A,Q" the pairs are 1 with A, then 3 with Q.
    for (const int i : {0, 2}) {
      // Qt's codes for digits and capital letters equal their Unicode values, so the character
      // serves as the key; a lower-case letter in the tooltip would not match.
      const int padCommand = LookupAccelerator(keypad[i].unicode(), kPad);
      EXPECT_NE(padCommand, 0) << bar;
      EXPECT_EQ(LookupAccelerator(alt[i].unicode(), Qt::AltModifier), padCommand) << bar;
    }
  }
}

} // namespace
} // namespace quorvix::ui
