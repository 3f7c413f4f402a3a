#pragma once
// The open folder's images in strip order: the preparation that lists them into the strip
// with their information lines, and the slot set that decodes the current one and holds the
// ones around it. Reports a file that no longer decodes and moves past it.
//
// Owned by the main window; user-interface thread only.

#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace quorvix::workflow {
class JpegSlotDecoder;
class SlotSet;
} // namespace quorvix::workflow

namespace quorvix::ui {

class ThumbnailStrip;

class ImageSequence {
public:
  // A decode shows its word in `status`; `restoreStatus` puts the line back afterwards.
  ImageSequence(QWidget *window, ThumbnailStrip *strip, QLabel *status, int screenHeight,
                std::function<void()> restoreStatus);
  ~ImageSequence();

  // Lists the working directory into the emptied strip under the preparation dialog; warns
  // when it lists nothing. True when the strip holds images (not after a cancel).
  bool Prepare();
  // The preparation dialog runs: the strip's selections must wait.
  bool preparing() const { return preparing_; }
  // Makes item i current. When its file no longer decodes, says so and moves on: to the next
  // item, or back to the one shown before (quietly) at the end; false then.
  bool MakeCurrent(int i);
  // Decodes the item after the current one ahead.
  void StageNext();
  // No images: the slots, the strip and the lines are emptied.
  void Release();

  workflow::SlotSet &slotSet() { return *slots_; }
  const workflow::SlotSet &slotSet() const { return *slots_; }
  const QStringList &infoLines() const { return infoLines_; }
  QString infoLine(int i) const { return i < infoLines_.size() ? infoLines_[i] : QString(); }

private:
  QWidget *window_;
  ThumbnailStrip *strip_;
  std::function<void()> restoreStatus_;
  std::unique_ptr<workflow::JpegSlotDecoder> decoder_;
  std::unique_ptr<workflow::SlotSet> slots_;
  QStringList infoLines_;
  bool preparing_ = false;
};

} // namespace quorvix::ui
