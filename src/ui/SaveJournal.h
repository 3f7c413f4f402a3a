#pragma once
// The open folder's journal beside the main window: the saved marks that last from one run to
// the next, where a folder reopens, the frame a saved image comes back with, what its
// information line says of its written file, the journal lines each Save/Next hands to its
// worker, and the question before an output written from another photo is replaced.
//
// Owned by the main window; user-interface thread only.

#include "ui/EditControls.h"
#include "workflow/FolderListing.h"
#include "workflow/journal/FolderJournal.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quorvix::editing {
class EditSession;
}
namespace quorvix::settings {
class PresetTables;
}
namespace quorvix::workflow {
struct ExportJob;
}

namespace quorvix::ui {

class ThumbnailStrip;

class SaveJournal : public QObject {
public:
  // Journals are kept in `journalFolder`; boxes open over `window`. `noticeGone` runs when the
  // notice has ended, so the status line can say what it says at rest.
  SaveJournal(QWidget *window, std::filesystem::path journalFolder,
              std::function<void()> noticeGone);

  // `folder` is now the input folder (and the working directory): its journal is read.
  void Open(const QString &folder);
  // Once the folder is listed into `strip`: marks every item whose save still stands and
  // returns the item to start at, the one after the last marked; -1 when nothing is marked.
  int MarkSaved(ThumbnailStrip *strip);
  // Once that item is current: the notice says where the folder reopened, until the next key,
  // click or change of image (EndNotice).
  void StartNotice();
  void EndNotice();
  // What status line 2 says in place of the output folder; empty when nothing.
  const QString &notice() const { return notice_; }

  // How item `row` (`name`) was saved, when it was and its source has not changed since.
  std::optional<KeptEdits> KeptFor(const workflow::ListedName &name,
                                   const settings::PresetTables &presets) const;
  // What the information line of item `row` says of its save ("saved as" and where it was
  // written); empty when it has none that stands.
  QString SavedAs(int row) const;

  // Before Save/Next writes `job`: when its file exists and was not last written from this
  // source, asks whether to replace it; false when the user said no.
  bool MayReplace(const workflow::ExportJob &job, const workflow::ListedName &source);
  // The lines that record this save go with `job` (item `row`), made from the session's frame,
  // colors and preset choices.
  void Attach(workflow::ExportJob &job, int row, const editing::EditSession &session,
              const settings::PresetTables &presets);
  // The attached export ended: its file written and recorded as `written` (the job's entry as
  // the worker left it), or not (none).
  void Ended(std::optional<workflow::JournalEntry> written);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void SetNotice(const QString &text);

  QWidget *window_;
  std::filesystem::path journalFolder_;
  workflow::FolderJournal journal_;
  std::vector<QString> writtenTo_; // per strip item: where its standing save was written
  int pendingRow_ = -1;
  QString resumeText_; // what the notice will say of the folder just listed
  QString notice_;
  std::function<void()> noticeGone_;
};

} // namespace quorvix::ui
