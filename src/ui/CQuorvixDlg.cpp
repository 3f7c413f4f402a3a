/*
 * Runs the editing session from one window: a folder is listed into the thumbnail strip, the
 * selected image is loaded into a slot, edited through the session, and exported once the strip
 * has moved on. Accelerator keys, menu items and the buttons of ButtonTable meet in OnCommand,
 * while a selection in the strip arrives in SelectImage. The helper objects work on the same
 * session, slots and controls, so the order in which they are built, released and polled matters.
 * A 40 ms timer carries the deferred work: painting, the end of an export, staging and layout.
 */
#include "ui/CQuorvixDlg.h"

#include "ui/Accelerators.h"
#include "ui/CAboutDlg.h"
#include "ui/ClientArea.h"
#include "ui/ColorControls.h"
#include "ui/CommandIds.h"
#include "ui/Commands.h"
#include "ui/DialogFont.h"
#include "ui/HelpWindow.h"
#include "ui/Icons.h"
#include "ui/Messages.h"
#include "ui/PreviewPresenter.h"
#include "ui/PreviewWidget.h"
#include "ui/RedEyeController.h"
#include "ui/SaveNext.h"
#include "ui/ThumbDlg.h"
#include "ui/ThumbStrip.h"
#include "ui/Tooltips.h"
#include "ui/TuningApply.h"
#include "ui/TuningDlg.h"
#include "ui/WindowSettings.h"
#include "ui/WindowSizing.h"
#include "workflow/FolderDrop.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSizeGrip>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <clocale>

namespace quorvix::ui {

namespace {

int ScreenHeight() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  // A fixed height stands in when Qt reports no screen, because the slots need one at
  // construction.
  return screen ? screen->geometry().height() : 1024;
}

} // namespace

CQuorvixDlg::CQuorvixDlg(QWidget *parent, const QString &settingsFile)
    : QDialog(parent), settingsFile_(settingsFile) {
  // Dates in information lines follow the user's locale; numbers keep C's form.
  std::setlocale(LC_ALL, "");
  // The call above also switched the decimal point. In a locale with a decimal comma, C functions
  // such as printf and strtod would write and read 1,5 for 1.5, so the numeric part goes back to
  // C.
  std::setlocale(LC_NUMERIC, "C");
  InitUiResources();
  setWindowTitle(kAppName);
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false); // the grip is one of our own controls
  setAcceptDrops(true);
  setFont(DialogFont());

  decoder_ = std::make_unique<workflow::JpegSlotDecoder>();
  workflow::SlotStatus status;
  status.loading = [this](const QString &text) {
    c_.status2->setText(text);
    c_.status2->repaint(); // the decode blocks this thread; show the word first
  };
  status.loaded = [this] { ShowOutputFolder(); };
  // c_ is filled further down by CreateMainControls, so neither this name callback nor the status
  // callbacks above may run before then.
  slots_ = std::make_unique<workflow::SlotSet>(
      *decoder_, ScreenHeight(), [this](int i) { return c_.strip->ItemName(i); }, status);

  accelerators_ = new AcceleratorFilter(
      this, [this](int command) { OnCommand(command); }, this);
  // Installed on the application and not on this window, because a key press goes to the focused
  // child first. The filter itself narrows the keys to widgets whose window() is this one.
  qApp->installEventFilter(accelerators_);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateMenu();
  // CreateMenu keeps no pointer to the bar; it only makes it a child of this window, so it is
  // looked up here.
  layout->setMenuBar(findChild<QMenuBar *>());
  client_ = new ClientArea(this);
  layout->addWidget(client_, 1);
  preview_ = new PreviewWidget(client_);
  c_ = CreateMainControls(client_);
  presenter_ = std::make_unique<PreviewPresenter>(client_, preview_, session_, settings_);

  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &CQuorvixDlg::OnTimer);
  redEye_ = std::make_unique<RedEyeController>(client_, preview_, session_, *slots_,
                                               [this](bool place) { Redraw(place); });
  presenter_->SetLoupe([this] { redEye_->DrawLoupe(); });
  saveNext_ = std::make_unique<SaveNext>(this, client_, timer_, *slots_);
  // redEye_ must exist by now: its raw pointer is copied into the mouse and wheel handlers.
  ConnectControls();

  setMinimumSize(kMinWindowWidth, kMinWindowHeight);
  // Applying the settings writes to the controls, the session and the presenter, so it waits until
  // they all exist. The timer starts last because a tick polls every helper built above.
  LoadAndApplySettings();
  timer_->start();
}

