#pragma once
// The decoded images of the open folder: the current one, the one left most recently
// (spare), and the ones after the current image in the direction the user is moving, decoded
// ahead (staged), as many as the memory budget allows and at least one. Stepping on, and one
// step back, then decode nothing at the moment of the step. With a budget of three images and
// forward travel this is the current, staged and spare slot of old.
//
// Owned by the image sequence; every member function runs on the user-interface thread. The
// staged decodes run on a few workers of the set's own, the nearest image first, and start
// no more of them while the current image is being decoded (in MakeCurrent) than leave that
// decode a core. MakeCurrent of an image still being staged waits for it (or decodes it at
// once when no worker has taken it yet), and PollStaging (from the window's timer) notices
// when staged decodes have finished. Framing (ComputeAspect, FitFrame) is the caller's next
// step after a successful MakeCurrent.

#include "workflow/FolderListing.h"
#include "workflow/ImageSlot.h"

#include <QString>

#include "workflow/ForegroundWork.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvix::workflow {

// Which decode status line 2 tells of.
enum class SlotDecode {
  Loading, // the image about to become current, decoded while the user waits
  Staging, // an image ahead, decoded before it is reached
};

// Status line 2 while a file is decoded: `loading` gets which decode and the file name (as the
// strip shows it); `loaded` means the decode has ended and the line goes back to the output
// folder. Both are called on the user-interface thread.
struct SlotStatus {
  std::function<void(SlotDecode what, const QString &fileName)> loading;
  std::function<void()> loaded;
};

struct MakeCurrentResult {
  bool ok = false;
  // When !ok: the file that no longer decodes (changed or removed since the folder was
  // prepared). The current slot is as it was; the caller reports the name.
  QString failedName;
};

struct SlotSetOptions {
  // The bytes the held images (current, spare and staged, pixels of source and preview) may
  // take together; the spare's room is kept even while it is empty. 0: DefaultSlotBudget().
  uint64_t budgetBytes = 0;
  int workers = 0; // staging workers; 0: one per usable core, at most four
};

// An eighth of the physical memory, at least 512 MiB and at most 2 GiB: deeper than a couple
// of seconds of quick stepping never pays, and the folder's preparation has its own quarter.
uint64_t DefaultSlotBudget();

class SlotSet {
public:
  using FileNameOf = std::function<ListedName(int index)>; // the strip item's name
  // The image to show after `index` when moving by `step` (+1 or -1), passing over those
  // that do not decode; -1 when there is none.
  using Following = std::function<int(int index, int step)>;

  // Files are opened by name relative to the working directory at the time of the call.
  SlotSet(SlotDecoder &decoder, int screenHeight, FileNameOf fileNameOf, SlotStatus status = {},
          SlotSetOptions options = {});
  ~SlotSet(); // cancels the staging decodes and waits for them
  SlotSet(const SlotSet &) = delete;
  SlotSet &operator=(const SlotSet &) = delete;

  // Brings image i into the current slot: from the staged slot, from the spare slot, or by
  // decoding it now (the image left goes to the spare slot). An image decoded now is shown
  // first from the decoder's quick picture when it has one: the slot then holds the preview
  // and the picture's sizes, no source, and the full decode follows on a worker ahead of
  // every staged one (PollStaging brings it in; status line 2 tells of it as a load).
  MakeCurrentResult MakeCurrent(int i);
  // The current image's full picture is still being decoded (its slot has no source yet).
  bool currentPending() const { return current_.job != nullptr; }
  // Its full decode failed: the slot keeps the quick preview and never gets a source.
  bool currentFailed() const { return current_.failed; }
  // For tests: waits until the current image's full picture has come in (or failed) and
  // brings it in as PollStaging would.
  void SettleCurrent();
  // Stages the images that follow the current one in the direction of travel (forward after
  // a step to a later image, backward after one to an earlier image), the nearest first, as
  // far as the budget goes; held images that are no longer among them are let go, except the
  // image left most recently. `following` gives the sequence's order.
  void StageAhead(const Following &following);
  // StageAhead over images 0 .. count - 1, all of them decodable.
  void StageNext(int count);
  // Timer step: true when the last running staging decode has finished since the last call
  // (and `loaded` has been sent).
  bool PollStaging();
  // Empties the three slots (the caller frees its own layer and preview buffers first). An
  // image being exported stays alive through the export's own reference.
  void ReleaseFolderImages();

