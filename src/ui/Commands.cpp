/*
 * Turns menu choices and button clicks into command ids and gives the table that says what an id
 * means. The menu bar and the buttons know nothing but ids: each connection hands its id to the
 * `run` callback, and a receiver can fetch the row with FindCommand and switch on its action. Rows
 * that edit the image are carried out by EditControls::Run, which reads the argument stored beside
 * the action. The tables are constant, so lookups share no changing state.
 */
#include "ui/Commands.h"

#include "framing/PointerDrag.h"
#include "ui/CommandIds.h"
#include "ui/MainLayout.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>

namespace quorvix::ui {

namespace {

using A = Action;
using CC = color::ColorControl;
using FK = framing::FrameKey;
using QT = framing::QuarterTurn;

// A row's action and argument must be changed together: EditControls::Run reads the argument with
// std::get for the type its action implies, and a row holding another alternative would throw
// std::bad_variant_access. Rows with no third value hold std::monostate. For example,
// kContrastDown carries ColorStep{Contrast, -1}, which Run passes on as StepColor(Contrast, -1).
const Command kCommands[] = {
    {cmd::kChooseFolder, A::ChooseFolder},
    {cmd::kChooseFolderKey, A::ChooseFolder},
    {cmd::kSettings, A::Settings},
    {cmd::kSettingsKey, A::Settings},
    {cmd::kExit, A::Exit},
    {cmd::kExitKey, A::Exit},
    {cmd::kHelpContents, A::HelpContents},
    {cmd::kHelpContentsKey, A::HelpContents},
    {cmd::kRedEyeHelp, A::RedEyeHelp},
    {cmd::kAbout, A::About},
    {cmd::kUndoExplanation, A::UndoExplanation},
    {cmd::kNextImage, A::NextImage},
    {cmd::kSaveNext, A::SaveNext},
    {cmd::kToggleCorrection, A::ToggleCorrection},
    {cmd::kBrightnessDown, A::ColorStep, ColorStep{CC::Brightness, -1}},
    {cmd::kBrightnessUp, A::ColorStep, ColorStep{CC::Brightness, +1}},
    {cmd::kContrastDown, A::ColorStep, ColorStep{CC::Contrast, -1}},
    {cmd::kContrastUp, A::ColorStep, ColorStep{CC::Contrast, +1}},
    {cmd::kRedDown, A::ColorStep, ColorStep{CC::Red, -1}},
    {cmd::kRedUp, A::ColorStep, ColorStep{CC::Red, +1}},
    {cmd::kGreenDown, A::ColorStep, ColorStep{CC::Green, -1}},
    {cmd::kGreenUp, A::ColorStep, ColorStep{CC::Green, +1}},
    {cmd::kBlueDown, A::ColorStep, ColorStep{CC::Blue, -1}},
    {cmd::kBlueUp, A::ColorStep, ColorStep{CC::Blue, +1}},
    {cmd::kRotateSource, A::QuarterTurn, QT::None},
    {cmd::kRotateCw, A::QuarterTurn, QT::Clockwise},
    {cmd::kRotateCcw, A::QuarterTurn, QT::CounterClockwise},
    {cmd::kRotate180, A::QuarterTurn, QT::Half},
    {cmd::kFineTurnCcw, A::FrameKey, FK::TurnLeft},
    {cmd::kFineTurnCw, A::FrameKey, FK::TurnRight},
    {cmd::kZoomOut, A::FrameKey, FK::ZoomOut},
    {cmd::kZoomIn, A::FrameKey, FK::ZoomIn},
    {cmd::kMoveLeft, A::FrameKey, FK::Left},
    {cmd::kMoveRight, A::FrameKey, FK::Right},
    {cmd::kMoveDown, A::FrameKey, FK::Down},
    {cmd::kMoveUp, A::FrameKey, FK::Up},
    {cmd::kPreset0, A::SizePreset, SizeListEntry{0}},
    {cmd::kPreset1, A::SizePreset, SizeListEntry{1}},
    {cmd::kPreset2, A::SizePreset, SizeListEntry{2}},
    {cmd::kPreset3, A::SizePreset, SizeListEntry{3}},
    {cmd::kPreset4, A::SizePreset, SizeListEntry{4}},
    {cmd::kPreset5, A::SizePreset, SizeListEntry{5}},
    {cmd::kPreset6, A::SizePreset, SizeListEntry{6}},
    {cmd::kPreset7, A::SizePreset, SizeListEntry{7}},
    {cmd::kPreset8, A::SizePreset, SizeListEntry{8}},
    {cmd::kPreset9, A::SizePreset, SizeListEntry{9}},
};

// The text after the tab shows as the key.
const MenuItem kMenu[] = {
    {0, QT_TRANSLATE_NOOP("Menu", "文件夹\tCtrl+F"), cmd::kChooseFolder},
    {0, QT_TRANSLATE_NOOP("Menu", "调整\tCtrl+T"), cmd::kSettings},
    {0, nullptr, 0},
    {0, QT_TRANSLATE_NOOP("Menu", "退出"), cmd::kExit},
    {1, QT_TRANSLATE_NOOP("Menu", "目录\tF1"), cmd::kHelpContents},
    {1, QT_TRANSLATE_NOOP("Menu", "如何去取红眼"), cmd::kRedEyeHelp},
    {1, nullptr, 0},
    {1, QT_TRANSLATE_NOOP("Menu", "关于"), cmd::kAbout},
};

// Each control here must be a push button, because ConnectButtons casts what byId returns without
// checking it. Each command needs a row in kCommands too, or FindCommand gives null for the id
// that the click reports.
const ButtonCommand kButtons[] = {
    {ctl::kNext, cmd::kNextImage},
    {ctl::kSaveNext, cmd::kSaveNext},
    {ctl::kToggleCorrection, cmd::kToggleCorrection},
    {ctl::kRotateSource, cmd::kRotateSource},
    {ctl::kRotateCw, cmd::kRotateCw},
    {ctl::kRotateCcw, cmd::kRotateCcw},
    {ctl::kRotate180, cmd::kRotate180},
};

} // namespace

std::span<const Command> CommandTable() {
  return kCommands;
}

// Scans the rows in table order, so the first would win if two shared an id. The pointer leads
// into the static table: it stays valid for the whole run and must not be deleted.
const Command *FindCommand(int id) {
  for (const Command &c : kCommands)
    if (c.id == id)
      return &c;
  return nullptr;
}

std::span<const MenuItem> MenuTable() {
  return kMenu;
}

std::span<const ButtonCommand> ButtonTable() {
  return kButtons;
}

// Every item gets its own copy of `run`, so the caller's function object may go once this returns,
// but whatever it captures by reference must last as long as the window.
QMenuBar *CreateMenuBar(QWidget *window, const std::function<void(int)> &run) {
  auto *bar = new QMenuBar(window);
  // MenuItem::menu indexes this array unchecked, so a row may hold only 0 or 1; a third menu needs
  // a title and an entry here first.
  QMenu *menus[] = {bar->addMenu(QCoreApplication::translate("Menu", kMenuTitles[0])),
                    bar->addMenu(QCoreApplication::translate("Menu", kMenuTitles[1]))};
  for (const MenuItem &item : kMenu) {
    // Separator rows have a null text, so they must be dealt with before the translate call below.
    if (item.command == 0) {
      menus[item.menu]->addSeparator();
      continue;
    }
    QAction *action = menus[item.menu]->addAction(QCoreApplication::translate("Menu", item.text));
    action->setData(item.command);
    // With `window` as the context, Qt drops the connection when the window is destroyed, so `run`
    // is not called after that.
    QObject::connect(action, &QAction::triggered, window, [run, c = item.command] { run(c); });
  }
  return bar;
}

void ConnectButtons(const MainControls &controls, QWidget *window,
                    const std::function<void(int)> &run) {
  // Call this once for each window: a second call would add second connections, and one click
  // would then run its command twice.
  for (const ButtonCommand &b : kButtons)
    QObject::connect(static_cast<QPushButton *>(controls.byId(b.control)), &QPushButton::clicked,
                     window, [run, c = b.command] { run(c); });
}

} // namespace quorvix::ui
