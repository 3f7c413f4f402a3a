#include "ui/MainWindow.h"

#include "ui/AboutDialog.h"
#include "ui/Accelerators.h"
#include "ui/ClientArea.h"
#include "ui/CommandIds.h"
#include "ui/Commands.h"
#include "ui/DialogFont.h"
#include "ui/EditControls.h"
#include "ui/FolderPrompts.h"
#include "ui/HelpWindow.h"
#include "ui/Icons.h"
#include "ui/ImageSequence.h"
#include "ui/InfoLine.h"
#include "ui/Messages.h"
#include "ui/PreviewPointer.h"
#include "ui/PreviewPresenter.h"
#include "ui/PreviewWidget.h"
#include "ui/SaveJournal.h"
#include "ui/SaveNext.h"
#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"
#include "ui/Tooltips.h"
#include "ui/WindowSettings.h"
#include "ui/WindowSizing.h"
#include "ui/settings_dialog/SettingsApply.h"
#include "ui/settings_dialog/SettingsDialog.h"
#include "workflow/FolderAccess.h"
#include "workflow/FolderDrop.h"
#include "workflow/OutputFolder.h"
#include "workflow/SlotSet.h"
#include "workflow/journal/FolderJournal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include <algorithm>
#include <clocale>

namespace quorvix::ui {

namespace {

std::filesystem::path JournalFolderFor(const QString &settingsFile, const QString &journalFolder) {
  if (!journalFolder.isEmpty())
    return QFile::encodeName(journalFolder).toStdString();
  if (!settingsFile.isEmpty()) // a settings file of its own keeps its journals beside it
    return std::filesystem::path(QFile::encodeName(settingsFile).toStdString()).parent_path() /
           "journals";
  return workflow::DefaultJournalFolder();
}

} // namespace

MainWindow::MainWindow(QWidget *parent, const QString &settingsFile, const QString &journalFolder,
                       uint64_t slotBudget, workflow::SlotDecoder *slotDecoder)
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

  accelerators_ = new AcceleratorFilter(
      this, [this](int command) { OnCommand(command); }, this);
  qApp->installEventFilter(accelerators_);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(CreateMenuBar(this, [this](int command) { OnCommand(command); }));
  client_ = new ClientArea(this);
  layout->addWidget(client_, 1);
  preview_ = new PreviewWidget(client_);
  c_ = CreateMainControls(client_);
  images_ = std::make_unique<ImageSequence>(
      this, c_.strip, c_.activityLine, ScreenDeviceRows(), [this] { RestoreStatusLine(); },
      [this](int row) {
        if (row == currentIndex())
          ShowInfoLine(); // the mark the background pass found
        UpdateActions();  // Next passes over an unreadable item
      },
      slotBudget, slotDecoder);
  presenter_ = std::make_unique<PreviewPresenter>(client_, preview_, session_, settings_);

  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &MainWindow::OnTimer);
  pointer_ = std::make_unique<PreviewPointer>(client_, preview_, session_, images_->slotSet(),
                                              [this](bool place) { presenter_->Redraw(place); });
  pointer_->SetDrag([this] { presenter_->RedrawMoving(); }, [this] { presenter_->Rest(); });
  presenter_->SetLoupe([this] { pointer_->DrawLoupe(); });
  presenter_->SetPlaced([this] { ShowInfoLine(); });
  editControls_ = std::make_unique<EditControls>(c_, session_, *presenter_, settings_);
  saveNext_ = std::make_unique<SaveNext>(this, client_, timer_, c_.strip, images_->slotSet());
  journal_ = std::make_unique<SaveJournal>(this, JournalFolderFor(settingsFile, journalFolder),
                                           [this] { RestoreStatusLine(); });
  ConnectControls();

  setMinimumSize(kMinWindowWidth, kMinWindowHeight);
  LoadAndApplySettings();
  timer_->start();
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(accelerators_);
  preview_->ShowPreview(nullptr);
}

// ---- commands ------------------------------------------------------------------------------

