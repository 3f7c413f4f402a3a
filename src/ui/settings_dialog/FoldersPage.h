#pragma once
// First page of the settings dialog: where the folder chooser starts and where exports go.
// Owned by SettingsDialog; user-interface thread.

#include "ui/settings_dialog/SettingsPage.h"
#include "ui/settings_dialog/SettingsValues.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvix::ui {

class FoldersPage : public SettingsPage {
  Q_OBJECT
public:
  // Opens a folder browser; returns the chosen folder's path or an empty string on cancel.
  // Tests replace it.
  using BrowseFn =
      std::function<QString(QWidget *parent, const QString &title, const QString &start)>;

  // Shows `in`; WriteBack stores into `out` (inradio, outradio, inspec, outrel, outspec).
  FoldersPage(const SettingsValues &in, SettingsValues *out, QWidget *parent = nullptr);

  void SetBrowse(BrowseFn browse) { browse_ = std::move(browse); }
  void WriteBack() override;

  // The browse buttons' starting folders, as the next browse will preselect them.
  const QString &inputBrowseStart() const { return inStart_; }
  const QString &outputBrowseStart() const { return outStart_; }

private:
  void OnInputRadio();
  void OnOutputRadio();
  void OnBrowse(bool input);
  void OnRelativeChanged(const QString &text);

  SettingsValues *out_;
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
