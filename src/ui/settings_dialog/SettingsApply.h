#pragma once
// What the main window does after the settings dialog has closed, whether by "确定" or by
// "取消 ", decided without the window. Pure; user-interface thread (like its caller).
//
// The window's open-and-apply routine (commands 32839 and 32840):
//   1. remember the size/aspect-ratio list's selection; set the pointer to the arrow;
//      SettingsResult r; RunSettingsDialog(this, MakeSettingsInput(settings), &r);
//   2. if r.accepted: ApplySettingsResult(r, &settings) (the eight values and both tables),
//      then rebuild both lists from settings.presets.SizeEntryTexts() / ResolutionEntryTexts()
//      ("自动" first) and select entry 0 in both;
//   3. plan = PlanSettingsApply(r, remembered selection, image loaded, inlast), then in order:
//      - plan.refit: rot = 0 shown on the rotation buttons unless "保持旋转" is checked;
//        ResetLayout, ComputeAspect, FitFrame; draw the placed image; compose the preview;
//      - plan.recompose: compose the preview;
//      - repaint the whole window at once, background included (the histogram option takes
//        effect here);
//      - plan.remakeSpecificStart: remake the folder chooser's specific starting folder from
//        inspec;
//      - outputFolder = plan.outputFolder; status line 2 = plan.statusLine2;
//      - tooltips on exactly when plan.tipsOn.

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

// After "确定": the eight values into *settings, both tables replaced, sarsel and ressel 0 (the
// lists are rebuilt on "自动"). After "取消 ": nothing changes.
void ApplySettingsResult(const SettingsResult &result, settings::Settings *settings);

// sizeSelectionBefore is the size list's selection remembered before the dialog ran; inlast
// the current input folder.
SettingsApplyPlan PlanSettingsApply(const SettingsResult &result, int sizeSelectionBefore,
                                    bool imageLoaded, const QString &inlast);

} // namespace quorvix::ui