void MainWindow::OnCommand(int command) {
  const Command *c = FindCommand(command);
  if (!c || editControls_->Run(*c))
    return;
  switch (c->action) {
  case Action::ChooseFolder:
    return OnChooseFolder();
  case Action::Settings:
    return OnSettings();
  case Action::Exit:
    return OnExit();
  case Action::HelpContents:
    return ShowHelp(kHelpContentsTopic);
  case Action::RedEyeHelp:
    return ShowHelp(kRedEyeTopic);
  case Action::About:
    return OnAbout();
  case Action::UndoExplanation:
    return ShowInformation(this, UndoExplanation());
  case Action::NextImage:
    if (c_.next->isEnabled())
      NextImage();
    return;
  case Action::SaveNext:
    if (c_.saveNext->isEnabled())
      SaveAndNext();
    return;
  default:
    return;
  }
}

void MainWindow::ConnectControls() {
  ConnectButtons(c_, this, [this](int command) { OnCommand(command); });
  editControls_->Connect(this);
  connect(c_.strip, &ThumbnailStrip::itemEntered, this, &MainWindow::SelectImage);
  connect(c_.resolutionList, &QComboBox::currentIndexChanged, this, [this] { ShowInfoLine(); });
}

void MainWindow::UpdateActions() {
  const bool editing = session_.hasImage();
  editControls_->SetEnabled(editing);
  const int count = c_.strip->count();
  c_.next->setEnabled(editing && count > 1 &&
                      images_->NextReadable(images_->slotSet().currentIndex()) >= 0);
  c_.saveNext->setEnabled(editing && !saveNext_->running());
}

// ---- settings ------------------------------------------------------------------------------

void MainWindow::LoadAndApplySettings() {
  settings_ = settings::LoadSettings(*OpenStore(settingsFile_));
  ShowSettings(settings_, c_, session_);
  lastFolderLocation_ = settings_.lastInputFolder;
  specificFolderLocation_ = settings_.chosenInputFolder;
  ApplyTooltips(settings_.showTooltips != 0);
  presenter_->Release();
  PlaceWindow(this, settings_);
}

void MainWindow::ApplyTooltips(bool on) {
  for (int i = 0; i < kControlCount; ++i) {
    const int id = ControlTable()[i].id;
    if (id != 0)
      c_.all[i]->setToolTip(on ? TooltipFor(id) : QString());
  }
}

void MainWindow::OnSettings() {
  const int sizeBefore = session_.selections().sizeEntry;
  setCursor(Qt::ArrowCursor);
  SettingsResult result;
  RunSettingsDialog(this, MakeSettingsInput(settings_), &result);
  if (result.accepted) {
    ApplySettingsResult(result, &settings_);
    FillPresetLists(c_, settings_.presets, 0, 0);
    editControls_->PresetsReplaced();
  }
  const SettingsApplyPlan plan =
      PlanSettingsApply(result, sizeBefore, session_.hasImage(), settings_.lastInputFolder);
  if (plan.refit)
    editControls_->Refit();
  else if (plan.recompose)
    presenter_->Redraw(false);
  presenter_->ShowHistogramOption();
  repaint();
  if (plan.remakeSpecificStart)
    specificFolderLocation_ = settings_.chosenInputFolder;
  outputFolder_ = plan.outputFolder;
  RestoreStatusLine(); // the new folder, unless an export still says what it saves
  ApplyTooltips(plan.tipsOn);
  ShowInfoLine(); // the presets' values may have changed without a refit
}

// ---- exit ----------------------------------------------------------------------------------

void MainWindow::OnExit() {
  if (exportRunning())
    return;
  ReleaseFolderImages();
  c_.infoLine->clear();
  UpdateActions();
  repaint();
  ReadBackSettings(settings_, session_);
  ReadBackWindowState(settings_, this);
  settings::SaveSettings(*OpenStore(settingsFile_), settings_);
  settings_.presets.Release();
  timer_->stop();
  done(QDialog::Accepted);
}

void MainWindow::closeEvent(QCloseEvent *event) {
  event->ignore(); // the exit routine ends the dialog itself, or refuses
  OnExit();
}

void MainWindow::reject() {
  OnExit();
}

// ---- folder and navigation -----------------------------------------------------------------

void MainWindow::OnChooseFolder() {
  if (exportRunning())
    return;
  const QString path = ChooseInputFolder(
      this, settings_.inputFolderChoice == 0 ? lastFolderLocation_ : specificFolderLocation_);
  if (!path.isEmpty())
    OpenFolder(path, workflow::FolderDisplayName(path));
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
  const QStringList paths = DroppedPaths(*event->mimeData());
  event->acceptProposedAction();
  // Let the drag source finish before the question box and the preparation run.
  QTimer::singleShot(0, this, [this, paths] { DropPaths(paths); });
}

