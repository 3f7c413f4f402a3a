/*
 * Checks the tables that turn keys, menu items and buttons into actions, without opening a window.
 * Each input table holds only a command number, and FindCommand leads from that number to the row
 * with the action and its argument. The tests first follow these links, then check that a row's
 * argument has the type its action expects, and finally compare chosen rows with exact values.
 */
#include "ui/Commands.h"

#include "ui/Accelerators.h"
#include "ui/CommandIds.h"
#include "ui/MainLayout.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <set>

namespace quorvix::ui {
namespace {

// A key, a menu item or a button whose command has no row would do nothing at all.
TEST(Commands, EveryKeyMenuItemAndButtonLeadsToOneRow) {
  std::set<int> ids;
  // insert() reports false in second for an id already in the set, so a repeated row fails here
  // with its number.
  for (const Command &c : CommandTable())
    EXPECT_TRUE(ids.insert(c.id).second) << "command " << c.id << " listed twice";
  for (const Accelerator &a : AcceleratorTable())
    EXPECT_NE(FindCommand(a.command), nullptr) << "key " << a.key;
  for (const MenuItem &m : MenuTable()) {
    if (m.command == 0)
      continue; // a separator
    EXPECT_NE(FindCommand(m.command), nullptr) << "menu item " << m.command;
  }
  std::set<int> controls;
  for (const ControlSpec &c : ControlTable())
    controls.insert(c.id);
  for (const ButtonCommand &b : ButtonTable()) {
    EXPECT_NE(FindCommand(b.command), nullptr) << "button " << b.control;
    EXPECT_TRUE(controls.contains(b.control)) << "button " << b.control;
  }
  // The null checks above rely on this: an id without a row gives null, not some default row.
  EXPECT_EQ(FindCommand(32849), nullptr);
}

// A row whose argument is not the kind its action takes would throw when it runs.
TEST(Commands, EveryRowCarriesTheArgumentItsActionTakes) {
  for (const Command &c : CommandTable()) {
    bool fits = false;
    switch (c.action) {
    case Action::ColorStep:
      // The type test has to come first, because std::get throws when the variant holds another
      // type. A direction of 0 or 2 fails as well.
      fits =
          std::holds_alternative<ColorStep>(c.arg) &&
          (std::get<ColorStep>(c.arg).direction == 1 || std::get<ColorStep>(c.arg).direction == -1);
      break;
    case Action::QuarterTurn:
      fits = std::holds_alternative<framing::QuarterTurn>(c.arg);
      break;
    case Action::FrameKey:
      fits = std::holds_alternative<framing::FrameKey>(c.arg);
      break;
    case Action::SizePreset:
      fits = std::holds_alternative<SizeListEntry>(c.arg);
      break;
    // An action not named above must carry no argument, so a new action that takes one needs its
    // own case here.
    default:
      fits = std::holds_alternative<std::monostate>(c.arg);
      break;
    }
    EXPECT_TRUE(fits) << "command " << c.id;
  }
}

TEST(Commands, KeyAndButtonOfAControlShareTheirAction) {
  struct Case {
    int command;
    Action action;
    CommandArg arg;
  };
  using CC = color::ColorControl;
  const Case cases[] = {
      {cmd::kRotateCcw, Action::QuarterTurn, framing::QuarterTurn::CounterClockwise},
      {cmd::kContrastDown, Action::ColorStep, ColorStep{CC::Contrast, -1}},   // Numpad 0
      {cmd::kBrightnessUp, Action::ColorStep, ColorStep{CC::Brightness, +1}}, // Numpad 3
      {cmd::kBlueUp, Action::ColorStep, ColorStep{CC::Blue, +1}},             // Numpad 9
      {cmd::kFineTurnCcw, Action::FrameKey, framing::FrameKey::TurnLeft},
      {cmd::kPreset7, Action::SizePreset, SizeListEntry{7}},
      {cmd::kPreset0, Action::SizePreset, SizeListEntry{0}},
      {cmd::kChooseFolderKey, Action::ChooseFolder, std::monostate{}},
  };
  for (const Case &c : cases) {
    const Command *row = FindCommand(c.command);
    ASSERT_NE(row, nullptr) << c.command;
    EXPECT_EQ(row->action, c.action) << c.command;
    // Variants are equal only if both type and value match: SizeListEntry{0} for kPreset0 differs
    // from an empty argument.
    EXPECT_TRUE(row->arg == c.arg) << c.command;
  }
  for (const ButtonCommand &b : ButtonTable()) {
    if (b.control != ctl::kRotate180)
      continue;
    EXPECT_EQ(std::get<framing::QuarterTurn>(FindCommand(b.command)->arg),
              framing::QuarterTurn::Half);
  }
}

// The preparation dialog's result is told apart from a cancel, an accept and any control.
TEST(Commands, PreparationResultSharesNoOtherNumber) {
  // QDialog uses 1 for Accepted and 0 for Rejected, so the result code can be neither.
  EXPECT_NE(ctl::kPreparationComplete, QDialog::Accepted);
  EXPECT_NE(ctl::kPreparationComplete, QDialog::Rejected);
  for (const ControlSpec &c : ControlTable())
    EXPECT_NE(c.id, ctl::kPreparationComplete);
}

} // namespace
} // namespace quorvix::ui
