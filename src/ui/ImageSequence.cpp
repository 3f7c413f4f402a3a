#include "ui/ImageSequence.h"

#include "ui/CommandIds.h"
#include "ui/Messages.h"
#include "ui/PreparationDialog.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/SlotSet.h"

#include <QDir>
#include <QLabel>

namespace quorvix::ui {

ImageSequence::ImageSequence(QWidget *window, ThumbnailStrip *strip, QLabel *status,
                             int screenHeight, std::function<void()> restoreStatus)
    : window_(window), strip_(strip), restoreStatus_(std::move(restoreStatus)),
      decoder_(std::make_unique<workflow::JpegSlotDecoder>()) {
  workflow::SlotStatus slotStatus;
  slotStatus.loading = [status](const QString &text) {
    status->setText(text);
    status->repaint(); // the decode blocks this thread; show the word first
  };
  slotStatus.loaded = restoreStatus_;
  slots_ = std::make_unique<workflow::SlotSet>(
      *decoder_, screenHeight, [strip](int i) { return strip->itemName(i); }, slotStatus);
}

ImageSequence::~ImageSequence() = default;

bool ImageSequence::Prepare() {
  // Show the emptied strip once, so the last folder's tiles do not linger while this one is
  // prepared; then hold its redrawing until the preparation has ended. The items are painted
  // by the viewport, which a repaint of the strip itself leaves as it was.
  strip_->viewport()->repaint();
  strip_->setUpdatesEnabled(false);
  window_->repaint();
  window_->setCursor(Qt::ArrowCursor);
  // The strip may select an item while the dialog runs (its focus coming back selects the
  // first one): nothing is taken until the dialog has ended.
  int result;
  preparing_ = true;
  {
    PreparationDialog prepare(strip_, &infoLines_, QDir::currentPath().toStdString(), window_);
    result = prepare.Run();
  }
  preparing_ = false;
  window_->repaint();
  const bool complete = result == ctl::kPreparationComplete;
  if (complete && strip_->count() == 0)
    ShowWarning(window_, NoJpegMessage());
  strip_->setUpdatesEnabled(true);
  return complete && strip_->count() > 0;
}

bool ImageSequence::MakeCurrent(int i) {
  const int previous = slots_->currentIndex();
  const workflow::MakeCurrentResult made = slots_->MakeCurrent(i);
  if (made.ok)
    return true;
  // The file changed or went away since the folder was listed: say so and skip it.
  restoreStatus_();
  ShowError(window_, QStringLiteral("\nCannot read %1 any more; it is skipped.          \n\n")
                         .arg(made.failedName));
  if (i + 1 < strip_->count())
    strip_->Enter(i + 1);
  else if (previous >= 0)
    strip_->EnterQuietly(previous);
  return false;
}

void ImageSequence::StageNext() {
  slots_->StageNext(strip_->count());
}

void ImageSequence::Release() {
  slots_->ReleaseFolderImages();
  strip_->RemoveAll();
  infoLines_.clear();
}

} // namespace quorvix::ui
