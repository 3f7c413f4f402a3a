#pragma once
// Second page of the settings dialog: the editor of the size/aspect-ratio and resolution
// presets. It edits its own copies of the records; WriteBack hands complete new tables to the
// dialog's result. Owned by SettingsDialog; user-interface thread.

#include "settings/PresetRecords.h"
#include "ui/settings_dialog/PresetListEditor.h"
#include "ui/settings_dialog/SettingsPage.h"

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvix::ui {

class PresetsPage : public SettingsPage {
  Q_OBJECT
public:
  // Lists copies of `sizes` and `resolutions` (the records behind the main window's list
  // entries after "自动") and selects unit `presetUnit`. WriteBack replaces *outSizes and
  // *outResolutions with the lists' records in list order and sets *outUnitsel.
  PresetsPage(const std::vector<settings::SizePreset> &sizes,
              const std::vector<settings::ResolutionPreset> &resolutions, int presetUnit,
              std::vector<settings::SizePreset> *outSizes,
              std::vector<settings::ResolutionPreset> *outResolutions, int *outUnitsel,
              QWidget *parent = nullptr);

  void WriteBack() override;

  // The button rules; each runs after the events and actions of its group.
  void UpdateSizeButtons();
  void UpdateResolutionButtons();

  // The page's copies, in list order.
  const std::vector<settings::SizePreset> &sizeRecords() const { return sizes_->records(); }
  const std::vector<settings::ResolutionPreset> &resolutionRecords() const {
    return res_->records();
  }

private:
  // One exchange each way over the four fields, in the order resolution, name, width,
  // height. Reading stops at the first field that does not read, after a prompt.
  bool ReadFields();
  void ShowFields();

  void OnSizeSelected();
  void OnResolutionSelected();

  std::vector<settings::SizePreset> *outSizes_;
  std::vector<settings::ResolutionPreset> *outRes_;
  int *outUnitsel_;
  std::unique_ptr<PresetListEditor<settings::SizePreset>> sizes_;
  std::unique_ptr<PresetListEditor<settings::ResolutionPreset>> res_;

  // Field values as last read (or set by a selection).
  int resolution_ = 0;
  QString name_;
  float width_ = 0;
  float height_ = 0;
  float long_ = 0;
  float short_ = 0;
  bool quiet_ = false; // set while the page itself changes fields, lists and the unit

  QLineEdit *widthEdit_;
  QLineEdit *heightEdit_;
  QLineEdit *nameEdit_;
  QComboBox *unit_;
  QListWidget *sizeList_;
  QLineEdit *resEdit_;
  QListWidget *resList_;
};

} // namespace quorvix::ui
