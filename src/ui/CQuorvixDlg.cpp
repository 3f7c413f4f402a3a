#include "ui/CQuorvixDlg.h"

#include "color/HistogramPanel.h"
#include "framing/PlacedImage.h"
#include "ui/Accelerators.h"
#include "ui/CAboutDlg.h"
#include "ui/ClientArea.h"
#include "ui/ColorControls.h"
#include "ui/CommandIds.h"
#include "ui/DialogFont.h"
#include "ui/EditingState.h"
#include "ui/FolderDrop.h"
#include "ui/HelpWindow.h"
#include "ui/Icons.h"
#include "ui/Messages.h"
#include "ui/PreviewWidget.h"
#include "ui/SaveNext.h"
#include "ui/ThumbDlg.h"
#include "ui/ThumbStrip.h"
#include "ui/Tooltips.h"
#include "ui/TuningApply.h"
#include "ui/TuningDlg.h"
#include "ui/WindowSizing.h"
#include "workflow/ExportRun.h"
#include "workflow/OutputFolder.h"
#include "workflow/SlotSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSizeGrip>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <clocale>

namespace quorvix::ui {

namespace {

settings::ColorValues ToValues(const color::ColorSettings &c) {
  return {c.dnst, c.cntr, c.rd, c.gr, c.bl};
}
color::ColorSettings ToColor(const settings::ColorValues &v) {
  return {v.dnst, v.cntr, v.rd, v.gr, v.bl};
}

std::unique_ptr<settings::SettingsStore> OpenStore(const QString &file) {
  return file.isEmpty() ? std::make_unique<settings::SettingsStore>()
                        : std::make_unique<settings::SettingsStore>(file);
}

int ScreenHeight() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 1024;
}

} // namespace

CQuorvixDlg::CQuorvixDlg(QWidget *parent, const QString &settingsFile)
    : QDialog(parent), settingsFile_(settingsFile) {
  // Dates in information lines follow the user's locale; numbers keep C's form.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  InitUiResources();
  setWindowTitle(kAppName);
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false); // the grip is one of our own controls
  setAcceptDrops(true);
  setFont(DialogFont());

  histogram_ =
      imaging::Image(color::kHistogramSide, color::kHistogramSide, imaging::PixelFormat::Rgb24);
  histogram_.view().fill(QColor(192, 192, 192));
  editing_ = std::make_unique<EditingState>();

  decoder_ = std::make_unique<workflow::JpegSlotDecoder>();
  workflow::SlotStatus status;
  status.loading = [this](const QString &text) {
    c_.status2->setText(text);
    c_.status2->repaint(); // the decode blocks this thread; show the word first
  };
  status.loaded = [this] { ShowOutputFolder(); };
  slots_ = std::make_unique<workflow::SlotSet>(
      *decoder_, ScreenHeight(), [this](int i) { return c_.strip->ItemName(i); }, status);

  accelerators_ = new AcceleratorFilter(
      this, [this](int command) { OnCommand(command); }, this);
  qApp->installEventFilter(accelerators_);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateMenu();
  layout->setMenuBar(findChild<QMenuBar *>());
  client_ = new ClientArea(this);
  layout->addWidget(client_, 1);
  preview_ = new PreviewWidget(client_);
  preview_->noImageCurrent = [this] { return slots_->currentIndex() < 0; };
  c_ = CreateMainControls(client_);
  client_->onPainted = [this] {
    if (!composed_.isNull())
      blitPending_ = true;
  };
  client_->SetHistogram(&histogram_, true, false);
  ConnectControls();

  setMinimumSize(kMinWindowWidth, kMinWindowHeight);
  LoadAndApplySettings();

  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &CQuorvixDlg::OnTimer);
  timer_->start();
  blitPending_ = false;
}

CQuorvixDlg::~CQuorvixDlg() {
  qApp->removeEventFilter(accelerators_);
  preview_->ShowPreview(nullptr);
}

void CQuorvixDlg::CreateMenu() {
  auto *bar = new QMenuBar(this);
  auto add = [this](QMenu *menu, const QString &text, int command) {
    QAction *action = menu->addAction(text); // text after the tab shows as the key
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  };
  QMenu *file = bar->addMenu(QStringLiteral(u"文件"));
  add(file, QStringLiteral(u"文件夹\tCtrl+F"), cmd::kChooseFolder);
  add(file, QStringLiteral(u"调整\tCtrl+T"), cmd::kSettings);
  file->addSeparator();
  add(file, QStringLiteral(u"退出"), cmd::kExit);
  QMenu *help = bar->addMenu(QStringLiteral(u"帮助"));
  add(help, QStringLiteral(u"目录\tF1"), cmd::kHelpContents);
  add(help, QStringLiteral(u"如何去取红眼"), cmd::kRedEyeHelp);
  help->addSeparator();
  add(help, QStringLiteral(u"关于"), cmd::kAbout);
}

