#pragma once
// The settings dialog "调整": three pages in a tab control (folders, the preset editor, other
// options) working on copies of the main window's values and preset tables.
//
// The main window runs it through RunTuningDialog and then applies the result itself; see
// TuningApply.h for exactly what it must do. User-interface thread only.

#include "settings/PresetRecords.h"
#include "ui/TuningValues.h"

#include <QDialog>
#include <vector>

class QTabWidget;

namespace quorvix::ui {

class TuningFolderMan;
class TuningOther;
class TuningPage;
class TuningSizeRes;

// What the dialog opens with: copies of the main window's values and of the records behind
// its two preset lists (entry n of a list is record n - 1; "自动" has none).
struct TuningInput {
  TuningValues values;
  std::vector<settings::SizePreset> sizePresets;
  std::vector<settings::ResolutionPreset> resolutionPresets;
};

// What the dialog hands back. After "取消 " (or Esc, or the close box) accepted is false and
// everything else equals the input. After "确定" accepted is true, values hold the pages'
// write-backs and the two tables are the editor's complete new tables, which replace the old
// ones even when no preset was touched.
struct TuningResult {
  bool accepted = false;
  TuningValues values;
  std::vector<settings::SizePreset> sizePresets;
  std::vector<settings::ResolutionPreset> resolutionPresets;
};

class TuningDlg : public QDialog {
  Q_OBJECT
public:
  explicit TuningDlg(const TuningInput &in, QWidget *parent = nullptr);
  ~TuningDlg() override;

  // Valid once the dialog has closed.
  const TuningResult &Result() const { return result_; }

  // The pages while the dialog is open; null once it has closed (they are destroyed then).
  QTabWidget *Tabs() const { return tabs_; }
  TuningFolderMan *FolderPage() const { return folders_; }
  TuningSizeRes *PresetPage() const { return presets_; }
  TuningOther *OtherPage() const { return other_; }

  void done(int result) override;

private:
  void ClosePages(bool apply);

  TuningResult result_;
  QTabWidget *tabs_;
  TuningFolderMan *folders_;
  TuningSizeRes *presets_;
  TuningOther *other_;
};

// Runs the dialog modally over `parent` and fills *out (see TuningResult). Returns
// out->accepted. The caller sets its pointer to the arrow before and applies the result
// afterwards, after Cancel too (TuningApply.h).
bool RunTuningDialog(QWidget *parent, const TuningInput &in, TuningResult *out);

} // namespace quorvix::ui
