#include "workflow/SlotSet.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace quorvix::workflow {

namespace {

bool Ready(const std::future<ImageSlot> &f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

SlotSet::SlotSet(SlotDecoder &decoder, int screenHeight, FileNameOf fileNameOf, SlotStatus status)
    : decoder_(decoder), screenHeight_(screenHeight), fileNameOf_(std::move(fileNameOf)),
      status_(std::move(status)) {}

SlotSet::~SlotSet() {
  for (Entry *e : {&current_, &staged_, &spare_})
    if (e->cancel)
      e->cancel->store(true);
  // Futures of std::async wait for their task on destruction; the cancel flag keeps it short.
  for (Entry *e : {&current_, &staged_, &spare_})
    if (e->pending.valid())
      e->pending.wait();
  for (auto &f : abandoned_)
    f.wait();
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

bool SlotSet::stagingBusy() const {
  for (const Entry *e : {&staged_, &spare_})
    if (e->pending.valid())
      return true;
  return false;
}

bool SlotSet::Settle(Entry &entry) {
  if (entry.pending.valid()) {
    const int index = entry.slot.index;
    ImageSlot result = entry.pending.get();
    entry.cancel.reset();
    if (result.empty()) {
      entry.failed = true;
    } else {
      entry.slot = std::move(result);
      entry.slot.index = index;
    }
    SendLoaded();
  }
  return !entry.failed && !entry.slot.empty();
}

ImageSlot SlotSet::Detach(Entry &entry) {
  if (entry.pending.valid()) {
    entry.cancel->store(true);
    abandoned_.push_back(std::move(entry.pending));
  }
  entry.pending = {};
  entry.cancel.reset();
  entry.failed = false;
  ImageSlot out = std::move(entry.slot);
  ReleaseSlot(entry.slot);
  return out;
}

void SlotSet::Release(Entry &entry) {
  Detach(entry);
}

void SlotSet::ReapAbandoned() {
  std::erase_if(abandoned_, [](const std::future<ImageSlot> &f) { return Ready(f); });
}

MakeCurrentResult SlotSet::MakeCurrent(int i) {
  ReapAbandoned();
  if (i >= 0 && current_.slot.index == i)
    return {true, {}}; // already shown; decoding it again would only cost time
  for (Entry *held : {&staged_, &spare_}) {
    if (held->slot.index != i)
      continue;
    if (!Settle(*held)) {
      Release(*held);
      return {false, fileNameOf_ ? fileNameOf_(i).shown : QString()};
    }
    leftIndex_ = current_.slot.index;
    std::swap(current_, *held);
    return {true, {}};
  }

  // Not held: decode now. The spare image goes first so that at most three are held.
  Release(spare_);
  SendLoading(SlotDecode::Loading, i);
  ImageSlot loaded;
  const bool ok = LoadIntoSlot(loaded, i, FileOf(i), decoder_, screenHeight_);
  SendLoaded();
  if (!ok)
    return {false, fileNameOf_ ? fileNameOf_(i).shown : QString()};
  leftIndex_ = current_.slot.index;
  spare_ = std::move(current_);
  current_ = Entry{};
  current_.slot = std::move(loaded);
  return {true, {}};
}

void SlotSet::StageNext(int count) {
  const int i = current_.slot.index;
  Stage(i >= 0 && i + 1 < count ? i + 1 : -1);
}

void SlotSet::Stage(int next) {
  ReapAbandoned();
  if (current_.slot.index < 0 || next < 0 || next == current_.slot.index)
    return;
  if (staged_.slot.index == next)
    return;
  if (spare_.slot.index == next) {
    std::swap(staged_, spare_);
    return;
  }
  // Keep the image left most recently for a step back: after a step forward it sits in the
  // staged slot and moves to the spare one; after a jump it is already spare, and the old
  // staged image is the one to let go.
  // The image let go is freed by the staging task, not here: unmapping a full-size picture
  // costs the user-interface thread about as much as drawing the new one.
  ImageSlot dropped;
  if (leftIndex_ >= 0 && spare_.slot.index == leftIndex_) {
    dropped = Detach(staged_);
  } else {
    dropped = Detach(spare_);
    spare_ = std::move(staged_);
  }
  auto droppedBox = std::make_shared<ImageSlot>(std::move(dropped));
  staged_ = Entry{};
  staged_.slot.index = next;
  staged_.cancel = std::make_shared<std::atomic<bool>>(false);
  try {
    staged_.pending =
        std::async(std::launch::async,
                   [&decoder = decoder_, file = FileOf(next), next, cancel = staged_.cancel,
                    height = screenHeight_, droppedBox]() mutable {
                     droppedBox.reset();
                     ImageSlot slot;
                     LoadIntoSlot(slot, next, file, decoder, height, cancel.get());
                     return slot;
                   });
  } catch (const std::system_error &) {
    // No thread to be had: stage nothing; MakeCurrent decodes the image when it is reached.
    staged_ = Entry{};
    return;
  }
  SendLoading(SlotDecode::Staging, next);
}

bool SlotSet::PollStaging() {
  ReapAbandoned();
  bool finished = false;
  for (Entry *e : {&staged_, &spare_}) {
    if (e->pending.valid() && Ready(e->pending)) {
      Settle(*e);
      finished = true;
    }
  }
  return finished;
}

void SlotSet::ReleaseFolderImages() {
  leftIndex_ = -1;
  Release(current_);
  Release(spare_);
  Release(staged_);
  ReapAbandoned();
}

} // namespace quorvix::workflow