void MainWindow::DropPaths(const QStringList &localPaths) {
  if (const std::optional<workflow::DropTarget> target = ConfirmDrop(this, localPaths))
    OpenFolder(target->folderPath, target->displayName);
}

void MainWindow::OpenFolder(const QString &path, const QString &displayName) {
  // A folder gone or closed to us leaves everything as it was: the title, the strip and the
  // output folder would otherwise name it while the last folder's images stay current.
  const workflow::FolderEntry entry = workflow::EnterFolder(path);
  if (!entry.entered) {
    setCursor(Qt::ArrowCursor);
    ShowError(this, FolderEntryFailedMessage(path, FolderFailureText(entry.error)));
    return;
  }
  lastFolderLocation_ = path;
  settings_.lastInputFolder = path;
  journal_->Open(path);
  setWindowTitle(displayName + QStringLiteral(" - ") + kAppName);
  outputFolder_ =
      workflow::DeriveOutputFolder(settings_.outputFolderChoice, settings_.outputSubfolder,
                                   settings_.chosenOutputFolder, settings_.lastInputFolder);
  ReleaseFolderImages();
  c_.infoLine->clear();
  c_.activityLine->clear();
  UpdateActions();
  if (!images_->Prepare())
    return;
  // The first image once the dialog has ended, into buffers of the settled size.
  presenter_->MakeBuffers();
  c_.strip->setFocus();
  // A folder worked on before reopens after its last saved image.
  const int start = std::max(0, journal_->MarkSaved(c_.strip));
  c_.strip->EnterQuietly(start);
  SelectImage(start);
  journal_->StartNotice();
  RestoreStatusLine();
}

const QStringList &MainWindow::infoLines() const {
  return images_->infoLines();
}
const RedEyeBrush &MainWindow::redEye() const {
  return pointer_->redEye();
}
int MainWindow::currentIndex() const {
  return images_->slotSet().currentIndex();
}
bool MainWindow::stagingBusy() const {
  return images_->slotSet().stagingBusy();
}
bool MainWindow::exportRunning() const {
  return saveNext_->running();
}

void MainWindow::SelectImage(int i) {
  ThumbnailStrip *strip = c_.strip;
  if (images_->preparing() || i < 0 || i >= strip->count())
    return;
  journal_->EndNotice();
  strip->scrollToItem(strip->item(i));
  strip->repaint();
  pointer_->redEye().DiscardLayer();
  saveWhenFull_ = false; // a Save/Next waiting was for the image left
  ShowMade(images_->MakeCurrent(i), i);
}

void MainWindow::ShowMade(const MadeCurrent &made, int asked) {
  ThumbnailStrip *strip = c_.strip;
  awaitingFull_ = images_->slotSet().currentPending();
  if (made.ok) {
    const int shown = made.index;
    if (shown != asked)
      strip->scrollToItem(strip->item(shown));
    // the caption follows the frame
    ui::ShowInfoLine(c_.infoLine, images_->infoLine(shown), {}, c_.strip->itemName(shown),
                     journal_->SavedAs(shown));
    // A saved image comes back as it was saved.
    const std::optional<KeptEdits> kept =
        journal_->KeptFor(c_.strip->itemEntry(shown), settings_.presets);
    editControls_->NewImage(images_->slotSet().current(), kept ? &*kept : nullptr);
    images_->StageNext();
  }
  UpdateActions();
  if (!made.gone.isEmpty())
    ShowError(this, FilesGoneMessage(made.gone)); // once the step is shown and done
}

void MainWindow::NextImage() {
  const int current = images_->slotSet().currentIndex();
  const int next = current >= 0 ? images_->NextReadable(current) : -1;
  if (next < 0)
    return;
  c_.strip->Enter(next);
  c_.strip->setFocus();
}

