#pragma once
// The open folder's images in strip order: the preparation that lists them into the strip
// with their information lines, and the slot set that decodes the current one and holds the
// ones around it. A listed file whose picture turns out not to decode (when it is reached, or
// when the strip's background pass decodes it) is marked unreadable in the strip and passed
// over, as the listing passes over such files.
//
// Owned by the main window; user-interface thread only.

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace quorvix::workflow {
class SlotDecoder;
class SlotSet;
} // namespace quorvix::workflow

namespace quorvix::ui {

class ThumbnailStrip;

// What making an item current came to.
struct MadeCurrent {
  int index = -1;  // the item now current: i, a later one, or the one shown before
  bool ok = false; // an item after i-1 became current (false: it stayed as it was)
  // Files whose pictures had decoded and no longer do, all this change passed over; the
  // caller tells them in one box. A file never decoded is passed over silently, as the
  // listing leaves out a file that does not decode.
  QStringList gone;
};

class ImageSequence {
public:
  // A decode shows its word in `status`; `restoreStatus` puts the line back afterwards.
  // `rowChanged(i)` follows a change the strip's background pass made to item i after the
  // preparation (its information line, or unreadable).
  // `slotBudget`: see SlotSetOptions::budgetBytes. `decoder` (not owned; tests): the codecs
  // the slots decode with instead of the real ones.
  ImageSequence(QWidget *window, ThumbnailStrip *strip, QLabel *status, int screenHeight,
                std::function<void()> restoreStatus, std::function<void(int row)> rowChanged,
                uint64_t slotBudget = 0, workflow::SlotDecoder *decoder = nullptr);
  ~ImageSequence();

  // Lists the working directory into the emptied strip under the preparation dialog; warns
  // when it lists nothing. True when the strip holds images (not after a cancel).
  bool Prepare();
  // The preparation dialog runs: the strip's selections must wait.
  bool preparing() const { return preparing_; }
  using Made = MadeCurrent;
  // Makes item i current, or the first readable item after it when its file does not decode;
  // when none does, the one shown before stays current. The strip's selection ends on the
  // item current (set quietly: nothing is entered again).
  Made MakeCurrent(int i);
  // The current image, shown from its quick picture, turned out not to decode in full (its
  // file changed or went away since it was listed, or is damaged past its preview): it is
  // marked unreadable and passed over to the first readable item after it, else back to the
  // image shown before it, else the last readable item before it. `gone` names it first.
  // Nothing happens (index stays, ok false, no names) unless the current full decode failed.
  Made PassOverFailedCurrent();
  // The first readable item after item i; -1 when there is none.
  int NextReadable(int i) const;
  // The last readable item before item i; -1 when there is none.
  int PreviousReadable(int i) const;
  // Decodes the items that come after the current one, in the direction of travel, ahead.
  void StageNext();
  // No images: the slots, the strip and the lines are emptied.
  void Release();

  workflow::SlotSet &slotSet() { return *slots_; }
  const workflow::SlotSet &slotSet() const { return *slots_; }
  const QStringList &infoLines() const { return infoLines_; }
  QString infoLine(int i) const { return i < infoLines_.size() ? infoLines_[i] : QString(); }

private:
  void OnRefined(int row);
  // Makes the first item from j on that decodes current, stepping by `step` (+1, -1, or 0 for
  // j alone); those that do not decode are marked and, when they had decoded before, named.
  bool TakeFirstDecodable(int j, int step, Made &made);

  QWidget *window_;
  ThumbnailStrip *strip_;
  std::function<void()> restoreStatus_;
  std::function<void(int row)> rowChanged_;
  std::unique_ptr<workflow::SlotDecoder> decoder_;
  std::unique_ptr<workflow::SlotSet> slots_;
  QStringList infoLines_;
  bool preparing_ = false;
};

} // namespace quorvix::ui
