#pragma once
// The main window's editing controls wired to the edit session: the five color bars and their
// keypad steps, the correction toggle, the color policy and its store button, the quarter-turn
// buttons and keys, "保持旋转", the two preset lists and the size list's digit keys, and the
// frame keys. A change goes to the session (the choices into its Selections, each preset
// resolved from its table once, when chosen); the controls then show the session's state and
// the preview is redrawn.
//
// Owned by the main window; user-interface thread only.

#include "editing/EditSession.h"
#include "ui/MainLayout.h"

class QObject;

namespace quorvix::settings {
struct Settings;
}
namespace quorvix::workflow {
struct ImageSlot;
}

namespace quorvix::ui {

class PreviewPresenter;
struct Command;

// How an image was framed when it was saved, to start it with again: the list entries (-1:
// the list as it is), the layout as EditSession::PortableLayout keeps it, the colors.
struct KeptEdits {
  int sizeEntry = -1;
  int resolutionEntry = -1;
  framing::CropLayout layout;
  color::ColorSettings color;
};

// The lists' entries, "保持旋转" and the policy buttons as `selections` has them, without
// announcing the change.
void ShowSelections(const MainControls &controls, const editing::Selections &selections);

class EditControls {
public:
  // The size presets are read from `settings` when they are needed.
  EditControls(const MainControls &controls, editing::EditSession &session,
               PreviewPresenter &presenter, const settings::Settings &settings);

  // The bars, the policy buttons, "保持旋转" and the two lists, with `context` owning the
  // connections.
  void Connect(QObject *context);
  // The controls take input only while an image is loaded.
  void SetEnabled(bool editing);
  // Runs a command of the table that edits (a color step, the toggle, a quarter turn, a frame
  // key, a size preset); false for any other.
  bool Run(const Command &command);

  // A whole set of choices from outside (a restore): the session takes it and the controls
  // show it; the current frame stays until Refit or the next image.
  void SetSelections(const editing::Selections &selections);
  // The lists were rebuilt on "自动" (the settings dialog replaced the tables): both choices
  // follow them; the frame is refitted by Refit when the caller says so.
  void PresetsReplaced();
  // `slot` is the new current image; with `kept`, it starts as it was saved (a frame that no
  // longer fits starts over, the colors are kept all the same).
  void NewImage(const workflow::ImageSlot &slot, const KeptEdits *kept = nullptr);
  // The current image, shown so far from a quick preview of the same size, has its full
  // picture now: the preview is redrawn from it (frame, turn and colors as they are) and its
  // color profile applies.
  void FullPictureIn(const workflow::ImageSlot &slot);
  // Save/Next kept the last image: it starts over as a new one.
  void StartOver();
  // The size choice changed under the current image (the settings dialog).
  void Refit();

private:
  // The bars and the quarter-turn buttons follow the session; each only where it may have
  // changed, since new button pictures repaint the buttons.
  void ShowColors();
  void ShowQuarterTurn();
  void ShowSession();
  void OnColorScroll();
  void StepColor(color::ColorControl control, int direction);
  void ToggleCorrection();
  void StoreColors();
  void SetQuarterTurn(framing::QuarterTurn r);
  void OnSizeListChanged(int entry);
  void OnResolutionListChanged(int entry);
  void SelectSizePreset(int n);

  const MainControls &c_;
  editing::EditSession &session_;
  PreviewPresenter &presenter_;
  const settings::Settings &settings_;
};

} // namespace quorvix::ui
