/*
 * Carries one save at a time from request to finished export. Prepare() readies the output folder
 * and builds the job, Hold() keeps its source and marks the strip, Start() launches the run, and
 * PollExport() is asked until it reports the end. index_, fileName_ and mark_ describe the save
 * from Hold() to Release(); ReportFailure() reads them, so it has to come before Release().
 */
#include "ui/SaveNext.h"

#include "editing/EditSession.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "workflow/OutputFolder.h"
#include "workflow/SlotSet.h"
#include "workflow/export/ExportRun.h"

#include <QTimer>
#include <QWidget>

namespace quorvix::ui {

SaveNext::SaveNext(QWidget *window, QWidget *pointerOwner, QTimer *timer, ThumbnailStrip *strip,
                   workflow::SlotSet &slotSet)
    : window_(window), pointerOwner_(pointerOwner), timer_(timer), strip_(strip), slots_(slotSet) {}

SaveNext::~SaveNext() = default;

workflow::SaveJobRequest SaveRequest(const editing::EditSession &session,
                                     const workflow::ImageSlot &slot, const QString &folder,
                                     const workflow::ListedName &name) {
  const editing::Selections &chosen = session.selections();
  std::error_code ec;
  // The entry is relative to the working directory, which follows the input folder. Made absolute
  // now, the path still leads to this photo after another folder is opened.
  std::filesystem::path sourcePath = std::filesystem::absolute(name.entry, ec);
  if (ec)
    sourcePath = name.entry;
  return {.picture = workflow::PictureOf(slot),
          .frame = session.frame(),
          .size = chosen.size,
          .resolution = chosen.resolution,
          .tables = session.tables(),
          .folder = folder,
          .fileName = name.shown,
          .entry = name.entry,
          .sourcePath = std::move(sourcePath)};
}

// Nothing is marked or held yet, so the returns without a job have nothing to undo.
std::optional<workflow::ExportJob> SaveNext::Prepare(const workflow::SaveJobRequest &request,
                                                     const QString &inputFolder) {
  const workflow::PrepareResult folder =
      workflow::PrepareOutputFolder(inputFolder, request.folder, makeFolders_);
  switch (folder.outcome) {
  case workflow::PrepareOutcome::Coincide:
    pointerOwner_->setCursor(Qt::ArrowCursor);
    ShowError(window_, CoincideMessage());
    return std::nullopt;
  case workflow::PrepareOutcome::Failed:
    // No shell here asks on our behalf, so the reason is ours to tell.
    pointerOwner_->setCursor(Qt::ArrowCursor);
    ShowError(window_,
              OutputFolderFailedMessage(request.folder, OutputFolderFailureText(folder.failure)));
    return std::nullopt;
  case workflow::PrepareOutcome::Ready:
    break;
  }
  workflow::SaveJob made = workflow::MakeSaveJob(request);
  if (made.status != workflow::GeometryStatus::Ok) {
    ShowError(window_, OversizeMessage());
    return std::nullopt;
  }
  // A member is not moved implicitly on return; without std::move the job would be copied.
  return std::move(made.job);
}

void SaveNext::Hold(const workflow::ExportJob &job, int index) {
  slots_.SetExportSource(job.source);
  index_ = index;
  fileName_ = job.fileName;
  // The mark is set before the file is written. The returned value is kept so that ReportFailure()
  // can take the mark back.
  mark_ = strip_->SetSavedMark(index);
}

bool SaveNext::Start(workflow::ExportJob job) {
  run_ = workflow::ExportRun::Start(std::move(job), reached_);
  if (run_)
    return true;
  // No thread: say so rather than leave Save/Next dead.
  ReportFailure(ExportNotStartedText());
  Release();
  return false;
}

void SaveNext::Release() {
  run_.reset();
  index_ = -1;
  fileName_.clear();
  mark_ = {};
  slots_.ClearExportSource();
}

void SaveNext::ReportFailure(const QString &reason) {
  // The mark goes first, so that the strip behind the box already tells the truth.
  strip_->TakeBackSavedMark(mark_);
  mark_ = {};
  // The run is still set at this point, so a tick that polled while the box is open would report
  // the same failure again.
  timer_->stop();
  pointerOwner_->setCursor(Qt::ArrowCursor); // the pointer shapes are the client area's
  ShowError(window_, SavingFailedMessage(fileName_, reason));
  timer_->start();
}

QString SaveNext::StatusLine(const QString &outputFolder) const {
  // index_ is -1 except between Hold() and Release(), so it tells whether a save is under way.
  if (index_ >= 0)
    return SavingText(fileName_);
  return OutputFolderText(outputFolder);
}

SaveNext::Poll SaveNext::PollExport() {
  if (!run_)
    return Poll::Idle;
  if (!run_->Finished()) {
    // Saving row 4 while row 4 is current or staged gives Holding; once the current row is 5 and
    // the staged one 6, it gives Running.
    const bool held =
        index_ >= 0 && (slots_.currentIndex() == index_ || slots_.stagedIndex() == index_);
    return held ? Poll::Holding : Poll::Running;
  }
  // Left empty by a failure, and also by a success whose job carried no entry.
  journalEntry_.reset();
  if (!run_->Failed())
    journalEntry_ = run_->job().journalEntry;
  else
    ReportFailure(ExportFailureText(run_->status(), run_->job().writeError));
  // Comes last because it drops the run, whose entry, status and write error were read above. The
  // next poll then returns Idle, so Ended is reported once for each export.
  Release();
  return Poll::Ended;
}

} // namespace quorvix::ui
