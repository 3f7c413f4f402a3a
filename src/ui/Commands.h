#pragma once
// What each of the main window's commands does, as data: one table that the key table, the
// menu bar and the buttons all lead into. The window runs a row's action. The tables are pure;
// the menu bar and the buttons' connections are made on the user-interface thread.

#include <functional>
#include <span>

class QMenuBar;
class QWidget;

namespace quorvix::ui {

enum class Action {
  ChooseFolder,
  Settings,
  Exit,
  HelpContents,
  RedEyeHelp,
  About,
  UndoExplanation,
  NextImage,        // only while its button is enabled
  SaveNext,         // likewise
  ToggleCorrection, // likewise
  ColorStep,        // arg: the color control (0 brightness ... 4 blue), step: -1 or +1
  QuarterTurn,      // arg: 0 source, 1 clockwise, 2 counter-clockwise, 3 half
  FrameKey,         // arg: the framing::FrameKey
  SizePreset,       // arg: the size list's entry
};

struct Command {
  int id; // cmd::...
  Action action;
  int arg = 0;
  int step = 0;
};

std::span<const Command> CommandTable();
// The row of command `id`, or null.
const Command *FindCommand(int id);

// The menu bar: two menus, items in order; command 0 is a separator.
struct MenuItem {
  int menu; // 0 "文件", 1 "帮助"
  const char16_t *text;
  int command;
};
inline constexpr const char16_t *kMenuTitles[] = {u"文件", u"帮助"};
std::span<const MenuItem> MenuTable();

// The buttons that run a command when clicked.
struct ButtonCommand {
  int control; // ctl::...
  int command;
};
std::span<const ButtonCommand> ButtonTable();

struct MainControls;

// The menu bar of MenuTable, a child of `window`; each item runs its command.
QMenuBar *CreateMenuBar(QWidget *window, const std::function<void(int command)> &run);
// Each button of ButtonTable runs its command when clicked.
void ConnectButtons(const MainControls &controls, QWidget *window,
                    const std::function<void(int command)> &run);

} // namespace quorvix::ui
