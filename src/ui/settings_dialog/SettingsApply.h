#pragma once
// What the main window does after the settings dialog has closed, whether by "确定" or by
// "取消 ", decided without the window. Pure; user-interface thread (like its caller).
//
// After either, the window rebuilds its lists when the result was accepted (both back on
// "自动"), then follows the plan in order: refit or recompose, repaint all of itself (the
// histogram option takes effect there), the chooser's specific start, the output folder and
// its status line, the tooltips.

#include "settings/Settings.h"
#include "ui/settings_dialog/SettingsDialog.h"

#include <QString>

namespace quorvix::ui {

struct SettingsApplyPlan {
  int sizeSelection = 0;  // the size list's selection after the apply
  bool refit = false;     // the size selection changed and an image is loaded
  bool recompose = false; // the size selection is unchanged and an image is loaded
  bool remakeSpecificStart = false;
  QString outputFolder;
  QString statusLine2;
  bool tipsOn = true;
};

// The dialog's input from the main window's settings and preset tables.
SettingsInput MakeSettingsInput(const settings::Settings &settings);

// After "确定": the eight values into *settings, both tables replaced, both list entries 0 (the
// lists are rebuilt on "自动"). After "取消 ": nothing changes.
void ApplySettingsResult(const SettingsResult &result, settings::Settings *settings);

// sizeSelectionBefore is the size list's selection remembered before the dialog ran;
// lastInputFolder the current input folder.
SettingsApplyPlan PlanSettingsApply(const SettingsResult &result, int sizeSelectionBefore,
                                    bool imageLoaded, const QString &lastInputFolder);

} // namespace quorvix::ui
