#pragma once
// Third page of the settings dialog: the two display options. Owned by TuningDlg;
// user-interface thread.

#include "ui/TuningPage.h"
#include "ui/TuningValues.h"

class QCheckBox;

namespace quorvix::ui {

class TuningOther : public TuningPage {
  Q_OBJECT
public:
  // Shows `in`; WriteBack stores tips and histo (1 or 0) into `out`.
  TuningOther(const TuningValues &in, TuningValues *out, QWidget *parent = nullptr);
  void WriteBack() override;

private:
  TuningValues *out_;
  QCheckBox *histo_; // 1007
  QCheckBox *tips_;  // 1012
};

} // namespace quorvix::ui
