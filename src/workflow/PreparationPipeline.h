#pragma once
// Prepares the files of a folder being opened on a pool of worker threads (one per core) and
// hands the results to the caller strictly in listing order, as they become available. The
// preparation dialog's timer calls TakeFinished at every tick and takes everything ready, so
// the counter, the shrinking total and cancel behave as with one file per tick while all
// cores work.
//
// Owned by the dialog; its member functions are for one thread (the user-interface thread).
// Destruction cancels and joins the workers.

#include "workflow/FilePreparation.h"
#include "workflow/FolderListing.h"
#include "workflow/ForegroundWork.h"
#include "workflow/MemoryBudget.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorvix::workflow {

// The work for one file. Called on worker threads, concurrently for different files; must
// return promptly once `cancel` is set. Cancel also wakes a `cancel.wait(false)`.
using PrepareFn = std::function<PreparedFile(const std::filesystem::path &file, const QString &name,
                                             const std::atomic<bool> &cancel)>;

// The most memory the work for one file may take, in bytes (read from its header).
using EstimateFn = std::function<uint64_t(const std::filesystem::path &file)>;

struct PipelineOptions {
  int threads = 0; // <= 0: one per core the process may run on
  // When set, each file's work starts only once its estimate is admitted by a budget of
  // `memoryBudget` bytes (0: a quarter of the physical memory); see MemoryBudget.
  EstimateFn estimate;
  uint64_t memoryBudget = 0;
  // Background work: the workers step aside for this foreground work (see ForegroundWork).
  ForegroundWork *yieldTo = nullptr;
  // With yieldTo: none of them starts a file while any of that work runs.
  bool yieldFully = false;
};

// The header-based estimate of PrepareFile with `options`: its decode (EstimateDecodeBytes of
// the probe) or, when the embedded thumbnail is tried first and takes more, the thumbnail's
// (EmbeddedTileBytes); a file whose header does not read counts as nothing.
uint64_t EstimatePreparation(const std::filesystem::path &file, const PrepareOptions &options);

// The cores this process may run on (its affinity mask), at least 1.
int UsableCores();

class PreparationPipeline {
public:
  // Starts the workers at once over `names` (from ListJpegCandidates) inside `folder`.
  // threads <= 0: one per core.
  PreparationPipeline(std::filesystem::path folder, std::vector<ListedName> names,
                      PrepareFn prepare, int threads = 0);
  PreparationPipeline(std::filesystem::path folder, std::vector<ListedName> names,
                      PrepareFn prepare, PipelineOptions options);
  ~PreparationPipeline();
  PreparationPipeline(const PreparationPipeline &) = delete;
  PreparationPipeline &operator=(const PreparationPipeline &) = delete;

  int candidateCount() const { return static_cast<int>(names_.size()); }
  // Every file finished since the last call, in listing order, never blocking. Skipped files
  // are included (listed == false) so the caller can lower its total.
  std::vector<PreparedFile> TakeFinished();
  // Waits for the next file in order (for callers without a timer). nullopt when all taken.
  std::optional<PreparedFile> TakeNext();
  bool allTaken() const { return taken_ == names_.size(); }
  // Stops the workers after the file each is on (decodes and waits for memory or for their
  // turn see the flag too) and joins them.
  void Cancel();

  MemoryBudget &memoryBudget() { return budget_; }

private:
  void Work(int index, int workers);

  std::filesystem::path folder_;
  std::vector<ListedName> names_;
  PrepareFn prepare_;
  PipelineOptions options_;
  MemoryBudget budget_;
  std::atomic<bool> cancel_{false};
  std::atomic<std::size_t> nextToClaim_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::optional<PreparedFile>> results_; // guarded by mutex_
  std::size_t taken_ = 0;                            // user-interface thread only
  std::vector<std::thread> workers_;
};

// The dialog's counter: done files listed, total still expected; a skipped file lowers the
// total.
struct PreparationCounter {
  unsigned done = 0;
  unsigned total = 0;
  void Count(const PreparedFile &file) {
    if (file.listed)
      ++done;
    else if (total > 0)
      --total;
  }
};

} // namespace quorvix::workflow
