#pragma once
// The remembered settings as plain values, and the two procedures that move them between the
// store and memory: LoadSettings once at start, SaveSettings once at exit. The user interface
// holds one Settings for the run, shows the values on its controls and reads them back before
// saving. User-interface thread only.

#include "color/ColorPolicy.h"
#include "color/ColorSettings.h"
#include "settings/PresetTables.h"
#include "settings/SettingsStore.h"

#include <QString>

#include <cstdint>

namespace quorvix::settings {

enum class WindowState { Normal, Minimized, Maximized };

inline constexpr int32_t kDefaultWindowWidth = 720;
// The stored language choices.
inline constexpr int32_t kLanguageAuto = 0;
inline constexpr int32_t kLanguageChinese = 1;
inline constexpr int32_t kLanguageEnglish = 2;
inline constexpr int32_t kDefaultWindowHeight = 600;

struct Settings {
  PresetTables presets;
  int32_t sizeEntry = 0;       // size list entry; 0 = "自动"
  int32_t resolutionEntry = 0; // resolution list entry; 0 = "自动"
  int32_t presetUnit = 0;      // preset editor's unit, 0...3
  int32_t quarterTurns = 0;    // quarter-turn state, 0...3
  bool holdRotation = true;    // the quarter-turn state carries over to the next image
  color::ColorPolicy colorPolicy = color::ColorPolicy::Hold;
  // The five color keys hold the current settings under Hold and the stored ones under Store;
  // under Reset neither is read or written.
  color::ColorSettings currentColor;
  color::ColorSettings storedColor;
  // 0: the chooser starts at lastInputFolder; otherwise at chosenInputFolder.
  int32_t inputFolderChoice = 0;
  // 0: output into the sub-folder outputSubfolder; otherwise into chosenOutputFolder.
  int32_t outputFolderChoice = 0;
  int32_t showTooltips = 1;
  int32_t showHistogram = 1;
  int32_t convertToSrgb = 0; // the export converts a file with a profile to sRGB (non-zero)
  // The interface's language: 0 follows the system's (kLanguageAuto), 1 Chinese, 2 English;
  // any other stored value reads as 0.
  int32_t language = kLanguageAuto;
  // Load: Maximized (at 720 x 600) when the stored width is 0, else Normal at the stored size.
  // Save: the state and outer size the window was left in.
  WindowState windowState = WindowState::Normal;
  int32_t windowWidth = kDefaultWindowWidth;
  int32_t windowHeight = kDefaultWindowHeight;
  QString lastInputFolder;
  QString chosenInputFolder;
  QString outputSubfolder;
  QString chosenOutputFolder;
};

// Reads every key once. Missing keys give their defaults. Values only an edit from outside
// can produce are brought into range so that every reader can trust them: list entries beyond
// their lists, a preset unit or quarter-turn state outside 0...3 read as 0; a color policy
// other than 0 and 1 reads as Store; a window size that is not positive reads as 720 x 600;
// the output sub-folder is cleaned as the settings dialog cleans what it writes
// (CleanRelativeFolderName); a folder longer than the platform takes (FitsPathLimit) reads as
// its default.
Settings LoadSettings(const SettingsStore &store);
// The language key alone, as LoadSettings reads it: the program needs it before its window.
int32_t LoadLanguageChoice(const SettingsStore &store);

// Writes every key once: the blocks of both tables, the selections and options, the color
// keys only under Hold (currentColor) and Store (storedColor), the window size (720 x 600 when
// minimised, 0 x 0 when maximised), the four folder strings. Then syncs the store.
void SaveSettings(SettingsStore &store, const Settings &settings);

} // namespace quorvix::settings
