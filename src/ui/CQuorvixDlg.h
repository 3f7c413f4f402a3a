#pragma once
// The main window: a modal dialog that owns all editing state for its lifetime (the
// sequence, the slots, the colour settings, the presets and the in-memory settings). Its
// handlers are thin: each calls the module function for the job and refreshes the controls.
// UI thread only.

#include "color/ColorPolicy.h"
#include "color/ColorSettings.h"
#include "color/PreviewComposition.h"
#include "color/ToneCurves.h"
#include "framing/CropFrame.h"
#include "imaging/Image.h"
#include "settings/Settings.h"
#include "ui/MainLayout.h"

#include <QDialog>
#include <QRect>
#include <QStringList>

#include <memory>

class QMouseEvent;
class QTimer;
class QWheelEvent;

namespace quorvix::workflow {
class ExportRun;
class JpegSlotDecoder;
class SlotSet;
} // namespace quorvix::workflow

namespace quorvix::ui {

class AcceleratorFilter;
class ClientArea;
class HelpWindow;
class PreviewWidget;
struct EditingState;
struct PointerInput;

class CQuorvixDlg : public QDialog {
  Q_OBJECT
public:
  // `settingsFile` empty: the user's settings store; otherwise an INI file (tests).
  explicit CQuorvixDlg(QWidget *parent = nullptr, const QString &settingsFile = {});
  ~CQuorvixDlg() override;

  // Every menu item, key and button ends here.
  void OnCommand(int command);

  // Makes `path` the input folder and lists it (title, working directory, output folder,
  // preparation, then the first image).
  void OpenFolder(const QString &path, const QString &displayName);
  // Item i of the strip became current.
  void SelectImage(int i);
  // The item after the current one.
  void NextImage();
  void EnableEditing(bool editing, bool saving);
  // The exit routine: refused while an export runs; otherwise releases the images, writes
  // the settings and ends the dialog.
  void OnExit();
  // Handles a drop of these local paths as if dropped on the window.
  void DropPaths(const QStringList &localPaths);
  void ApplyTooltips(bool on);

  // Read-only views for the program's own checks and tests.
  const MainControls &controls() const { return c_; }
  const QStringList &infoLines() const { return infoLines_; }
  const QString &outputFolder() const { return outputFolder_; }
  const settings::Settings &settings() const { return settings_; }
  ClientArea *clientArea() const { return client_; }
  PreviewWidget *preview() const { return preview_; }
  HelpWindow *helpWindow() const { return help_; }
  int currentIndex() const;
  bool exportRunning() const;
  bool stagingBusy() const; // the next image is still being decoded ahead
  const color::ColorSettings &currentColor() const { return colorState_.current; }
  const framing::CropFrame &cropFrame() const { return frame_; }
  const EditingState &editing() const { return *editing_; }
  const imaging::Image &histogramPanel() const { return histogram_; }
  // Runs the timer's steps once (the timer does this every 40 ms).
  void OnTimer();

protected:
  void closeEvent(QCloseEvent *event) override;
  void reject() override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void CreateMenu();
  void ConnectControls();
  void LoadAndApplySettings();
  void CollectSettings();
  void PlaceWindow();
  void Relayout();
  void ReleaseFolderImages();
  void ShowOutputFolder();
  // The redraw chain: place the preview under the frame (unless only colours changed),
  // compose, update the histogram panel, show.
  void ComposeAndShow(bool place = true);
  void FitCurrentImage();
  void ShowColorBars();
  bool HistogramOn() const;
  bool PollExport();

  // Commands.
  void OnChooseFolder();
  void OnSettings();
  void ShowHelp(const QString &topic);
  void OnAbout();
  void OnUndoExplanation();
  void SelectSizePreset(int n);
  // Editing: each calls the framing or colour function for the job, then redraws.
  void OnSizePresetChanged(int entry);
  void OnColorScroll();
  void StepColorControl(int bar, int direction);
  void ToggleCorrection();
  void StoreColorSettings();
  void SetQuarterTurn(int r);
  void OnFrameKey(int command);
  void SaveAndNext();
  // Pointer input over the preview and the red-eye tool.
  void OnMouse(QMouseEvent *event);
  void OnWheel(QWheelEvent *event);
  void OnPointer(const PointerInput &in);
  void RedEyePointer(const PointerInput &in);
  void RedEyeTimerStep();
  void DrawLoupe();
  void DiscardRedEyeLayer();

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
  QStringList infoLines_;

  color::ColorState colorState_;
  color::ToneTables toneTables_ = color::IdentityToneTables();
  framing::CropFrame frame_;

  std::unique_ptr<workflow::JpegSlotDecoder> decoder_;
  std::unique_ptr<workflow::SlotSet> slots_;
  std::unique_ptr<workflow::ExportRun> export_; // the running export, if any
  imaging::Image placed_;                       // the placed-image buffer, preview-area size
  imaging::Image composed_;                     // the composed preview, preview-area size
  imaging::Image histogram_;                    // the 109 x 109 histogram panel
  color::Histograms histograms_;

  // Timer state.
  bool blitPending_ = false;
  bool blitArmed_ = false;
  bool relayoutPending_ = false;
  QRect previousClientRect_{101, 101, 1, 1};
  bool firstSizeChange_ = true;
  bool frameAdjusted_ = false;
  bool preparing_ = false; // the preparation dialog runs: the strip's selections wait

  std::unique_ptr<EditingState> editing_;
};

} // namespace quorvix::ui
