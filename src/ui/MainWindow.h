#pragma once
// The main window: a modal dialog that wires the controls to the edit session below it, the
// slots of the folder's images, the red-eye pointer and Save/Next beside it, and keeps the
// in-memory settings for the run. Every menu item, key and button runs one command of one
// table; UpdateActions derives every enabled state from the session and the export.
// UI thread only.

#include "editing/EditSession.h"
#include "settings/Settings.h"
#include "ui/MainLayout.h"
#include "ui/WindowSizing.h"
#include "workflow/export/ExportResolution.h"

#include <QDialog>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <memory>

class QTimer;

namespace quorvix::workflow {
class SlotDecoder;
}

namespace quorvix::ui {

class AcceleratorFilter;
class ClientArea;
class EditControls;
class HelpWindow;
class ImageSequence;
struct MadeCurrent;
class PreviewPresenter;
class PreviewWidget;
class PreviewPointer;
class RedEyeBrush;
class SaveJournal;
class SaveNext;

class MainWindow : public QDialog {
  Q_OBJECT
public:
  // `settingsFile` empty: the user's settings store; otherwise an INI file (tests).
  // `journalFolder` empty: the folders' journals are kept in the user's state folder, or beside
  // `settingsFile` when one is given.
  // `slotBudget`: the bytes the decoded images may take; 0, a share of the memory (tests give
  // less, to stage one image only). `slotDecoder` (not owned; tests): the codecs the slots
  // decode with instead of the real ones.
  explicit MainWindow(QWidget *parent = nullptr, const QString &settingsFile = {},
                      const QString &journalFolder = {}, uint64_t slotBudget = 0,
                      workflow::SlotDecoder *slotDecoder = nullptr);
  ~MainWindow() override;

  // Every menu item, key and button ends here.
  void OnCommand(int command);

  // Makes `path` the input folder and lists it: title, working directory, output folder,
  // preparation; once the preparation dialog has ended, the first image. A folder that cannot
  // be entered and listed is reported by name and changes nothing.
  void OpenFolder(const QString &path, const QString &displayName);
  // Item i of the strip became current.
  void SelectImage(int i);
  // The exit routine: refused while an export runs; otherwise releases the images, writes
  // the settings and ends the dialog.
  void OnExit();
  // Handles a drop of these local paths as if dropped on the window.
  void DropPaths(const QStringList &localPaths);
  void ApplyTooltips(bool on);
  // Runs the timer's steps once (the timer does this every 40 ms).
  void OnTimer();

  // Read-only views for the program's own checks and tests.
  const MainControls &controls() const { return c_; }
  const QStringList &infoLines() const;
  const QString &outputFolder() const { return outputFolder_; }
  const settings::Settings &settings() const { return settings_; }
  ClientArea *clientArea() const { return client_; }
  PreviewWidget *preview() const { return preview_; }
  HelpWindow *helpWindow() const { return help_; }
  const editing::EditSession &session() const { return session_; }
  const RedEyeBrush &redEye() const;
  int currentIndex() const;
  bool exportRunning() const;
  bool stagingBusy() const; // the next image is still being decoded ahead
  // The current image is shown from a quick preview until its full picture is in.
  bool awaitingFullPicture() const { return awaitingFull_; }
  const color::ColorSettings &currentColor() const { return session_.color().current; }
  const framing::CropFrame &cropFrame() const { return session_.frame(); }
  const imaging::Image &histogramPanel() const { return session_.histogramPanel(); }
  // What the information line last said about the written file's resolution.
  const workflow::ExportResolution &resolution() const { return resolution_; }
  // Tests replace Save/Next's folder creation and hold its worker through it.
  SaveNext &saveNext() { return *saveNext_; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void reject() override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void ConnectControls();
  void LoadAndApplySettings();
  void Relayout();
  void ReleaseFolderImages();
  // The current image's full picture has come in (or failed) since it was shown.
  void FullPictureIn();
  // Shows the outcome of making an image current (`asked` the item asked for, -1 none): its
  // information line, edits and staging, then one box naming the files passed over.
  void ShowMade(const MadeCurrent &made, int asked);
  // Status line 2 when no decode speaks: the file being saved, or the output folder.
  void RestoreStatusLine();
  void ShowInfoLine();
  void UpdateActions();
  void OnChooseFolder();
  void OnSettings();
  void ShowHelp(const QString &topic);
  void OnAbout();
  void NextImage();
  void SaveAndNext();

  ClientArea *client_ = nullptr;
  PreviewWidget *preview_ = nullptr;
  MainControls c_;
  AcceleratorFilter *accelerators_ = nullptr;
  HelpWindow *help_ = nullptr;
  QTimer *timer_ = nullptr;

  QString settingsFile_;
  settings::Settings settings_;
  QString lastFolderLocation_;
  QString specificFolderLocation_;
  QString outputFolder_;

  editing::EditSession session_;
  std::unique_ptr<ImageSequence> images_;
  std::unique_ptr<PreviewPointer> pointer_;
  std::unique_ptr<SaveNext> saveNext_;
  std::unique_ptr<SaveJournal> journal_;

  std::unique_ptr<PreviewPresenter> presenter_;
  std::unique_ptr<EditControls> editControls_;

  SizeSettler sizeSettler_;
  bool firstSizeChange_ = true;
  bool frameAdjusted_ = false;
  workflow::ExportResolution resolution_;
  // The current image is shown from a quick preview and its full picture is awaited; Save/Next
  // pressed meanwhile runs once it is in.
  bool awaitingFull_ = false;
  bool saveWhenFull_ = false;
};

} // namespace quorvix::ui
