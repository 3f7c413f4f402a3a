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
  EXPECT_EQ(FindCommand(32849), nullptr);
}

TEST(Commands, KeyAndButtonOfAControlShareTheirAction) {
  struct Case {
    int command;
    Action action;
    int arg;
  };
  const Case cases[] = {
      {cmd::kRotateCcw, Action::QuarterTurn, 2},
      {cmd::kContrastDown, Action::ColorStep, 1}, // contrast
      {cmd::kBlueUp, Action::ColorStep, 4},       // blue
      {cmd::kPreset7, Action::SizePreset, 7},
      {cmd::kPreset0, Action::SizePreset, 0},
      {cmd::kChooseFolderKey, Action::ChooseFolder, 0},
  };
  for (const Case &c : cases) {
    const Command *row = FindCommand(c.command);
    ASSERT_NE(row, nullptr) << c.command;
    EXPECT_EQ(row->action, c.action) << c.command;
    EXPECT_EQ(row->arg, c.arg) << c.command;
  }
  for (const ButtonCommand &b : ButtonTable()) {
    if (b.control != ctl::kRotate180)
      continue;
    EXPECT_EQ(FindCommand(b.command)->arg, 3);
  }
}

// The preparation dialog's result is told apart from a cancel, an accept and any control.
TEST(Commands, PreparationResultSharesNoOtherNumber) {
  EXPECT_NE(ctl::kPreparationComplete, QDialog::Accepted);
  EXPECT_NE(ctl::kPreparationComplete, QDialog::Rejected);
  for (const ControlSpec &c : ControlTable())
    EXPECT_NE(c.id, ctl::kPreparationComplete);
}

} // namespace
} // namespace quorvix::ui
