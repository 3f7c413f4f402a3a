/*
 * Carries the remembered settings into the main window at start and back out at exit. ShowSettings
 * fills the lists, hands the choices to the edit session and then sets list selections and color
 * bars from what the session holds; ReadBackSettings likewise asks the session and not the
 * widgets. PlaceWindow and ReadBackWindowState do the same for the window itself, leaving the size
 * rules to WindowSizing. The preset tables are read here but not written back.
 */
#include "ui/WindowSettings.h"

#include "editing/EditSession.h"
#include "ui/ColorControls.h"
#include "ui/EditControls.h"
#include "ui/Icons.h"
#include "ui/Texts.h"
#include "ui/WindowSizing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

namespace quorvix::ui {

std::unique_ptr<settings::SettingsStore> OpenStore(const QString &file) {
  return file.isEmpty() ? std::make_unique<settings::SettingsStore>()
                        : std::make_unique<settings::SettingsStore>(file);
}

void FillPresetLists(const MainControls &c, const settings::PresetTables &presets, int sizeEntry,
                     int resolutionEntry) {
  // Clearing and refilling a combo box moves its current index, so both lists stay blocked until
  // the function returns; otherwise their receivers would be told of passing selections.
  const QSignalBlocker blockSize(c.sizeList), blockRes(c.resolutionList);
  c.sizeList->clear();
  c.sizeList->addItems(PresetListTexts(presets.SizeNames()));
  c.sizeList->setCurrentIndex(sizeEntry);
  c.resolutionList->clear();
  c.resolutionList->addItems(PresetListTexts(presets.ResolutionNames()));
  c.resolutionList->setCurrentIndex(resolutionEntry);
}

editing::Selections RememberedSelections(const settings::Settings &s) {
  return {.sizeEntry = s.sizeEntry,
          .size = s.presets.EffectiveSize(s.sizeEntry),
          .resolutionEntry = s.resolutionEntry,
          .resolution = s.presets.EffectiveResolution(s.resolutionEntry),
          .holdQuarterTurn = s.holdRotation,
          .colorPolicy = s.colorPolicy};
}

void ShowSettings(const settings::Settings &s, const MainControls &c,
                  editing::EditSession &session) {
  FillPresetLists(c, s.presets, s.sizeEntry, s.resolutionEntry);
  session.SetSelections(RememberedSelections(s));
  ShowSelections(c, session.selections());
  const framing::QuarterTurn turn = framing::QuarterTurnFromStored(s.quarterTurns);
  session.SetStartQuarterTurn(turn);
  ShowQuarterTurnIcons(c.rotate, turn);
  const color::ColorPolicy policy = s.colorPolicy;
  // Must come before MoveBars, which is given the colors the session holds after this call.
  session.RestoreColors(policy, s.currentColor, s.storedColor);
  // Under "store" the bars show the stored values; the first image takes them over.
  MoveBars(c.colorBars,
           policy == color::ColorPolicy::Store ? session.color().stored : session.color().current);
}

void ReadBackSettings(settings::Settings &s, const editing::EditSession &session) {
  const editing::Selections &chosen = session.selections();
  s.sizeEntry = chosen.sizeEntry;
  s.resolutionEntry = chosen.resolutionEntry;
  s.holdRotation = chosen.holdQuarterTurn;
  s.colorPolicy = chosen.colorPolicy;
  s.quarterTurns = framing::StoredNumber(session.frame().layout.rot);
  s.currentColor = session.color().current;
  s.storedColor = session.color().stored;
}

void PlaceWindow(QWidget *window, const settings::Settings &s) {
  const bool maximized = s.windowState == settings::WindowState::Maximized;
  const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // Without a screen the size is QSize(), which is -1 x -1; PlacementFromStore then falls back to
  // the minimum, 720 x 600.
  const QSize available = screen ? screen->availableGeometry().size() : QSize();
  // A width of 0 is the sign for maximised, so a saved Maximized state is turned into it here,
  // whatever width was stored with it.
  const Placement p = PlacementFromStore(maximized ? 0 : s.windowWidth, s.windowHeight, available);
  window->move(0, 0);
  window->resize(p.size);
  if (p.maximized)
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void ReadBackWindowState(settings::Settings &s, const QWidget *window) {
  // A minimised window can still carry the maximised flag, so minimised is tested first, here and
  // in SizeToStore; both then agree, and the next start opens at 720 x 600, not maximised.
  const bool minimized = window->isMinimized(), maximized = window->isMaximized();
  s.windowState = minimized   ? settings::WindowState::Minimized
                  : maximized ? settings::WindowState::Maximized
                              : settings::WindowState::Normal;
  const QSize stored = SizeToStore(minimized, maximized, window->frameGeometry().size());
  s.windowWidth = stored.width();
  s.windowHeight = stored.height();
}

} // namespace quorvix::ui
