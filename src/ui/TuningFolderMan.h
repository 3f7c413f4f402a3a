#pragma once
// First page of the settings dialog: where the folder chooser starts and where exports go.
// Owned by TuningDlg; user-interface thread.

#include "ui/TuningPage.h"
#include "ui/TuningValues.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvix::ui {

class TuningFolderMan : public TuningPage {
  Q_OBJECT
public:
  // Opens a folder browser; returns the chosen folder's path or an empty string on cancel.
  // Tests replace it.
  using BrowseFn =
      std::function<QString(QWidget *parent, const QString &title, const QString &start)>;

  // Shows `in`; WriteBack stores into `out` (inradio, outradio, inspec, outrel, outspec).
  TuningFolderMan(const TuningValues &in, TuningValues *out, QWidget *parent = nullptr);

  void SetBrowse(BrowseFn browse) { browse_ = std::move(browse); }
  void WriteBack() override;

  // The browse buttons' starting folders, as the next browse will preselect them.
  const QString &InputBrowseStart() const { return inStart_; }
  const QString &OutputBrowseStart() const { return outStart_; }

private:
  void OnInputRadio();
  void OnOutputRadio();
  void OnBrowse(bool input);
  void OnRelativeChanged(const QString &text);

  TuningValues *out_;
  BrowseFn browse_;
  QString inStart_;
  QString outStart_;
  QRadioButton *inLast_;   // 1008
  QRadioButton *inSpec_;   // 1009
  QLineEdit *inSpecEdit_;  // 1001
  QPushButton *inBrowse_;  // 1006
  QRadioButton *outRel_;   // 1010
  QLineEdit *outRelEdit_;  // 1002
  QRadioButton *outSpec_;  // 1011
  QLineEdit *outSpecEdit_; // 1005
  QPushButton *outBrowse_; // 1007
};

} // namespace quorvix::ui
