#pragma once
// The main window's settings that the settings dialog edits, as a plain value. The dialog
// works on copies of these; the main window owns the originals.

#include <QString>

namespace quorvix::ui {

struct SettingsValues {
  int inradio = 0;  // 0: folder chooser starts at inlast, 1: at inspec
  int outradio = 0; // 0: sub-folder outrel of the input folder, 1: outspec
  int tips = 1;     // tooltips on (non-zero) or off
  int histo = 1;    // histogram and curves on (non-zero) or off
  int unitsel = 0;  // unit last shown in the preset editor (index = preset kind)
  QString inspec;
  QString outrel;
  QString outspec;

  bool operator==(const SettingsValues &) const = default;
};

} // namespace quorvix::ui