// The filter and the preview widget are child objects, deleted by the base class after this
// class's own members have gone. The filter is therefore unhooked here, before a late key event
// could reach OnCommand, and the preview is handed a null picture while the session and presenter
// still exist.
CQuorvixDlg::~CQuorvixDlg() {
  qApp->removeEventFilter(accelerators_);
  preview_->ShowPreview(nullptr);
}

// ---- commands ------------------------------------------------------------------------------

void CQuorvixDlg::OnCommand(int command) {
  // The table row gives the action, and its arg and step carry the parameters, so many ids share
  // one case. An id without a row is ignored.
  const Command *c = FindCommand(command);
  if (!c)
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
    // A key arrives here even when the matching button is grey, so the button's state is the test
    // for whether the command may run. The next two cases do the same.
    if (c_.next->isEnabled())
      NextImage();
    return;
  case Action::SaveNext:
    if (c_.saveNext->isEnabled())
      SaveAndNext();
    return;
  case Action::ToggleCorrection:
    if (c_.toggleCorrection->isEnabled())
      ToggleCorrection();
    return;
  case Action::ColorStep:
    return StepColorControl(static_cast<color::ColorControl>(c->arg), c->step);
  case Action::QuarterTurn:
    return SetQuarterTurn(c->arg);
  case Action::FrameKey:
    if (session_.ApplyFrameKey(static_cast<framing::FrameKey>(c->arg)))
      Redraw();
    return;
  case Action::SizePreset:
    return SelectSizePreset(c->arg);
  }
}

// item.menu indexes the two menus made here, so a table row may hold only 0 or 1 there. Command 0
// marks a separator.
void CQuorvixDlg::CreateMenu() {
  auto *bar = new QMenuBar(this);
  QMenu *menus[] = {bar->addMenu(QString::fromUtf16(kMenuTitles[0])),
                    bar->addMenu(QString::fromUtf16(kMenuTitles[1]))};
  for (const MenuItem &item : MenuTable()) {
    if (item.command == 0) {
      menus[item.menu]->addSeparator();
      continue;
    }
    QAction *action = menus[item.menu]->addAction(QString::fromUtf16(item.text));
    action->setData(item.command);
    connect(action, &QAction::triggered, this, [this, c = item.command] { OnCommand(c); });
  }
}

void CQuorvixDlg::ConnectControls() {
  // ButtonTable may name only controls that really are QPushButtons, since the result of ById is
  // cast without a check.
  for (const ButtonCommand &b : ButtonTable())
    connect(static_cast<QPushButton *>(c_.ById(b.control)), &QPushButton::clicked, this,
            [this, c = b.command] { OnCommand(c); });
  connect(c_.strip, &ThumbStrip::itemEntered, this, &CQuorvixDlg::SelectImage);
  connect(c_.policyStore, &QPushButton::clicked, this, &CQuorvixDlg::StoreColorSettings);
  for (QSlider *bar : c_.colorBars)
    connect(bar, &QSlider::valueChanged, this, &CQuorvixDlg::OnColorScroll);
  connect(c_.sizeList, &QComboBox::currentIndexChanged, this, &CQuorvixDlg::OnSizePresetChanged);
  // The resolution list's choice is read when an image is exported.
  RedEyeController *redEye = redEye_.get();
  for (auto signal :
       {&ClientArea::mousePressed, &ClientArea::mouseMoved, &ClientArea::mouseReleased})
    connect(client_, signal, this, [redEye](QMouseEvent *e) { redEye->OnMouse(e); });
  connect(client_, &ClientArea::wheelTurned, this,
          [redEye](QWheelEvent *e) { redEye->OnWheel(e); });
}

// Works out the enabled states afresh from the session, strip, slots and export. Nothing calls it
// automatically, so code that changes one of these has to call it afterwards.
void CQuorvixDlg::UpdateActions() {
  const bool editing = session_.hasImage();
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
  // With 5 images, Next is enabled at index 3 (3 + 1 < 5) and disabled at index 4.
  c_.next->setEnabled(editing && count > 1 && slots_->currentIndex() + 1 < count);
  c_.saveNext->setEnabled(editing && !saveNext_->running());
}