void CQuorvixDlg::ConnectControls() {
  connect(c_.strip, &ThumbStrip::itemEntered, this, &CQuorvixDlg::SelectImage);
  connect(c_.next, &QPushButton::clicked, this, &CQuorvixDlg::NextImage);
  connect(c_.saveNext, &QPushButton::clicked, this, &CQuorvixDlg::SaveAndNext);
  connect(c_.toggleCorrection, &QPushButton::clicked, this, &CQuorvixDlg::ToggleCorrection);
  connect(c_.policyStore, &QPushButton::clicked, this, &CQuorvixDlg::StoreColorSettings);
  for (int r = 0; r < 4; ++r)
    connect(c_.rotate[r], &QPushButton::clicked, this, [this, r] { SetQuarterTurn(r); });
  for (QSlider *bar : c_.colorBars)
    connect(bar, &QSlider::valueChanged, this, &CQuorvixDlg::OnColorScroll);
  connect(c_.sizeList, &QComboBox::currentIndexChanged, this, &CQuorvixDlg::OnSizePresetChanged);
  // The resolution list's choice is read when an image is exported.
  connect(client_, &ClientArea::mousePressed, this, &CQuorvixDlg::OnMouse);
  connect(client_, &ClientArea::mouseMoved, this, &CQuorvixDlg::OnMouse);
  connect(client_, &ClientArea::mouseReleased, this, &CQuorvixDlg::OnMouse);
  connect(client_, &ClientArea::wheelTurned, this, &CQuorvixDlg::OnWheel);
}

// ---- settings ------------------------------------------------------------------------------

void CQuorvixDlg::LoadAndApplySettings() {
  const auto store = OpenStore(settingsFile_);
  settings_ = settings::LoadSettings(*store);
  const settings::Settings &s = settings_;

  const QSignalBlocker blockSize(c_.sizeList), blockRes(c_.resolutionList);
  c_.sizeList->clear();
  c_.sizeList->addItems(s.presets.SizeEntryTexts());
  c_.resolutionList->clear();
  c_.resolutionList->addItems(s.presets.ResolutionEntryTexts());
  c_.sizeList->setCurrentIndex(s.sarsel);
  c_.resolutionList->setCurrentIndex(s.ressel);

  frame_.rot = s.rot;
  ShowQuarterTurnIcons(c_.rotate, s.rot);
  lastFolderLocation_ = s.inlast;
  specificFolderLocation_ = s.inspec;
  c_.holdRotation->setChecked(s.holdRotation);

  switch (s.colorPolicy) {
  case settings::ColorPolicy::Reset:
    c_.policyReset->setChecked(true);
    break;
  case settings::ColorPolicy::Hold:
    c_.policyHold->setChecked(true);
    colorState_.current = ToColor(s.currentColor);
    ShowColorBars();
    color::ComputeToneTables(colorState_.current, toneTables_);
    break;
  case settings::ColorPolicy::Store:
    // The bars show the stored values; the first image copies them into the current ones.
    c_.policyStore->setChecked(true);
    colorState_.stored = ToColor(s.storedColor);
    colorState_.current = colorState_.stored;
    ShowColorBars();
    colorState_.current = {};
    break;
  }
  ApplyTooltips(s.tips != 0);
  client_->SetHistogram(&histogram_, s.histo != 0, false);
  PlaceWindow();
}

