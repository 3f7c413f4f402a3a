/*
 * Ties the open folder's journal to the thumbnail strip and to the exports. After Open(),
 * MarkSaved() turns the entries that still stand into marks, output paths and a row to resume at.
 * Attach() then puts a new entry into an export job and remembers its row, and Ended() records the
 * entry the worker hands back. writtenTo_ runs parallel to the strip's rows. The resume notice is
 * prepared by MarkSaved(), shown by StartNotice() and ended by the next key, click or wheel turn
 * through an event filter on the application.
 */
#include "ui/SaveJournal.h"

#include "editing/EditSession.h"
#include "settings/PresetTables.h"
#include "ui/Messages.h"
#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/export/ExportJob.h"
#include "workflow/journal/SavedPresets.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

#include <algorithm>
#include <ctime>

namespace quorvix::ui {

namespace {

// The reverse of the QFile::encodeName in Open(): journal paths are bytes in the file system's
// encoding, not text.
QString PathText(const std::string &bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

QString PathText(const std::filesystem::path &path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

SaveJournal::SaveJournal(QWidget *window, std::filesystem::path journalFolder,
                         std::function<void()> noticeGone)
    : window_(window), journalFolder_(std::move(journalFolder)),
      noticeGone_(std::move(noticeGone)) {}

void SaveJournal::Open(const QString &folder) {
  journal_ = workflow::FolderJournal(journalFolder_, QFile::encodeName(folder).toStdString());
  // Until MarkSaved() sizes the list for the new folder, SavedAs() finds no row in it and returns
  // an empty text.
  writtenTo_.clear();
  pendingRow_ = -1;
  // Not EndNotice(): noticeGone_ does not run while the folder is being changed.
  SetNotice({});
}

int SaveJournal::MarkSaved(ThumbnailStrip *strip) {
  const int count = strip->count();
  resumeText_.clear();
  // Sized before the early return below, so that Ended() has a place for each row even in a folder
  // without any saves yet.
  writtenTo_.assign(static_cast<std::size_t>(count), QString());
  if (journal_.size() == 0)
    return -1;
  std::vector<std::filesystem::path> sources;
  sources.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    sources.push_back(strip->itemEntry(i).entry); // in the working directory
  // The result runs parallel to the strip's rows, with null where no save stands.
  const std::vector<const workflow::JournalEntry *> standing = journal_.StandingAll(sources);
  std::vector<bool> saved(static_cast<std::size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    const workflow::JournalEntry *e = standing[static_cast<std::size_t>(i)];
    if (!e)
      continue;
    strip->SetSavedMark(i);
    saved[static_cast<std::size_t>(i)] = true;
    writtenTo_[static_cast<std::size_t>(i)] = PathText(e->output);
  }
  const int resume = workflow::ResumeIndex(saved);
  if (resume >= 0) {
    // The folder's last image saved stays current; otherwise the one after the last saved.
    const bool atEnd = saved[static_cast<std::size_t>(resume)];
    // With rows 0 and 1 of three saved, resume is 2 and the notice names row 1; with all three
    // saved, resume is 2 as well but the notice names row 2 itself.
    const QString last = strip->itemName(atEnd ? resume : resume - 1);
    resumeText_ = ResumeNoticeText(last, atEnd);
  }
  return resume;
}

std::optional<KeptEdits> SaveJournal::KeptFor(const workflow::ListedName &name,
                                              const settings::PresetTables &presets) const {
  // A source that cannot be stamped gives an empty optional, which never equals the entry's stamp,
  // so it starts as new too.
  const workflow::JournalEntry *e = journal_.Find(name.entry.native());
  // A source changed since it was saved is another picture: it starts as new.
  if (!e || workflow::StampOf(name.entry) != std::optional(e->stamp))
    return std::nullopt;
  KeptEdits kept;
  kept.sizeEntry = workflow::FindSizeEntry(presets, e->size);
  kept.resolutionEntry = workflow::FindResolutionEntry(presets, e->resolution);
  kept.layout = e->layout;
  // The journal's numbers may lie outside the range the color controls take; a value above
  // kColorMax comes back as kColorMax.
  auto clamp = [](int32_t v) { return std::clamp(v, color::kColorMin, color::kColorMax); };
  kept.color = {clamp(e->color.brightness), clamp(e->color.contrast), clamp(e->color.red),
                clamp(e->color.green), clamp(e->color.blue)};
  return kept;
}

QString SaveJournal::SavedAs(int row) const {
  if (row < 0 || row >= static_cast<int>(writtenTo_.size()) ||
      writtenTo_[static_cast<std::size_t>(row)].isEmpty())
    return {};
  return SavedAsText(writtenTo_[static_cast<std::size_t>(row)]);
}

bool SaveJournal::MayReplace(const workflow::ExportJob &job, const workflow::ListedName &source) {
  const std::filesystem::path target = job.TargetPath();
  std::error_code ec;
  // Saving a photo again over its own output needs no question. With the error code, exists() does
  // not throw, and a path it cannot examine counts as absent.
  if (!std::filesystem::exists(target, ec) || journal_.Wrote(target, source.entry.native()))
    return true;
  const QString sourcePath = PathText(std::filesystem::path(journal_.folderPath()) / source.entry);
  window_->setCursor(Qt::ArrowCursor);
  return AskYesNo(window_, ReplaceOutputQuestion(PathText(target), sourcePath));
}

void SaveJournal::Attach(workflow::ExportJob &job, int row, const editing::EditSession &session,
                         const settings::PresetTables &presets) {
  // Cleared first, so that after an early return Ended() does not credit this export to the row of
  // an earlier one.
  pendingRow_ = -1;
  if (!journal_.open())
    return;
  workflow::JournalEntry e;
  e.source = job.entry.empty() ? job.fileName.toStdString() : job.entry.native();
  // Taken before the export starts; KeptFor() later compares the source with this stamp to tell
  // whether it has changed.
  const std::optional<workflow::FileStamp> stamp = workflow::StampOf(job.sourcePath);
  if (!stamp)
    return; // a source gone meanwhile; the export says so
  e.stamp = *stamp;
  e.output = workflow::JournalOutputPath(job.TargetPath());
  e.size = workflow::SaveSizeChoice(presets, session.selections().sizeEntry);
  e.resolution = workflow::SaveResolutionChoice(presets, session.selections().resolutionEntry);
  e.layout = session.PortableLayout();
  e.color = session.color().current;
  e.savedAt = static_cast<int64_t>(std::time(nullptr));
  // The job carries all that its journal line needs, so the worker does not have to reach into
  // journal_, which belongs to the user-interface thread.
  job.journalFile = journal_.file();
  job.journalHead = journal_.Head();
  job.journalKey = journal_.key();
  job.journalEntry = std::move(e);
  pendingRow_ = row;
}

void SaveJournal::Ended(std::optional<workflow::JournalEntry> written) {
  // A folder opened meanwhile (Open forgets the row) has another journal; the line is in the
  // file of the folder it was saved from.
  if (written && pendingRow_ >= 0) {
    // The output path is read here, before the entry is moved into the journal below.
    if (pendingRow_ < static_cast<int>(writtenTo_.size()))
      writtenTo_[static_cast<std::size_t>(pendingRow_)] = PathText(written->output);
    journal_.Record(std::move(*written));
  }
  pendingRow_ = -1;
}

void SaveJournal::StartNotice() {
  SetNotice(resumeText_);
  // The text serves once: a second call without a new listing would set an empty notice.
  resumeText_.clear();
}

void SaveJournal::EndNotice() {
  if (notice_.isEmpty())
    return;
  // The notice is emptied before the callback, which may rebuild the status line from notice().
  SetNotice({});
  if (noticeGone_)
    noticeGone_();
}

void SaveJournal::SetNotice(const QString &text) {
  // The filter is installed exactly while a notice stands. Replacing one text by another touches
  // neither branch, so it is never installed twice.
  if (notice_.isEmpty() && !text.isEmpty())
    qApp->installEventFilter(this);
  else if (!notice_.isEmpty() && text.isEmpty())
    qApp->removeEventFilter(this);
  notice_ = text;
}

bool SaveJournal::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::MouseButtonPress:
  case QEvent::Wheel:
    // Whatever the user does next, the line goes back to what it says at rest.
    EndNotice();
    break;
  default:
    break;
  }
  // The base class returns false, so the key or click that ended the notice still reaches its
  // target. EndNotice() may remove this filter while it runs; Qt allows that.
  return QObject::eventFilter(watched, event);
}

} // namespace quorvix::ui