  const ImageSlot &current() const { return current_.slot; }
  // The current image's preview, which the window redraws in place for red-eye strokes; null
  // while no image is current.
  imaging::Image *currentPreview() {
    return current_.slot.empty() ? nullptr : &current_.slot.preview;
  }
  int currentIndex() const { return current_.slot.index; }
  // The nearest image staged, or -1.
  int stagedIndex() const { return ahead_.empty() ? -1 : ahead_.front().slot.index; }
  // Every image staged, the nearest first.
  std::vector<int> stagedIndices() const;
  int spareIndex() const { return spare_.slot.index; }
  // Image i is current, spare or staged (decoded, or being decoded).
  bool holds(int i) const;
  bool stagingBusy() const;               // a staging decode is still running
  int direction() const { return step_; } // +1 forward, -1 backward
  // For tests: returns once `n` staging workers wait for the current image's decode.
  void WaitUntilStagingYields(int n) const { currentDecode_.WaitUntilWaiting(n); }

  int screenHeight() const { return screenHeight_; }

  // The source of the running export, or none. Slots share images through shared_ptr, so
  // releasing a slot never frees it under the worker; reading a const Image from two threads
  // is safe, so the user-interface thread may still read a slot's source while it is exported
  // (the window must not write to it — it cannot, it is const).
  void SetExportSource(std::shared_ptr<const imaging::Image> source) {
    exportSource_ = std::move(source);
  }
  void ClearExportSource() { exportSource_.reset(); }
  const std::shared_ptr<const imaging::Image> &exportSource() const { return exportSource_; }

private:
  // One decode on a worker (or taken back by MakeCurrent before a worker started it). The
  // fields after `cancel` are guarded by mutex_.
  struct Job {
    int index = -1;
    std::filesystem::path file;
    std::atomic<bool> cancel{false};
    bool foreground = false; // the full picture of the image shown from a quick preview
    bool started = false;
    bool done = false;
    ImageSlot result; // once done; empty when it failed
  };
  struct Entry {
    ImageSlot slot;           // index set as soon as a decode is started
    std::shared_ptr<Job> job; // while its decode has not been settled
    bool failed = false;      // the decode of slot.index failed; no images
  };

  // Waits for a pending decode (or runs it here when no worker has taken it) and moves its
  // result into the entry. False if it failed.
  bool Settle(Entry &entry);
  // Lets the entry go: a pending decode is cancelled, decoded images are freed by a worker
  // (or here).
  void Drop(Entry &entry, bool freeHere = false);
  void Discard(ImageSlot slot);
  bool JobDone(const Job &job) const;
  void Work(int worker);
  void UpdateStagingStatus();
  uint64_t BytesOf(const Entry &entry, uint64_t estimate) const;
  std::filesystem::path FileOf(int index) const;
  void SendLoading(SlotDecode what, int index) const;
  void SendLoaded() const;

  SlotDecoder &decoder_;
  int screenHeight_;
  FileNameOf fileNameOf_;
  SlotStatus status_;
  uint64_t budget_;
  Entry current_, spare_;
  std::vector<Entry> ahead_; // the nearest first
  int step_ = +1;            // the direction of travel
  std::shared_ptr<const imaging::Image> exportSource_;

  // The staging workers.
  mutable std::mutex mutex_;
  std::condition_variable work_;           // a job or something to free, or stop
  mutable std::condition_variable done_;   // a job has finished
  std::deque<std::shared_ptr<Job>> queue_; // not yet started, the nearest first
  std::vector<ImageSlot> trash_;           // images to free off this thread
  std::atomic<bool> stopping_{false};
  ForegroundWork currentDecode_; // MakeCurrent decoding, or waiting for a decode
  int workerCount_ = 0;          // set before the first worker starts
  std::vector<std::thread> workers_;
};

} // namespace quorvix::workflow
