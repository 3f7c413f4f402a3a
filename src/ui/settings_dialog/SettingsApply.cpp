#include "ui/settings_dialog/SettingsApply.h"

#include "workflow/OutputFolder.h"

namespace quorvix::ui {

SettingsInput MakeSettingsInput(const settings::Settings &s) {
  SettingsInput in;
  in.values.inradio = s.inradio;
  in.values.outradio = s.outradio;
  in.values.tips = s.tips;
  in.values.histo = s.histo;
  in.values.unitsel = s.unitsel;
  in.values.inspec = s.inspec;
  in.values.outrel = s.outrel;
  in.values.outspec = s.outspec;
  in.sizePresets = s.presets.Sizes();
  in.resolutionPresets = s.presets.Resolutions();
  return in;
}

void ApplySettingsResult(const SettingsResult &result, settings::Settings *s) {
  if (!result.accepted)
    return;
  const SettingsValues &v = result.values;
  s->inradio = v.inradio;
  s->outradio = v.outradio;
  s->tips = v.tips;
  s->histo = v.histo;
  s->unitsel = v.unitsel;
  s->inspec = v.inspec;
  s->outrel = v.outrel;
  s->outspec = v.outspec;
  s->presets.Replace(result.sizePresets, result.resolutionPresets);
  s->sarsel = 0;
  s->ressel = 0;
}

SettingsApplyPlan PlanSettingsApply(const SettingsResult &result, int sizeSelectionBefore,
                                    bool imageLoaded, const QString &inlast) {
  SettingsApplyPlan plan;
  // "确定" rebuilds both lists, which returns both selections to "自动".
  plan.sizeSelection = result.accepted ? 0 : sizeSelectionBefore;
  const bool changed = plan.sizeSelection != sizeSelectionBefore;
  plan.refit = imageLoaded && changed;
  plan.recompose = imageLoaded && !changed;
  const SettingsValues &v = result.values;
  plan.remakeSpecificStart = v.inradio == 1;
  plan.outputFolder = workflow::DeriveOutputFolder(v.outradio, v.outrel, v.outspec, inlast);
  plan.statusLine2 = workflow::ShowOutputFolderText(plan.outputFolder);
  plan.tipsOn = v.tips != 0;
  return plan;
}

} // namespace quorvix::ui
