#pragma once
// What each of the main window's commands does, as data: one table that the key table, the
// menu bar and the buttons all lead into. The window runs a row's action. The tables are pure;
// the menu bar and the buttons' connections are made on the user-interface thread.

#include "color/ColorPolicy.h"
#include "framing/CropLayout.h"
#include "framing/PointerDrag.h"

#include <QtGlobal>

#include <functional>
#include <span>
#include <variant>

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
  ColorStep,        // arg: ColorStep
  QuarterTurn,      // arg: framing::QuarterTurn, the turn to show (not a turn by it)
  FrameKey,         // arg: framing::FrameKey
  SizePreset,       // arg: SizeListEntry
};

// One step of a color control up (+1) or down (-1).
struct ColorStep {
  color::ColorControl control;
  int direction;

  friend bool operator==(const ColorStep &, const ColorStep &) = default;
};

// An entry of the size list by position: 0 is "自动", n the n-th preset.
struct SizeListEntry {
  int position;

  friend bool operator==(const SizeListEntry &, const SizeListEntry &) = default;
};

// What a command's action acts on; the action names the one alternative its rows hold.
using CommandArg =
    std::variant<std::monostate, ColorStep, framing::QuarterTurn, framing::FrameKey, SizeListEntry>;

struct Command {
  int id; // cmd::...
  Action action;
  CommandArg arg = {};
};

std::span<const Command> CommandTable();
// The row of command `id`, or null.
const Command *FindCommand(int id);

// The menu bar: two menus, items in order; command 0 is a separator.
struct MenuItem {
  int menu;         // 0 "文件", 1 "帮助"
  const char *text; // UTF-8, translated in the context "Menu"
  int command;
};
inline constexpr const char *kMenuTitles[] = {QT_TRANSLATE_NOOP("Menu", "文件"),
                                              QT_TRANSLATE_NOOP("Menu", "帮助")};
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
