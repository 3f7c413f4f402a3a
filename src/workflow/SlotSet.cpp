#include "workflow/SlotSet.h"

#include "workflow/MemoryBudget.h"
#include "workflow/PreparationPipeline.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

namespace quorvix::workflow {

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
// However small the pictures, no more than this many are staged: the rest of the folder would
// be decoded for nothing after every jump.
constexpr std::size_t kMaxAhead = 32;

uint64_t PixelBytes(const imaging::Image &image) {
  return static_cast<uint64_t>(std::max<std::ptrdiff_t>(image.stride(), 0)) *
         static_cast<uint64_t>(std::max(image.height(), 0));
}

uint64_t SlotBytes(const ImageSlot &slot) {
  return (slot.source ? PixelBytes(*slot.source) : 0) + PixelBytes(slot.preview);
}

} // namespace

uint64_t DefaultSlotBudget() {
  return std::clamp<uint64_t>(QuarterOfPhysicalMemory() / 2, 512 * kMiB, 2048 * kMiB);
}

SlotSet::SlotSet(SlotDecoder &decoder, int screenHeight, FileNameOf fileNameOf, SlotStatus status,
                 SlotSetOptions options)
    : decoder_(decoder), screenHeight_(screenHeight), fileNameOf_(std::move(fileNameOf)),
      status_(std::move(status)),
      budget_(options.budgetBytes > 0 ? options.budgetBytes : DefaultSlotBudget()) {
  workerCount_ = options.workers > 0 ? options.workers : std::min(UsableCores(), 4);
  try {
    for (int w = 0; w < workerCount_; ++w)
      workers_.emplace_back([this, w] { Work(w); });
  } catch (const std::system_error &) {
    // Fewer threads than asked for; with none, nothing is staged and MakeCurrent decodes.
  }
}

SlotSet::~SlotSet() {
  {
    std::lock_guard lock(mutex_);
    stopping_.store(true);
    for (Entry *e : {&current_, &spare_})
      if (e->job)
        e->job->cancel.store(true);
    for (Entry &e : ahead_)
      if (e.job)
        e.job->cancel.store(true);
    queue_.clear();
  }
  work_.notify_all();
  currentDecode_.WakeAll();
  for (std::thread &t : workers_)
    t.join();
}

void SlotSet::Work(int worker) {
  const int workers = workerCount_;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_.load() || !queue_.empty() || !trash_.empty(); });
      if (!trash_.empty()) {
        std::vector<ImageSlot> freed = std::move(trash_);
        trash_.clear();
        lock.unlock();
        freed.clear(); // unmapping a full-size picture costs about as much as drawing one
        continue;
      }
      if (stopping_.load())
        return;
    }
    // The current image's decode goes first: while it runs, only as many workers start a
    // staged decode as leave it a core.
    currentDecode_.WaitForTurn(worker, workers, stopping_);
    std::shared_ptr<Job> job;
    {
      std::lock_guard lock(mutex_);
      if (stopping_.load())
        return;
      if (queue_.empty())
        continue;
      job = std::move(queue_.front());
      queue_.pop_front();
      job->started = true;
    }
    ImageSlot slot;
    {
      // The full picture of the image shown counts as the current decode: the staged ones
      // leave it a core.
      std::optional<ForegroundWork::Scope> shown;
      if (job->foreground)
        shown.emplace(currentDecode_);
      LoadIntoSlot(slot, job->index, job->file, decoder_, screenHeight_, &job->cancel);
    }
    {
      std::lock_guard lock(mutex_);
      job->done = true;
      if (job->cancel.load())
        trash_.push_back(std::move(slot)); // let go meanwhile: freed on the next round
      else
        job->result = std::move(slot);
    }
    done_.notify_all();
  }
}

std::filesystem::path SlotSet::FileOf(int index) const {
  const std::filesystem::path relative =
      fileNameOf_ ? fileNameOf_(index).entry : std::filesystem::path();
  // Made absolute now: a staging worker must not follow a later change of working directory
  // into another folder.
  std::error_code ec;
  std::filesystem::path file = std::filesystem::absolute(relative, ec);
  return ec ? relative : file;
}

void SlotSet::SendLoading(SlotDecode what, int index) const {
  if (status_.loading)
    status_.loading(what, fileNameOf_ ? fileNameOf_(index).shown : QString());
}

void SlotSet::SendLoaded() const {
  if (status_.loaded)
    status_.loaded();
}

bool SlotSet::JobDone(const Job &job) const {
  std::lock_guard lock(mutex_);
  return job.done;
}

