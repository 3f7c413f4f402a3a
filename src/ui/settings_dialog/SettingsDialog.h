#pragma once
// The settings dialog "调整": three pages in a tab control (folders, the preset editor, other
// options) working on copies of the main window's values and preset tables.
//
// The main window runs it through RunSettingsDialog and then applies the result itself; see
// SettingsApply.h for exactly what it must do. User-interface thread only.

#include "settings/PresetRecords.h"
#include "ui/settings_dialog/SettingsValues.h"

#include <QDialog>
#include <vector>

class QTabWidget;

namespace quorvix::ui {

class FoldersPage;
class OptionsPage;
class SettingsPage;
class PresetsPage;

// What the dialog opens with: copies of the main window's values and of the records behind
// its two preset lists (entry n of a list is record n - 1; "自动" has none).
struct SettingsInput {
  SettingsValues values;
  std::vector<settings::SizePreset> sizePresets;
  std::vector<settings::ResolutionPreset> resolutionPresets;
};

// What the dialog hands back. After "取消 " (or Esc, or the close box) accepted is false and
// everything else equals the input. After "确定" accepted is true, values hold the pages'
// write-backs and the two tables are the editor's complete new tables, which replace the old
// ones even when no preset was touched.
struct SettingsResult {
  bool accepted = false;
  SettingsValues values;
  std::vector<settings::SizePreset> sizePresets;
  std::vector<settings::ResolutionPreset> resolutionPresets;
};

class SettingsDialog : public QDialog {
  Q_OBJECT
public:
  explicit SettingsDialog(const SettingsInput &in, QWidget *parent = nullptr);
  ~SettingsDialog() override;

  // Valid once the dialog has closed.
  const SettingsResult &settingsResult() const { return result_; }

  // The pages while the dialog is open; null once it has closed (they are destroyed then).
  QTabWidget *tabs() const { return tabs_; }
  FoldersPage *foldersPage() const { return folders_; }
  PresetsPage *presetsPage() const { return presets_; }
  OptionsPage *optionsPage() const { return other_; }

  void done(int result) override;

private:
  void ClosePages(bool apply);

  SettingsResult result_;
  QTabWidget *tabs_;
  FoldersPage *folders_;
  PresetsPage *presets_;
  OptionsPage *other_;
};

// Runs the dialog modally over `parent` and fills *out (see SettingsResult). Returns
// out->accepted. The caller sets its pointer to the arrow before and applies the result
// afterwards, after Cancel too (SettingsApply.h).
bool RunSettingsDialog(QWidget *parent, const SettingsInput &in, SettingsResult *out);

} // namespace quorvix::ui
