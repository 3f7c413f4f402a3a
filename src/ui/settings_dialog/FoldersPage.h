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
  const QString &inputBrowseStart() const { return inputBrowseStart_; }
  const QString &outputBrowseStart() const { return outputBrowseStart_; }

private:
  void OnInputRadio();
  void OnOutputRadio();
  void OnBrowse(bool input);
  void OnRelativeChanged(const QString &text);

  SettingsValues *out_;
  BrowseFn browse_;
  QString inputBrowseStart_;
  QString outputBrowseStart_;
  // Where the folder chooser starts: the folder chosen last, or a specific one (its path and
  // browse button).
  QRadioButton *inputLastRadio_;
  QRadioButton *inputSpecificRadio_;
  QLineEdit *inputFolderEdit_;
  QPushButton *inputBrowse_;
  // Where exports go: a folder of this name inside the input folder, or a specific one.
  QRadioButton *outputRelativeRadio_;
  QLineEdit *outputSubfolderEdit_;
  QRadioButton *outputSpecificRadio_;
  QLineEdit *outputFolderEdit_;
  QPushButton *outputBrowse_;
};

} // namespace quorvix::ui
