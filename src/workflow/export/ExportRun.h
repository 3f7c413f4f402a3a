#pragma once
// The running export: one worker thread on one ExportJob. Created and owned by the
// user-interface thread, which polls Finished() from its timer; Finished() never blocks.
// Destroying a run waits for the worker, so an exit during an export still leaves a complete
// file (or none).

#include "workflow/export/ExportJob.h"
#include "workflow/export/ExportWorker.h"

#include <atomic>
#include <memory>
#include <thread>

namespace quorvix::workflow {

class ExportRun {
public:
  // Starts ExportWorker on `job` in a thread of its own at below-normal priority. Null when
  // the thread could not be started; the job (and its layer) is then dropped, nothing written.
  // `reached` goes to ExportWorker.
  static std::unique_ptr<ExportRun> Start(ExportJob job, ExportStepHook reached = {});

  ExportRun(const ExportRun &) = delete;
  ExportRun &operator=(const ExportRun &) = delete;
  ~ExportRun();

  // True once the worker has ended. Never blocks.
  bool Finished() const noexcept { return done_.load(std::memory_order_acquire); }
  // Blocks until the worker has ended.
  void Wait();

  // Only after Finished(): the job as the worker left it (fileName empty on failure, and
  // writeError telling why when the file system refused) and what happened.
  const ExportJob &job() const { return job_; }
  ExportStatus status() const { return status_; }
  bool Failed() const { return job_.fileName.isEmpty(); }

private:
  explicit ExportRun(ExportJob job);

  ExportJob job_;
  ExportStatus status_ = ExportStatus::Written;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

} // namespace quorvix::workflow
