#pragma once
// The remembered settings on the main window: shown on its controls and in the edit session
// once at start, read back from them once at exit, and the window placed as it was left.
// UI thread only; the widgets and the session belong to the window.

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/MainLayout.h"

#include <QString>

#include <memory>

class QWidget;

namespace quorvix::editing {
class EditSession;
struct Selections;
} // namespace quorvix::editing

namespace quorvix::ui {

// `file` empty: the user's settings store; otherwise an INI file (tests).
std::unique_ptr<settings::SettingsStore> OpenStore(const QString &file);

// Both lists rebuilt from the tables ("自动" first) with these entries selected, without
// announcing the change.
void FillPresetLists(const MainControls &c, const settings::PresetTables &presets, int sizeEntry,
                     int resolutionEntry);

// The choices the settings remember, each list entry resolved in its table.
editing::Selections RememberedSelections(const settings::Settings &s);

// The lists, the quarter turn, "保持旋转", the color policy and its colors: into the session
// and onto the controls; read back from the session.
void ShowSettings(const settings::Settings &s, const MainControls &c,
                  editing::EditSession &session);
void ReadBackSettings(settings::Settings &s, const editing::EditSession &session);

// At (0, 0) with the stored outer size, within the screen's available geometry; or maximised.
void PlaceWindow(QWidget *window, const settings::Settings &s);
void ReadBackWindowState(settings::Settings &s, const QWidget *window);

} // namespace quorvix::ui