// ---- settings ------------------------------------------------------------------------------

void CQuorvixDlg::LoadAndApplySettings() {
  settings_ = settings::LoadSettings(*OpenStore(settingsFile_));
  ShowSettings(settings_, c_, session_);
  // Working copies of the two start folders; OnChooseFolder picks one of them by inradio.
  lastFolderLocation_ = settings_.inlast;
  specificFolderLocation_ = settings_.inspec;
  ApplyTooltips(settings_.tips != 0);
  presenter_->Release();
  PlaceWindow(this, settings_);
}

// c_.all runs parallel to ControlTable, so index i must mean the same control in both. Qt shows no
// tooltip for an empty text, which is how they are switched off; entries with id 0 are skipped.
void CQuorvixDlg::ApplyTooltips(bool on) {
  for (int i = 0; i < kControlCount; ++i) {
    const int id = ControlTable()[i].id;
    if (id != 0)
      c_.all[i]->setToolTip(on ? TooltipFor(id) : QString());
  }
}

void CQuorvixDlg::OnSettings() {
  // Taken before the dialog, because FillPresetLists refills the list on acceptance and
  // currentIndex() then no longer tells what was chosen.
  const int sizeBefore = c_.sizeList->currentIndex();
  setCursor(Qt::ArrowCursor);
  TuningResult result;
  RunTuningDialog(this, MakeTuningInput(settings_), &result);
  if (result.accepted) {
    ApplyTuningResult(result, &settings_);
    FillPresetLists(c_, settings_.presets, 0, 0);
  }
  // The plan is made and applied after a cancel too, since the output folder, status line and
  // tooltips below are set from it either way. A refit rebuilds the frame and so includes the
  // redraw; recompose alone leaves the frame as it is.
  const TuningApplyPlan plan =
      PlanTuningApply(result, sizeBefore, session_.hasImage(), settings_.inlast);
  if (plan.refit) {
    session_.ResetFrame(c_.holdRotation->isChecked(), StartRules().ratio);
    ShowQuarterTurn();
    Redraw();
  } else if (plan.recompose) {
    Redraw(false);
  }
  presenter_->ShowHistogramOption();
  repaint();
  if (plan.remakeSpecificStart)
    specificFolderLocation_ = settings_.inspec;
  outputFolder_ = plan.outputFolder;
  c_.status2->setText(plan.statusLine2);
  ApplyTooltips(plan.tipsOn);
}

// ---- exit ----------------------------------------------------------------------------------

void CQuorvixDlg::OnExit() {
  // The Exit command, the window's close button and reject() all come here. While an export runs
  // the call returns at once and the window stays open; the request is not remembered, so the user
  // has to ask again.
  if (exportRunning())
    return;
  ReleaseFolderImages();
  c_.status1->clear();
  c_.strip->RemoveAll();
  infoLines_.clear();
  UpdateActions();
  repaint();
  // The controls and the window still hold the user's last choices, so they are read before the
  // dialog ends. The presets are released only after SaveSettings has written them.
  ReadBackSettings(settings_, c_, session_);
  ReadBackWindowState(settings_, this);
  settings::SaveSettings(*OpenStore(settingsFile_), settings_);
  settings_.presets.Release();
  // Stopped before the dialog ends, so no later tick works on the images released above.
  timer_->stop();
  done(QDialog::Accepted);
}

void CQuorvixDlg::closeEvent(QCloseEvent *event) {
  event->ignore(); // the exit routine ends the dialog itself, or refuses
  OnExit();
}

// The base version would close the dialog straight away, passing over both the export check and
// the saving of settings.
void CQuorvixDlg::reject() {
  OnExit();
}

// ---- folder and navigation -----------------------------------------------------------------

void CQuorvixDlg::OnChooseFolder() {
  if (exportRunning())
    return;
  setCursor(Qt::ArrowCursor);
  const QString start = settings_.inradio == 0 ? lastFolderLocation_ : specificFolderLocation_;
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral(u"选择输入文件夹"), start,
                                        QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  // An empty path means the user cancelled; the open folder and the remembered location stay as
  // they were.
  if (chosen.isEmpty())
    return;
  const QString path = QDir::toNativeSeparators(chosen);
  lastFolderLocation_ = path;
  OpenFolder(path, workflow::FolderDisplayName(path));
}

