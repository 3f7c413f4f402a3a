/*
 * Runs one export on its own thread: Start moves the job into a heap-held run whose address the
 * thread keeps, the worker fills status_ and job_, then sets done_, and Wait or the destructor
 * joins.
 */
#include "workflow/export/ExportRun.h"

#include "workflow/ForegroundWork.h"

#include <system_error>

namespace quorvix::workflow {

ExportRun::ExportRun(ExportJob job) : job_(std::move(job)) {}

std::unique_ptr<ExportRun> ExportRun::Start(ExportJob job, ExportStepHook reached) {
  std::unique_ptr<ExportRun> run(new ExportRun(std::move(job)));
  try {
    run->thread_ = std::thread([r = run.get(), reached = std::move(reached)] {
      LowerThreadPriority();
      const ForegroundWork::Scope awaited(ForegroundWork::Decodes()); // background steps aside
      r->status_ = ExportWorker(r->job_, {}, reached);
      // Stored last: the release pairs with the acquire in Finished(), so a reader seeing true
      // also sees status_ and job_ complete.
      r->done_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error &) {
    return nullptr;
  }
  return run;
}

void ExportRun::Wait() {
  if (thread_.joinable())
    thread_.join();
}

ExportRun::~ExportRun() {
  Wait();
}

} // namespace quorvix::workflow
