#include "ui/SaveNext.h"

#include "ui/Messages.h"
#include "workflow/OutputFolder.h"
#include "workflow/SlotSet.h"
#include "workflow/export/ExportRun.h"

#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <system_error>

namespace quorvix::ui {

namespace {

// Why an export wrote nothing, as the line under the failure box's text says it.
QString ExportFailureReason(workflow::ExportStatus status, std::error_code ec) {
  using workflow::ExportStatus;
  switch (status) {
  case ExportStatus::Written:
    return {};
  case ExportStatus::NoSource:
    return QStringLiteral("there is no picture to write");
  case ExportStatus::SameAsSource:
    return QStringLiteral("it would replace its own source file");
  case ExportStatus::RenderFailed:
    return QStringLiteral("there is not enough memory");
  case ExportStatus::WriteFailed:
    break;
  }
  if (!ec)
    return QStringLiteral("the picture could not be encoded");
  if (ec == std::errc::no_space_on_device || ec.value() == EDQUOT)
    return QStringLiteral("the disk is full");
  if (ec == std::errc::read_only_file_system)
    return QStringLiteral("the disk is read-only");
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
    return QStringLiteral("permission denied");
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
    return QStringLiteral("the output folder is gone");
  if (ec == std::errc::file_too_large)
    return QStringLiteral("the file is larger than the disk takes");
  QString text = QString::fromStdString(ec.message());
  if (!text.isEmpty())
    text[0] = text[0].toLower();
  return text;
}

} // namespace

SaveNext::SaveNext(QWidget *window, QWidget *pointerOwner, QTimer *timer, ThumbnailStrip *strip,
                   workflow::SlotSet &slotSet)
    : window_(window), pointerOwner_(pointerOwner), timer_(timer), strip_(strip), slots_(slotSet) {}

SaveNext::~SaveNext() = default;

std::optional<workflow::ExportJob> SaveNext::Prepare(const workflow::SaveJobRequest &request,
                                                     const QString &inputFolder) {
  const workflow::PrepareResult folder =
      workflow::PrepareOutputFolder(inputFolder, request.folder, makeFolders_);
  switch (folder.outcome) {
  case workflow::PrepareOutcome::Coincide:
    pointerOwner_->setCursor(Qt::ArrowCursor);
    ShowError(window_, workflow::kCoincideMessage);
    return std::nullopt;
  case workflow::PrepareOutcome::Failed:
    // No shell here asks on our behalf, so the reason is ours to tell.
    pointerOwner_->setCursor(Qt::ArrowCursor);
    ShowError(window_, OutputFolderFailedMessage(request.folder, folder.reason));
    return std::nullopt;
  case workflow::PrepareOutcome::Ready:
    break;
  }
  workflow::SaveJob made = workflow::MakeSaveJob(request);
  if (made.status != workflow::GeometryStatus::Ok) {
    ShowError(window_, workflow::OversizeMessage());
    return std::nullopt;
  }
  return std::move(made.job);
}

void SaveNext::Hold(const workflow::ExportJob &job, int index) {
  slots_.SetExportSource(job.source);
  index_ = index;
  fileName_ = job.fileName;
  mark_ = strip_->SetSavedMark(index);
}

bool SaveNext::Start(workflow::ExportJob job) {
  run_ = workflow::ExportRun::Start(std::move(job), reached_);
  if (run_)
    return true;
  // No thread: say so rather than leave Save/Next dead.
  ReportFailure(QStringLiteral("the export could not be started"));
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
  timer_->stop();
  pointerOwner_->setCursor(Qt::ArrowCursor); // the pointer shapes are the client area's
  ShowError(window_, SavingFailedMessage(fileName_, reason));
  timer_->start();
}

QString SaveNext::StatusLine(const QString &outputFolder) const {
  if (index_ >= 0)
    return QStringLiteral(u"保存") + fileName_;
  return workflow::ShowOutputFolderText(outputFolder);
}

SaveNext::Poll SaveNext::PollExport() {
  if (!run_)
    return Poll::Idle;
  if (!run_->Finished()) {
    const bool held =
        index_ >= 0 && (slots_.currentIndex() == index_ || slots_.stagedIndex() == index_);
    return held ? Poll::Holding : Poll::Running;
  }
  if (run_->Failed())
    ReportFailure(ExportFailureReason(run_->status(), run_->job().writeError));
  Release();
  return Poll::Ended;
}

} // namespace quorvix::ui
