/*
 * Prepares the files of a folder on several threads and hands the results out in list order. Each
 * worker waits for its turn beside foreground work, claims the next index, waits for memory if an
 * estimate function is set, prepares the file and stores the result under that index. TakeFinished
 * and TakeNext move results out from the front, sharing taken_ and the mutex with the workers.
 * Cancel raises one flag that each of these waits checks, then joins the threads.
 */
#include "workflow/PreparationPipeline.h"

#include "workflow/EmbeddedTile.h"

#include "imaging/DecodeMemory.h"
#include "imaging/JpegProbe.h"
#include "imaging/PictureDecoder.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>

namespace quorvix::workflow {

// An estimate of 0 means the file cannot be read or probed; such a file still goes through the
// budget in its turn. The two decodes never overlap, so the larger one counts, not their sum: 300
// MB and 10 MB need 300 MB.
uint64_t EstimatePreparation(const std::filesystem::path &file, const PrepareOptions &options) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return 0;
  const imaging::ProbeResult probe = imaging::ProbePictureFile(file);
  if (probe.status != imaging::ProbeStatus::Ok)
    return 0;
  const TilePlacement place = PlaceThumbnail(probe.info.width, probe.info.height);
  const uint64_t decode = imaging::EstimateDecodeBytes(
      probe.info, uint64_t(st.st_size), TileDecodeScale(probe.info.width, probe.info.height, place),
      imaging::CoefficientBytes(file, probe.info));
  // The thumbnail's decode comes first and is over before the picture's starts.
  return options.embeddedFirst ? std::max(decode, EmbeddedTileBytes()) : decode;
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts the cores this process may run on, which can be fewer than the
  // machine has. The fallback may report 0 when it does not know, hence the floor of 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0)
    return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

PreparationPipeline::PreparationPipeline(std::filesystem::path folder,
                                         std::vector<ListedName> names, PrepareFn prepare,
                                         int threads)
    : PreparationPipeline(std::move(folder), std::move(names), std::move(prepare),
                          PipelineOptions{threads, {}, 0, nullptr}) {}

PreparationPipeline::PreparationPipeline(std::filesystem::path folder,
                                         std::vector<ListedName> names, PrepareFn prepare,
                                         PipelineOptions options)
    : folder_(std::move(folder)), names_(std::move(names)), prepare_(std::move(prepare)),
      options_(std::move(options)),
      budget_(options_.memoryBudget > 0 ? options_.memoryBudget : QuarterOfPhysicalMemory()),
      results_(names_.size()) {
  int threads = options_.threads > 0 ? options_.threads : UsableCores();
  // No more threads than files; an empty list starts none.
  threads = std::min<int>(threads, static_cast<int>(names_.size()));
  workers_.reserve(threads);
  // Threads start in the constructor's body, once the members they read are set up.
  for (int t = 0; t < threads; ++t)
    workers_.emplace_back([this, t, threads] { Work(t, threads); });
}

PreparationPipeline::~PreparationPipeline() {
  Cancel();
}

void PreparationPipeline::Work(int index, int workers) {
  while (!cancel_.load(std::memory_order_relaxed)) {
    // The turn comes before the claim, so a worker held back here has no index in hand. Holding
    // one would stall the budget, which admits strictly by index.
    if (options_.yieldTo) {
      options_.yieldTo->WaitForTurn(index, workers, cancel_, options_.yieldFully);
      if (cancel_.load())
        return;
    }
    // One number serves as the place in names_, the place in results_ and the budget ticket. The
    // atomic increment gives each index to a single worker.
    const std::size_t i = nextToClaim_.fetch_add(1);
    if (i >= names_.size())
      return;
    const ListedName &name = names_[i];
    const std::filesystem::path file = folder_ / name.entry;
    PreparedFile result;
    {
      MemoryBudget::Grant grant; // given back before the result is handed out
      if (options_.estimate) {
        grant = budget_.Admit(i, options_.estimate(file), cancel_);
        if (!grant.admitted())
          return; // cancelled while waiting
      }
      result = prepare_(file, name.shown, cancel_);
    }
    result.name = name.shown;
    result.entry = name.entry;
    if (cancel_.load(std::memory_order_relaxed))
      result.listed = false; // a cancelled decode may have stopped part-way
    {
      std::lock_guard lock(mutex_);
      results_[i] = std::move(result);
    }
    ready_.notify_all();
  }
}

std::vector<PreparedFile> PreparationPipeline::TakeFinished() {
  std::vector<PreparedFile> out;
  std::lock_guard lock(mutex_);
  // Stops at the first gap: with results 0, 1 and 3 in, it returns 0 and 1, and 3 stays until 2
  // has arrived.
  while (taken_ < results_.size() && results_[taken_]) {
    out.push_back(std::move(*results_[taken_]));
    results_[taken_].reset();
    ++taken_;
  }
  return out;
}

std::optional<PreparedFile> PreparationPipeline::TakeNext() {
  std::unique_lock lock(mutex_);
  if (taken_ >= results_.size() || cancel_)
    return std::nullopt;
  ready_.wait(lock, [&] { return results_[taken_].has_value() || cancel_.load(); });
  // Still empty after the wait means the wait ended through a cancel.
  if (!results_[taken_])
    return std::nullopt;
  PreparedFile file = std::move(*results_[taken_]);
  results_[taken_].reset();
  ++taken_;
  return file;
}

// The flag is raised before the wakes, so a woken thread finds it set. Results are cleared only
// after the joins, when no worker can store another. A second call, such as the destructor's,
// finds no threads left to join.
void PreparationPipeline::Cancel() {
  cancel_.store(true);
  cancel_.notify_all();
  budget_.WakeAll();
  if (options_.yieldTo)
    options_.yieldTo->WakeAll();
  ready_.notify_all();
  for (std::thread &w : workers_)
    if (w.joinable())
      w.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  for (auto &r : results_)
    r.reset();
}

} // namespace quorvix::workflow
