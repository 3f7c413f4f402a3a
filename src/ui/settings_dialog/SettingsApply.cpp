/*
 * Carries the settings into the dialog's input, carries an accepted result back, and works out
 * what the window has to refresh afterwards. The two copying functions mirror each other, so a new
 * dialog value needs a line in both to be shown and kept. The plan is computed from the result
 * alone, without reading or changing the settings.
 */
#include "ui/settings_dialog/SettingsApply.h"

#include "ui/Texts.h"
#include "workflow/OutputFolder.h"

namespace quorvix::ui {

SettingsInput MakeSettingsInput(const settings::Settings &s) {
  SettingsInput in;
  in.values.inputFolderChoice = s.inputFolderChoice;
  in.values.outputFolderChoice = s.outputFolderChoice;
  in.values.showTooltips = s.showTooltips;
  in.values.showHistogram = s.showHistogram;
  in.values.convertToSrgb = s.convertToSrgb;
  in.values.language = s.language;
  in.values.presetUnit = s.presetUnit;
  in.values.chosenInputFolder = s.chosenInputFolder;
  in.values.outputSubfolder = s.outputSubfolder;
  in.values.chosenOutputFolder = s.chosenOutputFolder;
  in.sizePresets = s.presets.Sizes();
  in.resolutionPresets = s.presets.Resolutions();
  return in;
}

void ApplySettingsResult(const SettingsResult &result, settings::Settings *s) {
  if (!result.accepted)
    return;
  const SettingsValues &v = result.values;
  s->inputFolderChoice = v.inputFolderChoice;
  s->outputFolderChoice = v.outputFolderChoice;
  s->showTooltips = v.showTooltips;
  s->showHistogram = v.showHistogram;
  s->convertToSrgb = v.convertToSrgb;
  s->language = v.language;
  s->presetUnit = v.presetUnit;
  s->chosenInputFolder = v.chosenInputFolder;
  s->outputSubfolder = v.outputSubfolder;
  s->chosenOutputFolder = v.chosenOutputFolder;
  s->presets.Replace(result.sizePresets, result.resolutionPresets);
  // The old entry numbers counted rows of the replaced tables and could now point at another
  // preset or past the end.
  s->sizeEntry = 0;
  s->resolutionEntry = 0;
}

SettingsApplyPlan PlanSettingsApply(const SettingsResult &result, int sizeSelectionBefore,
                                    bool imageLoaded, const QString &lastInputFolder) {
  SettingsApplyPlan plan;
  // "确定" rebuilds both lists, which returns both selections to "自动".
  plan.sizeSelection = result.accepted ? 0 : sizeSelectionBefore;
  // Accepting with entry 3 selected gives 0, a change, so a loaded image is refitted. Accepting
  // with entry 0, or cancelling, leaves the selection alone, and the image is recomposed instead.
  const bool changed = plan.sizeSelection != sizeSelectionBefore;
  plan.refit = imageLoaded && changed;
  plan.recompose = imageLoaded && !changed;
  // After a cancel these equal the dialog's input, so the folder, status line and tooltips below
  // follow from the unchanged values.
  const SettingsValues &v = result.values;
  plan.remakeSpecificStart = v.inputFolderChoice == 1;
  plan.outputFolder = workflow::DeriveOutputFolder(v.outputFolderChoice, v.outputSubfolder,
                                                   v.chosenOutputFolder, lastInputFolder);
  plan.statusLine2 = OutputFolderText(plan.outputFolder);
  plan.tipsOn = v.showTooltips != 0;
  return plan;
}

} // namespace quorvix::ui