void MainWindow::SaveAndNext() {
  const int i = images_->slotSet().currentIndex();
  if (exportRunning() || i < 0)
    return;
  if (!images_->slotSet().current().source) {
    // Shown from its quick preview: the save runs when the full picture is in.
    saveWhenFull_ = images_->slotSet().currentPending();
    return;
  }
  const workflow::ListedName name = c_.strip->itemEntry(i);
  workflow::SaveJobRequest request =
      SaveRequest(session_, images_->slotSet().current(), outputFolder_, name);
  request.convertToSrgb = settings_.convertToSrgb != 0;
  std::optional<workflow::ExportJob> job = saveNext_->Prepare(request, settings_.lastInputFolder);
  if (!job || !journal_->MayReplace(*job, name))
    return; // nothing has changed, the red-eye layer included
  journal_->Attach(*job, i, session_, settings_.presets);
  // The layer goes with the job; the preview is put back as the image without it, so what is
  // shown afterwards is what a second save would write.
  job->layer = pointer_->redEye().TakeLayer();
  saveNext_->Hold(*job, i); // and marks it

  c_.strip->setFocus();
  if (const int next = images_->NextReadable(i); next >= 0) {
    c_.strip->Enter(next);
  } else {
    editControls_->StartOver(); // the last image stays current, its ratio kept
  }
  RestoreStatusLine(); // "保存" and the file name until the export has ended
  if (!saveNext_->Start(std::move(*job)))
    journal_->Ended(std::nullopt);
  UpdateActions();
  RestoreStatusLine(); // the output folder again if no worker could start
}

void MainWindow::FullPictureIn() {
  awaitingFull_ = false;
  const bool save = std::exchange(saveWhenFull_, false);
  if (images_->slotSet().currentFailed()) {
    // Its file no longer decodes past the quick picture: passed over as a step to it would
    // be. A Save/Next waiting for it is dropped, never written from the preview; the box
    // naming the file tells why nothing was saved.
    pointer_->redEye().DiscardLayer();
    ShowMade(images_->PassOverFailedCurrent(), -1);
    return;
  }
  if (!images_->slotSet().current().source)
    return;
  editControls_->FullPictureIn(images_->slotSet().current());
  ShowInfoLine(); // the resolution read from the picture itself
  if (save)
    SaveAndNext();
}

void MainWindow::ReleaseFolderImages() {
  pointer_->redEye().DiscardLayer();
  presenter_->Release();
  images_->Release();
}

void MainWindow::ShowInfoLine() {
  const int i = images_->slotSet().currentIndex();
  if (!session_.hasImage() || i < 0) {
    resolution_ = {};
    return;
  }
  resolution_ =
      FrameResolution(session_.frame(), images_->slotSet().current(), session_.selections());
  ui::ShowInfoLine(c_.infoLine, images_->infoLine(i), resolution_, c_.strip->itemName(i),
                   journal_->SavedAs(i));
}

void MainWindow::RestoreStatusLine() {
  const QString &notice = journal_->notice();
  c_.activityLine->setText(
      notice.isEmpty() || saveNext_->running() ? saveNext_->StatusLine(outputFolder_) : notice);
}

// ---- dialogs -------------------------------------------------------------------------------

void MainWindow::ShowHelp(const QString &topic) {
  if (!help_)
    help_ = new HelpWindow(this);
  help_->ShowTopic(topic);
}

void MainWindow::OnAbout() {
  setCursor(Qt::ArrowCursor);
  AboutDialog about(this);
  if (about.exec() == AboutDialog::kHomePageChosen)
    ShowHelp(kHelpContentsTopic);
}

// ---- size and timer ------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent *event) {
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

void MainWindow::Relayout() {
  const int r = client_->width(), b = client_->height();
  LayoutMainControls(c_, r, b);
  preview_->setGeometry(PreviewArea(r, b));
  c_.sizeGrip->setVisible(!isMaximized());
}

void MainWindow::OnTimer() {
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
  // 1. The deferred blit.
  presenter_->BlitStep();
  // 2. The end of a running export; while it runs on a held image, wait with the rest.
  switch (saveNext_->PollExport()) {
  case SaveNext::Poll::Holding:
    return;
  case SaveNext::Poll::Ended:
    journal_->Ended(saveNext_->TakeJournalEntry());
    UpdateActions();
    RestoreStatusLine();
    ShowInfoLine(); // where the last image, still current, was written
    break;
  case SaveNext::Poll::Idle:
  case SaveNext::Poll::Running:
    break;
  }
  if (images_->slotSet().PollStaging())
    RestoreStatusLine();
  if (awaitingFull_ && !images_->slotSet().currentPending())
    FullPictureIn();
  // 3. The layout follows a settled size.
  if (sizeSettler_.Tick(client_->rect()) && !isMinimized()) {
    Relayout();
    presenter_->Settled();
    client_->update();
  } else {
    presenter_->FollowScreen();
  }
  // 4. The red-eye loupe follows Shift even while the pointer rests.
  pointer_->TimerStep();
}

} // namespace quorvix::ui