void CQuorvixDlg::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void CQuorvixDlg::dropEvent(QDropEvent *event) {
  // The paths are copied out now because the event and its data are gone by the time DropPaths
  // runs. A URL that is not a local file becomes an empty entry, so the list keeps the number and
  // order of the dropped items.
  QStringList paths;
  for (const QUrl &url : event->mimeData()->urls())
    paths << (url.isLocalFile() ? url.toLocalFile() : QString());
  event->acceptProposedAction();
  // Let the drag source finish before the question box and the preparation run.
  QTimer::singleShot(0, this, [this, paths] { DropPaths(paths); });
}

void CQuorvixDlg::DropPaths(const QStringList &localPaths) {
  const std::optional<workflow::DropTarget> target = workflow::ResolveDrop(localPaths);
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

void CQuorvixDlg::OpenFolder(const QString &path, const QString &displayName) {
  // Two orders matter here: inlast is set before DeriveOutputFolder reads it, and the current
  // directory is changed before ThumbDlg lists it. SaveAndNext later resolves the strip's bare
  // file names against that same directory.
  settings_.inlast = path;
  setWindowTitle(displayName + QStringLiteral(" - ") + kAppName);
  QDir::setCurrent(path);
  outputFolder_ = workflow::DeriveOutputFolder(settings_.outradio, settings_.outrel,
                                               settings_.outspec, settings_.inlast);
  ReleaseFolderImages();
  c_.status1->clear();
  c_.status2->clear();
  c_.strip->RemoveAll();
  infoLines_.clear();
  UpdateActions();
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
    // The inner block destroys the dialog before preparing_ is cleared, so a selection set off by
    // its closing is still ignored by SelectImage.
    ThumbDlg prepare(c_.strip, &infoLines_, QDir::currentPath().toStdString(), this);
    result = prepare.Run();
  }
  preparing_ = false;
  repaint();
  // After any other result there is neither a warning nor a selection, but the strip's updates are
  // switched on again in both cases.
  const bool complete = result == ctl::kPreparationComplete;
  if (complete && c_.strip->count() == 0)
    ShowWarning(this, NoJpegMessage());
  c_.strip->setUpdatesEnabled(true);
  if (complete && c_.strip->count() > 0) {
    // The session needs the preview's size before SelectImage gives it an image to frame.
    const QRect area = PreviewArea(client_->width(), client_->height());
    session_.Resize(area.width(), area.height());
    c_.strip->setFocus();
    // NextImage relies on Enter alone to bring about SelectImage. Here the call is made directly,
    // so the quiet form is used and the image is not made current twice.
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
bool CQuorvixDlg::exportRunning() const {
  return saveNext_->running();
}

editing::StartRules CQuorvixDlg::StartRules() const {
  editing::StartRules rules;
  rules.keepQuarterTurn = c_.holdRotation->isChecked();
  // Without an effective size for the chosen entry, ratio keeps the default it got from
  // StartRules.
  if (const auto preset = settings_.presets.EffectiveSize(c_.sizeList->currentIndex()))
    rules.ratio = framing::SizeRatio{preset->longSide, preset->shortSide};
  rules.colorPolicy =
      color::PolicyFromButtons(c_.policyReset->isChecked(), c_.policyHold->isChecked());
  return rules;
}

void CQuorvixDlg::SelectImage(int i) {
  // Makes item i current: slot first, then information line, session, drawing and staging of the
  // following image. The strip's signal can bring it here at awkward moments, so calls during
  // preparation and indexes out of range are dropped.
  ThumbStrip *strip = c_.strip;
  if (preparing_ || i < 0 || i >= strip->count())
    return;
  const int previous = slots_->currentIndex();
  strip->scrollToItem(strip->item(i));
  strip->repaint();
  // The layer belongs to the image being left and must not carry over to the new one.
  redEye_->DiscardLayer();
  const workflow::MakeCurrentResult made = slots_->MakeCurrent(i);
  if (!made.ok) {
    // The file changed or went away since the folder was listed: say so and skip it.
    ShowOutputFolder();
    ShowError(this, QStringLiteral("\nCannot read %1 any more; it is skipped.          \n\n")
                        .arg(made.failedName));
    // Enter leads back into this method for the next item, so a run of unreadable files is skipped
    // one by one, with a message for each. At the end of the strip the selection goes back
    // instead: with 3 files, coming from index 1 and failing at 2, 2 + 1 < 3 is false and item 1
    // is selected again.
    if (i + 1 < strip->count())
      strip->Enter(i + 1);
    else if (previous >= 0)
      strip->EnterQuietly(previous);
    UpdateActions();
    return;
  }
  const workflow::ImageSlot &slot = slots_->current();
  c_.status1->setText(i < infoLines_.size() ? infoLines_[i] : QString());
  if (session_.NewImage(slot.preview, slot.sourceWidth, slot.sourceHeight, StartRules()))
    ShowColors();
  ShowQuarterTurn();
  Redraw();
  // Asked for only after the current image has been set up and drawn; OnTimer picks up the outcome
  // through PollStaging.
  slots_->StageNext(strip->count());
  UpdateActions();
}

void CQuorvixDlg::NextImage() {
  // With nothing current the index is -1, so next becomes 0 and the test below stops it.
  const int next = slots_->currentIndex() + 1;
  if (next <= 0 || next >= c_.strip->count())
    return;
  c_.strip->Enter(next);
  c_.strip->setFocus();
}

void CQuorvixDlg::SaveAndNext() {
  // The order is fixed: describe the job, take the red-eye layer, hold the image, move the strip
  // on, then start the export. Moving on changes the session and the current slot, so all that the
  // job needs from them has to be gathered first.
  const int i = slots_->currentIndex();
  if (exportRunning() || i < 0)
    return;
  const workflow::ImageSlot &slot = slots_->current();
  workflow::SaveJobRequest request;
  // These are borrowed pointers into live state, good only until the strip moves on; Prepare uses
  // them before that.
  request.frame = &session_.frame();
  request.slot = &slot;
  request.presets = &settings_.presets;
  request.sizeEntry = c_.sizeList->currentIndex();
  request.resolutionEntry = c_.resolutionList->currentIndex();
  request.folder = outputFolder_;
  request.fileName = c_.strip->ItemName(i);
  request.sourcePath = QDir::current().absoluteFilePath(request.fileName).toStdU16String();
  request.tables = &session_.tables();
  std::optional<workflow::ExportJob> job = saveNext_->Prepare(request, settings_.inlast);
  if (!job)
    return; // nothing has changed, the red-eye layer included
  // The layer goes with the job; the preview is put back as the image without it, so what is
  // shown afterwards is what a second save would write.
  job->layer = redEye_->TakeLayer();
  // Must come before Enter below, which makes another image current while the job still needs this
  // one.
  saveNext_->Hold(*job, i);

  c_.strip->SetSavedMark(i);
  c_.strip->setFocus();
  if (i + 1 < c_.strip->count()) {
    c_.strip->Enter(i + 1);
  } else {
    // The last image stays current and starts over as a new one, its ratio kept.
    if (session_.StartOver(StartRules()))
      ShowColors();
    ShowQuarterTurn();
    Redraw();
  }
  // Written after the strip has moved on, because loading the next image puts its own text on the
  // same line.
  c_.status2->setText(QStringLiteral(u"保存") + request.fileName);
  const bool started = saveNext_->Start(std::move(*job));
  // Any refresh made while moving on came before Start, so the Save button has to be brought in
  // line with the export state again.
  UpdateActions();
  if (!started)
    ShowOutputFolder();
}

void CQuorvixDlg::ReleaseFolderImages() {
  // The users of the pictures let go first, and the slots that hold them come last.
  redEye_->DiscardLayer();
  presenter_->Release();
  slots_->ReleaseFolderImages();
}

void CQuorvixDlg::ShowOutputFolder() {
  c_.status2->setText(workflow::ShowOutputFolderText(outputFolder_));
}

// ---- editing -------------------------------------------------------------------------------

void CQuorvixDlg::Redraw(bool place) {
  // Changes to the frame, such as a new ratio, quarter turn or frame key, use the default
  // argument. Color changes leave the frame where it is and pass false.
  presenter_->Redraw(place);
}

void CQuorvixDlg::ShowColors() {
  MoveBars(c_.colorBars, session_.color().current);
}

void CQuorvixDlg::ShowQuarterTurn() {
  ShowQuarterTurnIcons(c_.rotate, session_.frame().rot);
}

void CQuorvixDlg::OnSizePresetChanged() {
  // A new size keeps the quarter turn whatever the hold box says, unlike the refit in OnSettings,
  // which follows the box.
  if (session_.ResetFrame(true, StartRules().ratio))
    Redraw();
}

void CQuorvixDlg::SelectSizePreset(int n) {
  QComboBox *list = c_.sizeList;
  // With 4 entries the valid indexes are 0 to 3, so n = 4 is refused (4 <= 4). Choosing the
  // current entry again does nothing, which keeps the user's framing.
  if (!list->isEnabled() || list->count() <= n || list->currentIndex() == n)
    return;
  list->setCurrentIndex(n); // runs the preset change
}

void CQuorvixDlg::OnColorScroll() {
  session_.SetColors(BarPositions(c_.colorBars));
  Redraw(false);
}

void CQuorvixDlg::StepColorControl(color::ColorControl control, int direction) {
  // The ColorControl values double as indexes into colorBars, so the enum and the bars must stay
  // in the same order.
  QSlider *bar = c_.colorBars[static_cast<int>(control)];
  if (!bar->isEnabled() || !session_.ApplyColorStep(control, direction))
    return;
  ShowColors();
  bar->setFocus(); // the arrow keys then fine-tune the same bar
  Redraw(false);
}

void CQuorvixDlg::ToggleCorrection() {
  // The focus returns to the strip even when there is nothing to toggle.
  c_.strip->setFocus();
  if (!session_.ToggleCorrection())
    return;
  ShowColors();
  Redraw(false);
}

void CQuorvixDlg::StoreColorSettings() {
  if (session_.StoreColors() == color::ColorPolicy::Reset)
    c_.policyReset->setChecked(true);
}

void CQuorvixDlg::SetQuarterTurn(int r) {
  if (!session_.SetQuarterTurn(r))
    return;
  ShowQuarterTurn();
  Redraw();
  c_.strip->setFocus();
}

// ---- dialogs -------------------------------------------------------------------------------

void CQuorvixDlg::ShowHelp(const QString &topic) {
  // Created at the first request and reused for later topics.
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

// ---- size and timer ------------------------------------------------------------------------

void CQuorvixDlg::resizeEvent(QResizeEvent *event) {
  // Only the size grip follows at once. The other controls and the preview wait until OnTimer
  // finds the size settled, so dragging the border does not lay out the window at each step.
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
    // For example, a frame adding 16 x 39 pixels to a 720 x 600 window shrinks the inside to 704 x
    // 561, so the outside measures 720 x 600 again. The flag above makes this happen once.
    const QSize extra = frameGeometry().size() - size();
    if (!extra.isEmpty() && extra != QSize(0, 0)) {
      // The minimum is lowered first; otherwise a window already at its minimum could not shrink
      // by the frame's share.
      setMinimumSize(kMinWindowWidth - extra.width(), kMinWindowHeight - extra.height());
      if (!isMaximized())
        resize(size() - extra);
    }
  }
  // 1. The deferred blit.
  presenter_->BlitStep();
  // 2. The end of a running export; while it runs on a held image, wait with the rest.
  switch (saveNext_->PollExport()) {
  // Staging, layout and the loupe are put off to a later tick, while the blit above has already
  // run, so painting goes on.
  case SaveNext::Poll::Holding:
    return;
  // The export no longer counts as running, so Save can be enabled again and the status line goes
  // back to the output folder.
  case SaveNext::Poll::Ended:
    UpdateActions();
    ShowOutputFolder();
    break;
  case SaveNext::Poll::Idle:
  case SaveNext::Poll::Running:
    break;
  }
  if (slots_->PollStaging())
    ShowOutputFolder();
  // 3. The layout follows a settled size.
  if (sizeSettler_.Tick(client_->rect()) && !isMinimized()) {
    // Relayout gives the preview its new geometry, so it comes before the presenter is told that
    // the size has settled.
    Relayout();
    presenter_->Settled();
    client_->update();
  }
  // 4. The red-eye loupe follows Shift even while the pointer rests.
  redEye_->TimerStep();
}

} // namespace quorvix::ui
