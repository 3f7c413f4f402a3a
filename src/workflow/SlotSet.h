#pragma once
// The three decoded images of the open folder: the current one, the next one decoded ahead
// (staged) and the one left most recently (spare), so that stepping forward, and one step
// back, decode nothing at the moment of the step.
//
// Owned by the image sequence; every member function runs on the user-interface thread. The
// staged decode runs on a worker of its own; MakeCurrent of an image still being staged
// waits for it, and PollStaging (from the window's timer) notices when it has finished.
// Framing (ComputeAspect, FitFrame) is the caller's next step after a successful MakeCurrent.

#include "workflow/FolderListing.h"
#include "workflow/ImageSlot.h"

#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace quorvix::workflow {

// Which decode status line 2 tells of.
enum class SlotDecode {
  Loading, // the image about to become current, decoded while the user waits
  Staging, // the next image, decoded ahead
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

class SlotSet {
public:
  using FileNameOf = std::function<ListedName(int index)>; // the strip item's name

  // Files are opened by name relative to the working directory at the time of the call.
  SlotSet(SlotDecoder &decoder, int screenHeight, FileNameOf fileNameOf, SlotStatus status = {});
  ~SlotSet(); // cancels a staging decode and waits for it
  SlotSet(const SlotSet &) = delete;
  SlotSet &operator=(const SlotSet &) = delete;

  // Brings image i into the current slot: from the staged slot, from the spare slot, or by
  // decoding it now (the image left goes to the spare slot).
  MakeCurrentResult MakeCurrent(int i);
  // Starts decoding the image after the current one into the staged slot unless it is held
  // (staged, or spare: then the two are exchanged); nothing at the last image (count = number
  // of images in the sequence). The image left most recently stays held for a step back.
  void StageNext(int count);
  // The same for image `next` as the one to come after the current one (the sequence may pass
  // over images that do not decode); nothing when next < 0.
  void Stage(int next);
  // Timer step: true when a staging decode has finished since the last call (and `loaded`
  // has been sent).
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
  int stagedIndex() const { return staged_.slot.index; }
  int spareIndex() const { return spare_.slot.index; }
  bool stagingBusy() const; // a staging decode is still running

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
  struct Entry {
    ImageSlot slot;                 // index set as soon as a decode is started
    std::future<ImageSlot> pending; // valid while a staging decode runs
    std::shared_ptr<std::atomic<bool>> cancel;
    bool failed = false; // the decode of slot.index failed; no images
  };

  // Waits for a pending decode and moves its result into the entry. False if it failed.
  bool Settle(Entry &entry);
  void Release(Entry &entry);
  // As Release, but hands the slot's images to the caller instead of freeing them.
  ImageSlot Detach(Entry &entry);
  void ReapAbandoned();
  std::filesystem::path FileOf(int index) const;
  void SendLoading(SlotDecode what, int index) const;
  void SendLoaded() const;

  SlotDecoder &decoder_;
  int screenHeight_;
  FileNameOf fileNameOf_;
  SlotStatus status_;
  Entry current_, staged_, spare_;
  int leftIndex_ = -1;                            // the image current before the last MakeCurrent
  std::vector<std::future<ImageSlot>> abandoned_; // cancelled decodes not yet ended
  std::shared_ptr<const imaging::Image> exportSource_;
};

} // namespace quorvix::workflow