bool SlotSet::stagingBusy() const {
  if (spare_.job || current_.job)
    return true;
  return std::any_of(ahead_.begin(), ahead_.end(), [](const Entry &e) { return e.job != nullptr; });
}

std::vector<int> SlotSet::stagedIndices() const {
  std::vector<int> out;
  for (const Entry &e : ahead_)
    out.push_back(e.slot.index);
  return out;
}

bool SlotSet::holds(int i) const {
  if (i < 0)
    return false;
  if (current_.slot.index == i || spare_.slot.index == i)
    return true;
  return std::any_of(ahead_.begin(), ahead_.end(),
                     [i](const Entry &e) { return e.slot.index == i; });
}

bool SlotSet::Settle(Entry &entry) {
  if (std::shared_ptr<Job> job = std::move(entry.job)) {
    const int index = entry.slot.index;
    bool runHere = false;
    {
      std::lock_guard lock(mutex_);
      if (!job->started) { // no worker has it yet: decode it on this thread, now
        job->started = true;
        std::erase(queue_, job);
        runHere = true;
      }
    }
    const ForegroundWork::Scope shown(currentDecode_); // the staged decodes step aside
    ImageSlot result;
    if (runHere) {
      LoadIntoSlot(result, index, job->file, decoder_, screenHeight_, &job->cancel);
    } else {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return job->done; });
      result = std::move(job->result);
    }
    if (result.empty()) {
      entry.failed = true;
    } else {
      entry.slot = std::move(result);
      entry.slot.index = index;
    }
  }
  return !entry.failed && !entry.slot.empty();
}

void SlotSet::Discard(ImageSlot slot) {
  if (slot.empty() && !slot.source)
    return;
  if (workers_.empty())
    return; // freed here, as it goes out of scope
  {
    std::lock_guard lock(mutex_);
    trash_.push_back(std::move(slot));
  }
  work_.notify_one();
}

void SlotSet::Drop(Entry &entry, bool freeHere) {
  if (std::shared_ptr<Job> job = std::move(entry.job)) {
    std::lock_guard lock(mutex_);
    job->cancel.store(true);
    if (!job->started)
      std::erase(queue_, job);
    else if (job->done)
      trash_.push_back(std::move(job->result));
  }
  work_.notify_one();
  entry.failed = false;
  ImageSlot slot = std::move(entry.slot);
  ReleaseSlot(entry.slot);
  if (!freeHere)
    Discard(std::move(slot));
}

void SlotSet::UpdateStagingStatus() {
  if (current_.job) {
    SendLoading(SlotDecode::Loading, current_.slot.index);
    return;
  }
  for (const Entry &e : ahead_) {
    if (e.job) {
      SendLoading(SlotDecode::Staging, e.slot.index);
      return;
    }
  }
  SendLoaded();
}

MakeCurrentResult SlotSet::MakeCurrent(int i) {
  if (i >= 0 && current_.slot.index == i)
    return {true, {}}; // already shown; decoding it again would only cost time
  const int left = current_.slot.index;
  if (left >= 0 && i >= 0 && i != left)
    step_ = i > left ? +1 : -1;

  Entry *held = spare_.slot.index == i ? &spare_ : nullptr;
  auto found =
      std::find_if(ahead_.begin(), ahead_.end(), [i](const Entry &e) { return e.slot.index == i; });
  if (!held && found != ahead_.end())
    held = &*found;
  if (held) {
    // An image left while shown from its quick picture comes back as it was, its full decode
    // still on its way; any other pending decode is waited for.
    const bool quick = held->job && !held->slot.preview.isNull();
    const bool wasPending = held->job != nullptr && !quick;
    const bool ok = quick || Settle(*held);
    if (wasPending)
      UpdateStagingStatus();
    if (!ok) {
      Drop(*held);
      if (held != &spare_)
        ahead_.erase(found);
      return {false, fileNameOf_ ? fileNameOf_(i).shown : QString()};
    }
    Entry taken = std::move(*held);
    if (held != &spare_) {
      ahead_.erase(found);
      // The spare goes among the staged ones: StageAhead keeps it if it lies ahead.
      if (!spare_.slot.empty() || spare_.job)
        ahead_.push_back(std::move(spare_));
    }
    spare_ = std::move(current_);
    current_ = std::move(taken);
    return {true, {}};
  }

  // Not held: decode now. The spare image goes first, so that it is not held beside a new one.
  Drop(spare_);
  spare_ = Entry{};
  SendLoading(SlotDecode::Loading, i);
  ImageSlot loaded;
  const std::filesystem::path file = FileOf(i);
  if (!workers_.empty() && LoadQuickIntoSlot(loaded, i, file, decoder_, screenHeight_)) {
    // Shown now from the quick picture; the full one comes first of all the decodes queued,
    // and the line keeps telling of the load until it is in.
    auto job = std::make_shared<Job>();
    job->index = i;
    job->file = file;
    job->foreground = true;
    {
      std::lock_guard lock(mutex_);
      queue_.push_front(job);
    }
    work_.notify_one();
    spare_ = std::move(current_);
    current_ = Entry{};
    current_.slot = std::move(loaded);
    current_.job = std::move(job);
    return {true, {}};
  }
  bool ok;
  {
    const ForegroundWork::Scope shown(currentDecode_);
    ok = LoadIntoSlot(loaded, i, file, decoder_, screenHeight_);
  }
  SendLoaded();
  if (!ok)
    return {false, fileNameOf_ ? fileNameOf_(i).shown : QString()};
  spare_ = std::move(current_);
  current_ = Entry{};
  current_.slot = std::move(loaded);
  return {true, {}};
}