void CQuorvixDlg::PlaceWindow() {
  const bool maximized = settings_.windowState == settings::WindowState::Maximized;
  const Placement p = maximized ? PlacementFromStore(0, 0)
                                : PlacementFromStore(settings_.windowWidth, settings_.windowHeight);
  move(0, 0);
  resize(p.size);
  if (p.maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
}

void CQuorvixDlg::CollectSettings() {
  settings::Settings &s = settings_;
  s.sarsel = c_.sizeList->currentIndex();
  s.ressel = c_.resolutionList->currentIndex();
  s.holdRotation = c_.holdRotation->isChecked();
  if (c_.policyHold->isChecked())
    s.colorPolicy = settings::ColorPolicy::Hold;
  else if (c_.policyReset->isChecked())
    s.colorPolicy = settings::ColorPolicy::Reset;
  else
    s.colorPolicy = settings::ColorPolicy::Store;
  s.rot = frame_.rot;
  s.currentColor = ToValues(colorState_.current);
  s.storedColor = ToValues(colorState_.stored);
  const bool minimized = isMinimized(), maximized = isMaximized();
  s.windowState = minimized   ? settings::WindowState::Minimized
                  : maximized ? settings::WindowState::Maximized
                              : settings::WindowState::Normal;
  const QSize stored = SizeToStore(minimized, maximized, frameGeometry().size());
  s.windowWidth = stored.width();
  s.windowHeight = stored.height();
}

void CQuorvixDlg::ApplyTooltips(bool on) {
  for (int i = 0; i < kControlCount; ++i) {
    const int id = ControlTable()[i].id;
    if (id != 0)
      c_.all[i]->setToolTip(on ? TooltipFor(id) : QString());
  }
}

// ---- exit ----------------------------------------------------------------------------------

void CQuorvixDlg::OnExit() {
  if (exportRunning())
    return;
  ReleaseFolderImages();
  c_.status1->clear();
  EnableEditing(false, false);
  c_.strip->RemoveAll();
  infoLines_.clear();
  repaint();
  CollectSettings();
  {
    const auto store = OpenStore(settingsFile_);
    settings::SaveSettings(*store, settings_);
  }
  settings_.presets.Release();
  timer_->stop();
  done(QDialog::Accepted);
}

void CQuorvixDlg::closeEvent(QCloseEvent *event) {
  event->ignore(); // the exit routine ends the dialog itself, or refuses
  OnExit();
}

void CQuorvixDlg::reject() {
  OnExit();
}

// ---- commands ------------------------------------------------------------------------------

void CQuorvixDlg::OnCommand(int command) {
  switch (command) {
  case cmd::kChooseFolder:
  case cmd::kChooseFolderKey:
    OnChooseFolder();
    break;
  case cmd::kSettings:
  case cmd::kSettingsKey:
    OnSettings();
    break;
  case cmd::kExit:
  case cmd::kExitKey:
    OnExit();
    break;
  case cmd::kHelpContents:
  case cmd::kHelpContentsKey:
    ShowHelp(kHelpContentsTopic);
    break;
  case cmd::kRedEyeHelp:
    ShowHelp(kRedEyeTopic);
    break;
  case cmd::kAbout:
    OnAbout();
    break;
  case cmd::kUndoExplanation:
    OnUndoExplanation();
    break;
  case cmd::kNextImageKey:
    if (c_.next->isEnabled())
      NextImage();
    break;
  case cmd::kSaveNextKey:
    if (c_.saveNext->isEnabled())
      SaveAndNext();
    break;
  case cmd::kToggleCorrectionKey:
    if (c_.toggleCorrection->isEnabled())
      ToggleCorrection();
    break;
  case cmd::kNumpad1:
    StepColorControl(0, -1);
    break;
  case cmd::kNumpad3:
    StepColorControl(0, +1);
    break;
  case cmd::kNumpad0:
    StepColorControl(1, -1);
    break;
  case cmd::kNumpad2:
    StepColorControl(1, +1);
    break;
  case cmd::kNumpad4:
    StepColorControl(2, -1);
    break;
  case cmd::kNumpad7:
    StepColorControl(2, +1);
    break;
  case cmd::kNumpad5:
    StepColorControl(3, -1);
    break;
  case cmd::kNumpad8:
    StepColorControl(3, +1);
    break;
  case cmd::kNumpad6:
    StepColorControl(4, -1);
    break;
  case cmd::kNumpad9:
    StepColorControl(4, +1);
    break;
  case cmd::kRotateSourceKey:
    SetQuarterTurn(0);
    break;
  case cmd::kRotateCwKey:
    SetQuarterTurn(1);
    break;
  case cmd::kRotateCcwKey:
    SetQuarterTurn(2);
    break;
  case cmd::kRotate180Key:
    SetQuarterTurn(3);
    break;
  case cmd::kFrameTurnLeft:
  case cmd::kFrameTurnRight:
  case cmd::kFrameZoomOut:
  case cmd::kFrameZoomIn:
  case cmd::kFrameLeft:
  case cmd::kFrameRight:
  case cmd::kFrameDown:
  case cmd::kFrameUp:
    OnFrameKey(command);
    break;
  case cmd::kPreset0:
    SelectSizePreset(0);
    break;
  case cmd::kPreset1:
  case cmd::kPreset2:
  case cmd::kPreset3:
  case cmd::kPreset4:
  case cmd::kPreset5:
  case cmd::kPreset6:
    SelectSizePreset(command - cmd::kPreset1 + 1);
    break;
  case cmd::kPreset7:
  case cmd::kPreset8:
  case cmd::kPreset9:
    SelectSizePreset(command - cmd::kPreset7 + 7);
    break;
  default:
    break;
  }
}

void CQuorvixDlg::OnChooseFolder() {
  if (exportRunning())
    return;
  setCursor(Qt::ArrowCursor);
  const QString start = settings_.inradio == 0 ? lastFolderLocation_ : specificFolderLocation_;
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral(u"选择输入文件夹"), start,
                                        QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  if (chosen.isEmpty())
    return;
  const QString path = QDir::toNativeSeparators(chosen);
  lastFolderLocation_ = path;
  OpenFolder(path, FolderDisplayName(path));
}

void CQuorvixDlg::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void CQuorvixDlg::dropEvent(QDropEvent *event) {
  QStringList paths;
  for (const QUrl &url : event->mimeData()->urls())
    paths << (url.isLocalFile() ? url.toLocalFile() : QString());
  event->acceptProposedAction();
  // Let the drag source finish before the question box and the preparation run.
  QTimer::singleShot(0, this, [this, paths] { DropPaths(paths); });
}

void CQuorvixDlg::DropPaths(const QStringList &localPaths) {
  const std::optional<DropTarget> target = ResolveDrop(localPaths);
  if (!target)
    return;
  if (target->ask) {
    setCursor(Qt::ArrowCursor);
    if (!AskOkCancel(this, DropQuestion(target->folderPath)))
      return;
  }
  lastFolderLocation_ = target->folderPath;
  OpenFolder(target->folderPath, target->displayName);
}

void CQuorvixDlg::OnSettings() {
  const int sizeBefore = c_.sizeList->currentIndex();
  setCursor(Qt::ArrowCursor);
  TuningResult result;
  RunTuningDialog(this, MakeTuningInput(settings_), &result);
  if (result.accepted) {
    ApplyTuningResult(result, &settings_);
    const QSignalBlocker blockSize(c_.sizeList), blockRes(c_.resolutionList);
    c_.sizeList->clear();
    c_.sizeList->addItems(settings_.presets.SizeEntryTexts());
    c_.sizeList->setCurrentIndex(0);
    c_.resolutionList->clear();
    c_.resolutionList->addItems(settings_.presets.ResolutionEntryTexts());
    c_.resolutionList->setCurrentIndex(0);
  }
  const TuningApplyPlan plan =
      PlanTuningApply(result, sizeBefore, slots_->currentIndex() >= 0, settings_.inlast);
  if (plan.refit) {
    if (!c_.holdRotation->isChecked()) {
      frame_.rot = 0;
      ShowQuarterTurnIcons(c_.rotate, 0);
    }
    frame_.ResetLayout();
    FitCurrentImage();
    ComposeAndShow();
  } else if (plan.recompose) {
    ComposeAndShow(false);
  }
  client_->SetHistogram(&histogram_, settings_.histo != 0, slots_->currentIndex() >= 0);
  repaint();
  if (plan.remakeSpecificStart)
    specificFolderLocation_ = settings_.inspec;
  outputFolder_ = plan.outputFolder;
  c_.status2->setText(plan.statusLine2);
  ApplyTooltips(plan.tipsOn);
}

void CQuorvixDlg::ShowHelp(const QString &topic) {
  if (!help_)
    help_ = new HelpWindow(this);
  help_->ShowTopic(topic);
}

void CQuorvixDlg::OnAbout() {
  setCursor(Qt::ArrowCursor);
  CAboutDlg about(this);
  if (about.exec() == CAboutDlg::kHomePageChosen)
    ShowHelp(kHelpContentsTopic);
}

void CQuorvixDlg::OnUndoExplanation() {
  ShowInformation(this, UndoExplanation());
}

void CQuorvixDlg::SelectSizePreset(int n) {
  QComboBox *list = c_.sizeList;
  if (!list->isEnabled() || list->count() <= n || list->currentIndex() == n)
    return;
  list->setCurrentIndex(n); // runs the preset change
}

// ---- folder and navigation -----------------------------------------------------------------

void CQuorvixDlg::OpenFolder(const QString &path, const QString &displayName) {
  settings_.inlast = path;
  setWindowTitle(displayName + QStringLiteral(" - ") + kAppName);
  QDir::setCurrent(path);
  outputFolder_ = workflow::DeriveOutputFolder(settings_.outradio, settings_.outrel,
                                               settings_.outspec, settings_.inlast);
  ReleaseFolderImages();
  c_.status1->clear();
  c_.status2->clear();
  EnableEditing(false, false);
  c_.strip->RemoveAll();
  infoLines_.clear();
  // Show the emptied strip once, so the last folder's tiles do not linger while this one is
  // prepared; then hold its redrawing until the preparation has ended.
  c_.strip->repaint();
  c_.strip->setUpdatesEnabled(false);
  repaint();

  setCursor(Qt::ArrowCursor);
  // The strip may select an item while the dialog runs (its focus coming back selects the
  // first one): nothing is taken until the dialog has ended and the buffers exist.
  int result;
  preparing_ = true;
  {
    ThumbDlg prepare(c_.strip, &infoLines_, QDir::currentPath().toStdString(), this);
    result = prepare.Run();
  }
  preparing_ = false;
  repaint();
  const bool complete = result == ctl::kPreparationComplete;
  if (complete && c_.strip->count() == 0)
    ShowWarning(this, NoJpegMessage());
  c_.strip->setUpdatesEnabled(true);
  if (complete && c_.strip->count() > 0) {
    const QRect area = PreviewArea(client_->width(), client_->height());
    placed_ = imaging::Image(area.width(), area.height(), imaging::PixelFormat::Rgb24);
    composed_ = imaging::Image(area.width(), area.height(), imaging::PixelFormat::Rgb24);
    c_.strip->setFocus();
    c_.strip->EnterQuietly(0);
    SelectImage(0);
  }
}

int CQuorvixDlg::currentIndex() const {
  return slots_->currentIndex();
}
bool CQuorvixDlg::stagingBusy() const {
  return slots_->stagingBusy();
}

void CQuorvixDlg::SelectImage(int i) {
  ThumbStrip *strip = c_.strip;
  if (preparing_ || i < 0 || i >= strip->count())
    return;
  const int previous = slots_->currentIndex();
  strip->scrollToItem(strip->item(i));
  strip->repaint();
  if (!c_.holdRotation->isChecked()) {
    frame_.rot = 0;
    ShowQuarterTurnIcons(c_.rotate, 0);
  }
  frame_.ResetLayout();
  EnableEditing(false, false);
  DiscardRedEyeLayer();
  const workflow::MakeCurrentResult made = slots_->MakeCurrent(i);
  if (!made.ok) {
    // The file changed or went away since the folder was listed: say so and skip it.
    ShowOutputFolder();
    ShowError(this, QStringLiteral("\nCannot read %1 any more; it is skipped.          \n\n")
                        .arg(made.failedName));
    if (i + 1 < strip->count()) {
      strip->Enter(i + 1);
    } else if (previous >= 0) {
      strip->EnterQuietly(previous);
      EnableEditing(true, !exportRunning());
    }
    return;
  }
  FitCurrentImage();
  if (placed_.isNull()) {
    const QRect area = PreviewArea(client_->width(), client_->height());
    placed_ = imaging::Image(area.width(), area.height(), imaging::PixelFormat::Rgb24);
  }
  c_.status1->setText(i < infoLines_.size() ? infoLines_[i] : QString());
  framing::DrawPlacedImage(placed_, slots_->current().preview, frame_, 0);
  editing_->levels.valid = false;
  if (color::ApplyColorPolicy(colorState_, color::PolicyFromButtons(c_.policyReset->isChecked(),
                                                                    c_.policyHold->isChecked()))) {
    ShowColorBars();
    color::ComputeToneTables(colorState_.current, toneTables_);
  }
  ComposeAndShow(false);
  slots_->StageNext(strip->count());
  EnableEditing(true, !exportRunning());
}

void CQuorvixDlg::NextImage() {
  const int next = slots_->currentIndex() + 1;
  if (next <= 0 || next >= c_.strip->count())
    return;
  c_.strip->Enter(next);
  c_.strip->setFocus();
}

void CQuorvixDlg::EnableEditing(bool editing, bool saving) {
  QWidget *editingControls[] = {c_.sizeLabel,      c_.sizeList,     c_.resolutionLabel,
                                c_.resolutionList, c_.holdRotation, c_.toggleCorrection,
                                c_.policyReset,    c_.policyHold,   c_.policyStore};
  for (QWidget *w : editingControls)
    w->setEnabled(editing);
  for (QPushButton *b : c_.rotate)
    b->setEnabled(editing);
  for (QSlider *s : c_.colorBars)
    s->setEnabled(editing);
  const int count = c_.strip->count();
  c_.next->setEnabled(editing && count > 1 && slots_->currentIndex() + 1 < count);
  c_.saveNext->setEnabled(saving);
}

void CQuorvixDlg::ReleaseFolderImages() {
  DiscardRedEyeLayer();
  editing_->panelShown = -1;
  preview_->ShowPreview(nullptr);
  composed_ = imaging::Image();
  placed_ = imaging::Image();
  slots_->ReleaseFolderImages();
  client_->SetHistogram(&histogram_, settings_.histo != 0, false);
}

void CQuorvixDlg::ShowOutputFolder() {
  c_.status2->setText(workflow::ShowOutputFolderText(outputFolder_));
}

void CQuorvixDlg::FitCurrentImage() {
  const workflow::ImageSlot &slot = slots_->current();
  std::optional<framing::SizeRatio> ratio;
  if (const auto preset = settings_.presets.EffectiveSize(c_.sizeList->currentIndex()))
    ratio = framing::SizeRatio{preset->longSide, preset->shortSide};
  const QRect area = PreviewArea(client_->width(), client_->height());
  frame_.ComputeAspect(ratio, static_cast<uint32_t>(slot.sourceWidth),
                       static_cast<uint32_t>(slot.sourceHeight));
  frame_.FitFrame(area.width(), area.height(), static_cast<uint32_t>(slot.sourceWidth),
                  static_cast<uint32_t>(slot.sourceHeight));
}

bool CQuorvixDlg::HistogramOn() const {
  return color::HistogramActive(client_->height(), slots_->currentIndex() >= 0,
                                settings_.histo != 0,
                                QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

void CQuorvixDlg::ComposeAndShow(bool place) {
  const workflow::ImageSlot &slot = slots_->current();
  if (composed_.isNull() || placed_.isNull() || slot.preview.isNull()) {
    preview_->ShowPreview(composed_.isNull() ? nullptr : &composed_);
    return;
  }
  if (place) {
    framing::DrawPlacedImage(placed_, slot.preview, frame_, 0);
    editing_->levels.valid = false;
  }
  const framing::Rect &f = frame_.frameRect;
  const bool histogram = HistogramOn();
  // A color step leaves the placed image as it was: its level counts are folded through the
  // new tables instead of counted again.
  color::ComposePreview(placed_, composed_, QRect(f.x, f.y, f.w, f.h), toneTables_,
                        histogram ? &histograms_ : nullptr, 0, &editing_->levels, !place);
  if (histogram) {
    color::DrawHistogramPanel(histogram_, histograms_, toneTables_, f.w, f.h);
    client_->update(HistogramFrame(client_->width(), client_->height()));
  }
  // Telling the client area repaints all of it, every control included: only when it changes.
  const int panel = settings_.histo != 0 ? 1 : 0;
  if (editing_->panelShown != panel) {
    client_->SetHistogram(&histogram_, settings_.histo != 0, true);
    editing_->panelShown = panel;
  }
  DrawLoupe();
  preview_->ShowPreview(&composed_);
}

void CQuorvixDlg::ShowColorBars() {
  const color::ColorSettings &v = colorState_.current;
  const int values[5] = {v.dnst, v.cntr, v.rd, v.gr, v.bl};
  for (int i = 0; i < 5; ++i) {
    const QSignalBlocker block(c_.colorBars[i]);
    c_.colorBars[i]->setValue(values[i]);
  }
}

// ---- editing -------------------------------------------------------------------------------

void CQuorvixDlg::OnSizePresetChanged(int) {
  if (slots_->currentIndex() < 0)
    return;
  frame_.ResetLayout();
  FitCurrentImage();
  ComposeAndShow();
}
namespace {

bool ShiftHeld() {
  return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

// The current image as the red-eye tool sees it: its preview is redrawn in place when a stroke
// is stored or dropped.
framing::RedEyeImage RedEyeImageOf(workflow::SlotSet &slotSet) {
  const workflow::ImageSlot &slot = slotSet.current();
  if (slot.empty())
    return {};
  framing::RedEyeImage image;
  image.source = slot.source.get();
  image.preview = slotSet.currentPreview();
  image.previewFactor = slot.previewFactor;
  return image;
}

} // namespace

void CQuorvixDlg::OnColorScroll() {
  color::OnColorScroll(colorState_, BarPositions(c_.colorBars));
  color::ComputeToneTables(colorState_.current, toneTables_);
  ComposeAndShow(false);
}

void CQuorvixDlg::StepColorControl(int bar, int direction) {
  QSlider *t = c_.colorBars[bar];
  if (!t->isEnabled())
    return;
  const std::optional<int32_t> next = color::StepColorPosition(t->value(), direction);
  if (!next)
    return;
  {
    const QSignalBlocker block(t);
    t->setValue(*next);
  }
  t->setFocus(); // the arrow keys then fine-tune the same bar
  OnColorScroll();
}

void CQuorvixDlg::ToggleCorrection() {
  c_.strip->setFocus();
  if (!color::ToggleCorrection(colorState_))
    return;
  ShowColorBars();
  color::ComputeToneTables(colorState_.current, toneTables_);
  ComposeAndShow(false);
}

void CQuorvixDlg::StoreColorSettings() {
  if (color::StoreColorSettings(colorState_, BarPositions(c_.colorBars)) ==
      color::ColorPolicy::Reset)
    c_.policyReset->setChecked(true);
}

void CQuorvixDlg::SetQuarterTurn(int r) {
  if (slots_->currentIndex() < 0)
    return;
  frame_.rot = r;
  ShowQuarterTurnIcons(c_.rotate, r);
  frame_.ResetLayout();
  const workflow::ImageSlot &slot = slots_->current();
  const QRect area = PreviewArea(client_->width(), client_->height());
  frame_.FitFrame(area.width(), area.height(), static_cast<uint32_t>(slot.sourceWidth),
                  static_cast<uint32_t>(slot.sourceHeight));
  ComposeAndShow();
  c_.strip->setFocus();
}

void CQuorvixDlg::OnFrameKey(int command) {
  if (slots_->currentIndex() < 0)
    return;
  if (ApplyFrameKey(command, frame_))
    ComposeAndShow();
}

void CQuorvixDlg::SaveAndNext() {
  const int i = slots_->currentIndex();
  if (exportRunning() || i < 0)
    return;
  switch (workflow::PrepareOutputFolder(settings_.inlast, outputFolder_)) {
  case workflow::PrepareOutcome::Coincide:
    ShowError(this, workflow::kCoincideMessage);
    return;
  case workflow::PrepareOutcome::Failed:
    return;
  case workflow::PrepareOutcome::Ready:
    break;
  }
  const workflow::ImageSlot &slot = slots_->current();
  SaveJobRequest request;
  request.frame = &frame_;
  request.slot = &slot;
  request.presets = &settings_.presets;
  request.sizeEntry = c_.sizeList->currentIndex();
  request.resolutionEntry = c_.resolutionList->currentIndex();
  request.folder = outputFolder_;
  request.fileName = c_.strip->ItemName(i);
  request.sourcePath = QDir::current().absoluteFilePath(request.fileName).toStdU16String();
  request.tables = &toneTables_;
  SaveJob made = MakeSaveJob(request);
  if (made.status != workflow::GeometryStatus::Ok) {
    ShowError(this, OversizeMessage()); // nothing has changed, the red-eye layer included
    return;
  }
  framing::RedEyeTool &redEye = editing_->redEye;
  if (redEye.hasLayer()) {
    // The layer goes with the job; the preview is put back as the image without it, so what
    // is shown afterwards is what a second save would write.
    made.job.layer = redEye.TakeLayer(RedEyeImageOf(*slots_));
  }
  slots_->SetExportSource(slot.source);
  editing_->exportIndex = i;
  const QString fileName = request.fileName;

  c_.strip->SetSavedMark(i);
  c_.strip->setFocus();
  const int count = c_.strip->count();
  if (i + 1 < count && count > 1) {
    c_.strip->Enter(i + 1);
  } else {
    // The last image stays current and starts over as a new one, its ratio kept.
    if (!c_.holdRotation->isChecked()) {
      frame_.rot = 0;
      ShowQuarterTurnIcons(c_.rotate, 0);
    }
    frame_.ResetLayout();
    const QRect area = PreviewArea(client_->width(), client_->height());
    frame_.FitFrame(area.width(), area.height(), static_cast<uint32_t>(slot.sourceWidth),
                    static_cast<uint32_t>(slot.sourceHeight));
    ComposeAndShow();
    if (color::ApplyColorPolicy(
            colorState_,
            color::PolicyFromButtons(c_.policyReset->isChecked(), c_.policyHold->isChecked()))) {
      ShowColorBars();
      color::ComputeToneTables(colorState_.current, toneTables_);
    }
    ComposeAndShow(false);
  }
  c_.status2->setText(QStringLiteral(u"保存") + fileName);
  EnableEditing(true, false);
  export_ = workflow::ExportRun::Start(std::move(made.job));
  if (!export_) {
    // No thread: nothing is written; say so rather than leave Save/Next dead.
    slots_->ClearExportSource();
    editing_->exportIndex = -1;
    ShowError(this, SavingFailedMessage());
    EnableEditing(true, true);
    ShowOutputFolder();
  }
}

bool CQuorvixDlg::exportRunning() const {
  return export_ != nullptr;
}

bool CQuorvixDlg::PollExport() {
  if (!export_)
    return false;
  if (!export_->Finished()) {
    const int x = editing_->exportIndex;
    return x >= 0 && (slots_->currentIndex() == x || slots_->stagedIndex() == x);
  }
  if (export_->Failed()) {
    timer_->stop();
    client_->setCursor(Qt::ArrowCursor); // the pointer shapes are the client area's
    ShowError(this, SavingFailedMessage());
    timer_->start();
  }
  export_.reset();
  editing_->exportIndex = -1;
  slots_->ClearExportSource();
  EnableEditing(true, true);
  ShowOutputFolder();
  return false;
}

// ---- pointer over the preview, red-eye -----------------------------------------------------

void CQuorvixDlg::OnMouse(QMouseEvent *event) {
  PointerInput in;
  in.pos = event->position().toPoint();
  const Qt::MouseButtons held = event->buttons();
  in.left = held & Qt::LeftButton;
  in.right = held & Qt::RightButton;
  in.shift = event->modifiers() & Qt::ShiftModifier;
  in.ctrl = event->modifiers() & Qt::ControlModifier;
  const Qt::MouseButton button = event->button();
  if (button == Qt::LeftButton || button == Qt::RightButton) {
    const Qt::MouseButton other = button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
    if (event->type() == QEvent::MouseButtonPress)
      OnButtonDown(editing_->pointer, in, held & other);
    else if (event->type() == QEvent::MouseButtonRelease)
      OnButtonUp(editing_->pointer, held & other);
  }
  OnPointer(in);
}

void CQuorvixDlg::OnWheel(QWheelEvent *event) {
  if (!(event->modifiers() & Qt::ShiftModifier))
    return;
  // Some platforms report a Shift+wheel turn as horizontal.
  const QPoint d = event->angleDelta();
  editing_->redEye.WheelBrush(d.y() != 0 ? d.y() : d.x());
  client_->setCursor(editing_->brushCursors.For(editing_->redEye.brushSize()));
}

void CQuorvixDlg::OnPointer(const PointerInput &in) {
  const QRect area = PreviewArea(client_->width(), client_->height());
  if (!area.contains(in.pos) || slots_->currentIndex() < 0 || placed_.isNull() ||
      composed_.isNull()) {
    client_->setCursor(Qt::ArrowCursor);
    return;
  }
  PointerState &s = editing_->pointer;
  s.previous = s.current;
  s.current = in.pos;
  if (in.shift) {
    RedEyePointer(in);
    return;
  }
  if (s.pointerLoupe) {
    s.pointerLoupe = false;
    ComposeAndShow(false);
  }
  s.commitPending = false;
  const NormalPointerResult r = NormalPointer(s, in, area, frame_);
  client_->setCursor(r.cursor);
  if (r.changed)
    ComposeAndShow();
}

void CQuorvixDlg::RedEyePointer(const PointerInput &in) {
  PointerState &s = editing_->pointer;
  s.pointerLoupe = true;
  const QRect area = PreviewArea(client_->width(), client_->height());
  const QRect frame = FrameInClient(area, frame_);
  const workflow::ImageSlot &slot = slots_->current();
  const QRect f(frame_.frameRect.x, frame_.frameRect.y, frame_.frameRect.w, frame_.frameRect.h);
  auto compose = [&] { color::ComposePreview(placed_, composed_, f, toneTables_, nullptr, 0); };
  if (frame.contains(in.pos)) {
    framing::RedEyeTool &tool = editing_->redEye;
    client_->setCursor(editing_->brushCursors.For(tool.brushSize()));
    framing::RedEyeInput r;
    r.pointer = in.pos - area.topLeft();
    r.press = s.press - area.topLeft();
    r.commitPending = s.commitPending;
    const bool pressInside = frame.contains(s.press);
    bool update = false;
    if (in.right) {
      r.remove = update = pressInside;
    } else if (in.left) {
      r.add = update = pressInside;
    } else {
      compose();
      update = true;
    }
    if (update) {
      QImage view = composed_.view();
      tool.Update(r, frame_, RedEyeImageOf(*slots_), toneTables_, view, [&] {
        framing::DrawPlacedImage(placed_, slot.preview, frame_, 0);
        editing_->levels.valid = false;
        compose();
      });
    }
    preview_->ShowPreview(&composed_);
  } else if (frame.contains(s.previous)) {
    compose(); // the loupe goes
    preview_->ShowPreview(&composed_);
  }
  s.commitPending = false;
}

void CQuorvixDlg::RedEyeTimerStep() {
  if (slots_->currentIndex() < 0 || placed_.isNull() || composed_.isNull())
    return;
  PointerState &s = editing_->pointer;
  framing::RedEyeTool &tool = editing_->redEye;
  const QRect area = PreviewArea(client_->width(), client_->height());
  const bool shift = ShiftHeld();
  const QRect f(frame_.frameRect.x, frame_.frameRect.y, frame_.frameRect.w, frame_.frameRect.h);
  if (shift && !s.timerLoupe && FrameInClient(area, frame_).contains(s.current)) {
    s.press = s.previous = s.current;
    client_->setCursor(Qt::BusyCursor);
    color::ComposePreview(placed_, composed_, f, toneTables_, nullptr, 0);
    framing::RedEyeInput r;
    r.pointer = r.press = s.current - area.topLeft();
    r.commitPending = s.commitPending;
    QImage view = composed_.view();
    const workflow::ImageSlot &slot = slots_->current();
    tool.Update(r, frame_, RedEyeImageOf(*slots_), toneTables_, view, [&] {
      framing::DrawPlacedImage(placed_, slot.preview, frame_, 0);
      editing_->levels.valid = false;
      color::ComposePreview(placed_, composed_, f, toneTables_, nullptr, 0);
    });
    preview_->ShowPreview(&composed_);
    client_->setCursor(editing_->brushCursors.For(tool.brushSize()));
    s.timerLoupe = true;
  } else if (!shift && s.timerLoupe) {
    ComposeAndShow(false); // the loupe goes
    client_->setCursor(Qt::SizeAllCursor);
    tool.ClearMask();
    s.timerLoupe = false;
  }
}

void CQuorvixDlg::DrawLoupe() {
  // A recomposition while the loupe is up (a color change with Shift held) keeps it.
  const PointerState &s = editing_->pointer;
  if (!(s.pointerLoupe || s.timerLoupe) || !ShiftHeld() || placed_.isNull() ||
      slots_->currentIndex() < 0)
    return;
  const QRect area = PreviewArea(client_->width(), client_->height());
  if (!FrameInClient(area, frame_).contains(s.current))
    return;
  framing::RedEyeInput r;
  r.pointer = s.current - area.topLeft();
  r.press = s.press - area.topLeft();
  QImage view = composed_.view();
  editing_->redEye.Update(r, frame_, RedEyeImageOf(*slots_), toneTables_, view);
}

void CQuorvixDlg::DiscardRedEyeLayer() {
  framing::RedEyeTool &tool = editing_->redEye;
  if (!tool.hasLayer())
    return;
  tool.DiscardLayer(RedEyeImageOf(*slots_));
}

// ---- size, timer, painting -----------------------------------------------------------------

void CQuorvixDlg::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  if (firstSizeChange_) {
    firstSizeChange_ = false;
    return;
  }
  if (isMinimized())
    return;
  if (isMaximized()) {
    c_.sizeGrip->hide();
    return;
  }
  c_.sizeGrip->show();
  c_.sizeGrip->setGeometry(client_->width() - kSizeGripSize, client_->height() - kSizeGripSize,
                           kSizeGripSize, kSizeGripSize);
}

void CQuorvixDlg::Relayout() {
  const int r = client_->width(), b = client_->height();
  LayoutMainControls(c_, r, b);
  preview_->setGeometry(PreviewArea(r, b));
  c_.sizeGrip->setVisible(!isMaximized());
}

void CQuorvixDlg::OnTimer() {
  // The window manager's frame is known once shown: keep the outer size as stored.
  if (!frameAdjusted_ && isVisible()) {
    frameAdjusted_ = true;
    const QSize extra = frameGeometry().size() - size();
    if (!extra.isEmpty() && extra != QSize(0, 0)) {
      setMinimumSize(kMinWindowWidth - extra.width(), kMinWindowHeight - extra.height());
      if (!isMaximized())
        resize(size() - extra);
    }
  }
  // 1. The deferred blit: drawn at the second tick after the paint that asked for it.
  if (blitPending_ && !composed_.isNull()) {
    if (!blitArmed_) {
      blitArmed_ = true;
    } else {
      preview_->ShowPreview(&composed_);
      blitPending_ = false;
      blitArmed_ = false;
    }
  }
  // 2. The end of a running export; while it runs on a held image, wait with the rest.
  if (PollExport())
    return;
  if (slots_->PollStaging())
    ShowOutputFolder();
  // 3. Re-layout once the size has stayed the same for one tick.
  const QRect clientRect = client_->rect();
  if (clientRect != previousClientRect_ && clientRect.height() > 100) {
    relayoutPending_ = true;
  } else if (relayoutPending_) {
    relayoutPending_ = false;
    if (!isMinimized()) {
      Relayout();
      if (slots_->currentIndex() >= 0) {
        const QRect area = PreviewArea(client_->width(), client_->height());
        preview_->ShowPreview(nullptr);
        placed_ = imaging::Image(area.width(), area.height(), imaging::PixelFormat::Rgb24);
        composed_ = imaging::Image(area.width(), area.height(), imaging::PixelFormat::Rgb24);
        const workflow::ImageSlot &slot = slots_->current();
        frame_.Relayout(area.width(), area.height(), static_cast<uint32_t>(slot.sourceWidth),
                        static_cast<uint32_t>(slot.sourceHeight));
        ComposeAndShow();
      }
      client_->update();
    }
  }
  previousClientRect_ = clientRect;
  // 4. The red-eye loupe follows Shift even while the pointer rests.
  RedEyeTimerStep();
}

} // namespace quorvix::ui
