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

  // Shows `in`; WriteBack stores into `out` (the two folder choices and the three folders).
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
  QRadioButton *inLast_;
  QRadioButton *inSpec_;
  QLineEdit *inSpecEdit_;
  QPushButton *inBrowse_;
  QRadioButton *outRel_;
  QLineEdit *outRelEdit_;
  QRadioButton *outSpec_;
  QLineEdit *outSpecEdit_;
  QPushButton *outBrowse_;
};

} // namespace quorvix::ui