uint64_t SlotSet::BytesOf(const Entry &entry, uint64_t estimate) const {
  return entry.job || entry.failed ? estimate : SlotBytes(entry.slot);
}

void SlotSet::StageNext(int count) {
  StageAhead([count](int index, int step) {
    const int next = index + step;
    return next >= 0 && next < count ? next : -1;
  });
}

void SlotSet::StageAhead(const Following &following) {
  const int current = current_.slot.index;
  if (current < 0 || workers_.empty())
    return;
  // The images to come are about as large as the one shown; the spare's room is kept.
  const uint64_t each = std::max<uint64_t>(SlotBytes(current_.slot), 1);
  const uint64_t spare = spare_.slot.empty() || spare_.job ? each : SlotBytes(spare_.slot);
  uint64_t used = SlotBytes(current_.slot) + spare;

  std::vector<Entry> kept;
  std::vector<std::shared_ptr<Job>> started;
  for (int j = following ? following(current, step_) : -1;
       j >= 0 && j != current && kept.size() < kMaxAhead; j = following(j, step_)) {
    if (j == spare_.slot.index)
      continue; // held already, as the image left
    auto it = std::find_if(ahead_.begin(), ahead_.end(),
                           [j](const Entry &e) { return e.slot.index == j; });
    const uint64_t bytes = it != ahead_.end() ? BytesOf(*it, each) : each;
    if (!kept.empty() && used + bytes > budget_)
      break;
    used += bytes;
    if (it != ahead_.end()) {
      kept.push_back(std::move(*it));
      ahead_.erase(it);
      continue;
    }
    Entry entry;
    entry.slot.index = j;
    entry.job = std::make_shared<Job>();
    entry.job->index = j;
    entry.job->file = FileOf(j);
    started.push_back(entry.job);
    kept.push_back(std::move(entry));
  }
  for (Entry &e : ahead_)
    Drop(e);
  ahead_ = std::move(kept);

  {
    // The queue follows the order of nearness, jobs kept and new alike.
    std::lock_guard lock(mutex_);
    queue_.clear();
    for (const Entry *e : {&current_, &spare_})
      if (e->job && !e->job->started)
        queue_.push_back(e->job);
    for (const Entry &e : ahead_)
      if (e.job && !e.job->started)
        queue_.push_back(e.job);
  }
  work_.notify_all();
  if (!started.empty())
    UpdateStagingStatus();
}

void SlotSet::SettleCurrent() {
  if (!current_.job)
    return;
  Settle(current_);
  UpdateStagingStatus();
}

bool SlotSet::PollStaging() {
  bool finished = false;
  for (Entry *e : {&current_, &spare_}) {
    if (e->job && JobDone(*e->job)) {
      Settle(*e);
      finished = true;
    }
  }
  for (Entry &e : ahead_) {
    if (e.job && JobDone(*e.job)) {
      Settle(e);
      finished = true;
    }
  }
  if (!finished)
    return false;
  UpdateStagingStatus();
  return !stagingBusy();
}

void SlotSet::ReleaseFolderImages() {
  // Freed here: the folder's images are gone once this returns.
  Drop(current_, true);
  Drop(spare_, true);
  for (Entry &e : ahead_)
    Drop(e, true);
  ahead_.clear();
  step_ = +1;
}

} // namespace quorvix::workflow
