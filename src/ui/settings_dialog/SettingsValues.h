#pragma once
// The main window's settings that the settings dialog edits, as a plain value. The dialog
// works on copies of these; the main window owns the originals.

#include <QString>

namespace quorvix::ui {

struct SettingsValues {
  // 0: the folder chooser starts at lastInputFolder, 1: at chosenInputFolder.
  int inputFolderChoice = 0;
  // 0: the sub-folder outputSubfolder of the input folder, 1: chosenOutputFolder.
  int outputFolderChoice = 0;
  int showTooltips = 1;  // tooltips on (non-zero) or off
  int showHistogram = 1; // histogram and curves on (non-zero) or off
  int convertToSrgb = 0; // the export converts to sRGB (non-zero) or keeps the file's profile
  int language = 0;      // settings::kLanguageAuto, ...Chinese or ...English
  int presetUnit = 0;    // unit last shown in the preset editor (index = preset kind)
  QString chosenInputFolder;
  QString outputSubfolder;
  QString chosenOutputFolder;

  bool operator==(const SettingsValues &) const = default;
};

} // namespace quorvix::ui
