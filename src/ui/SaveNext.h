#pragma once
// Save/Next beside the main window: the checks before an export (the output folder, the
// output size), the saved mark and the export run of one image on its worker, the timer's
// poll that notices its end (a failed export takes its mark back and says which file and
// why), and what status line 2 says while an export is under way. The window moves on to the
// next image itself.
//
// Owned by the main window; user-interface thread only.

#include "ui/ThumbnailStrip.h"
#include "workflow/FolderListing.h"
#include "workflow/OutputFolder.h"
#include "workflow/export/ExportJob.h"
#include "workflow/export/ExportWorker.h"
#include "workflow/export/SaveJob.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QTimer;
class QWidget;

namespace quorvix::editing {
class EditSession;
}
namespace quorvix::workflow {
class ExportRun;
class SlotSet;
} // namespace quorvix::workflow

namespace quorvix::ui {

// Save/Next's request for the current image: its picture, the session's frame, chosen presets
// and tone tables, the output folder and the strip item's names.
workflow::SaveJobRequest SaveRequest(const editing::EditSession &session,
                                     const workflow::ImageSlot &slot, const QString &folder,
                                     const workflow::ListedName &name);

class SaveNext {
public:
  // Boxes open over `window`; while the failure box shows, `timer` stops and `pointerOwner`
  // shows the arrow. The saved marks are `strip`'s.
  SaveNext(QWidget *window, QWidget *pointerOwner, QTimer *timer, ThumbnailStrip *strip,
           workflow::SlotSet &slotSet);
  ~SaveNext();

  // The job for the current image, or none when the output folder cannot be used (it is the
  // input folder, or it cannot be made: the box names the folder and why) or the output
  // would be too large (the box has been shown; nothing has changed).
  std::optional<workflow::ExportJob> Prepare(const workflow::SaveJobRequest &request,
                                             const QString &inputFolder);
  // The job's image (strip item `index`) is held for the export and given its saved mark;
  // Start runs it.
  void Hold(const workflow::ExportJob &job, int index);
  // Starts the held job. False when no thread could be started: nothing is written, the mark
  // has been taken back, the box has been shown and nothing is held.
  bool Start(workflow::ExportJob job);

  enum class Poll {
    Idle,    // no export
    Holding, // running on the current or the staged image: the timer waits with the rest
    Running, // running
    Ended,   // just ended (if it failed, the mark has been taken back and the box shown)
  };
  Poll PollExport();

  bool running() const { return run_ != nullptr; }
  // The journal entry the export that last ended recorded (with the written file's stamp);
  // none when it failed.
  std::optional<workflow::JournalEntry> TakeJournalEntry() {
    return std::exchange(journalEntry_, std::nullopt);
  }

  // Status line 2 at rest: "保存" and the file name from Hold until the export has ended,
  // otherwise the output folder line.
  QString StatusLine(const QString &outputFolder) const;

  // Tests: the folder creation and the worker's step hook in place of the program's.
  void SetFolderMakerForTesting(workflow::MakeFolders make) { makeFolders_ = std::move(make); }
  void SetStepHookForTesting(workflow::ExportStepHook reached) { reached_ = std::move(reached); }

private:
  void Release();
  // Takes the mark back and shows the failure box naming the file.
  void ReportFailure(const QString &reason);

  QWidget *window_;
  QWidget *pointerOwner_;
  QTimer *timer_;
  ThumbnailStrip *strip_;
  workflow::SlotSet &slots_;
  std::unique_ptr<workflow::ExportRun> run_;
  int index_ = -1;   // the strip item being exported, -1 when none
  QString fileName_; // its file name
  ThumbnailStrip::SetMark mark_;
  std::optional<workflow::JournalEntry> journalEntry_;
  workflow::MakeFolders makeFolders_ = workflow::CreateFolders;
  workflow::ExportStepHook reached_;
};

} // namespace quorvix::ui
