#pragma once
// Third page of the settings dialog: the two display options and the interface language. Owned by
// SettingsDialog; user-interface thread.

#include "ui/settings_dialog/SettingsPage.h"
#include "ui/settings_dialog/SettingsValues.h"

class QCheckBox;
class QComboBox;

namespace quorvix::ui {

class OptionsPage : public SettingsPage {
  Q_OBJECT
public:
  // Shows `in`; WriteBack stores tips and histo (1 or 0) and the language choice into `out`.
  OptionsPage(const SettingsValues &in, SettingsValues *out, QWidget *parent = nullptr);
  void WriteBack() override;

private:
  SettingsValues *out_;
  QCheckBox *histo_;
  QCheckBox *tips_;
  QCheckBox *toSrgb_;
  QComboBox *language_;
};

} // namespace quorvix::ui
