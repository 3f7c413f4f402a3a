#include "ui/ImageSequence.h"

#include "ui/CommandIds.h"
#include "ui/Messages.h"
#include "ui/PreparationDialog.h"
#include "ui/StripRefinement.h"
#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/SlotSet.h"

#include <QDir>
#include <QLabel>

#include <algorithm>

namespace quorvix::ui {

ImageSequence::ImageSequence(QWidget *window, ThumbnailStrip *strip, QLabel *status,
                             int screenHeight, std::function<void()> restoreStatus,
                             std::function<void(int row)> rowChanged, uint64_t slotBudget,
                             workflow::SlotDecoder *decoder)
    : window_(window), strip_(strip), restoreStatus_(std::move(restoreStatus)),
      rowChanged_(std::move(rowChanged)) {
  if (!decoder) {
    decoder_ = std::make_unique<workflow::JpegSlotDecoder>();
    decoder = decoder_.get();
  }
  workflow::SlotStatus slotStatus;
  slotStatus.loading = [status](workflow::SlotDecode what, const QString &fileName) {
    status->setText(DecodingText(what, fileName));
    status->repaint(); // the decode blocks this thread; show the word first
  };
  slotStatus.loaded = restoreStatus_;
  slots_ = std::make_unique<workflow::SlotSet>(
      *decoder, screenHeight, [strip](int i) { return strip->itemEntry(i); }, slotStatus,
      workflow::SlotSetOptions{slotBudget, 0});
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
    if (StripRefinement *refinement = prepare.refinement())
      QObject::connect(refinement, &StripRefinement::rowChanged, strip_,
                       [this](int row) { OnRefined(row); });
  }
  preparing_ = false;
  window_->repaint();
  const bool complete = result == ctl::kPreparationComplete;
  if (complete && strip_->count() == 0)
    ShowWarning(window_, NoJpegMessage());
  strip_->setUpdatesEnabled(true);
  return complete && strip_->count() > 0;
}

ImageSequence::Made ImageSequence::MakeCurrent(int i) {
  Made made;
  made.index = slots_->currentIndex();
  TakeFirstDecodable(strip_->readable(i) ? i : NextReadable(i), +1, made);
  if (made.index != i)
    strip_->EnterQuietly(made.index);
  return made;
}

ImageSequence::Made ImageSequence::PassOverFailedCurrent() {
  Made made;
  const int failed = slots_->currentIndex();
  made.index = failed;
  if (failed < 0 || !slots_->currentFailed())
    return made;
  // It was shown, so it is named whatever the strip knew of it.
  made.gone << strip_->itemName(failed);
  strip_->MarkUnreadable(failed);
  const int before = slots_->spareIndex();
  if (!TakeFirstDecodable(NextReadable(failed), +1, made) &&
      !(before >= 0 && strip_->readable(before) && TakeFirstDecodable(before, 0, made)))
    TakeFirstDecodable(PreviousReadable(failed), -1, made);
  if (made.ok)
    strip_->EnterQuietly(made.index);
  return made;
}

bool ImageSequence::TakeFirstDecodable(int j, int step, Made &made) {
  while (j >= 0) {
    if (slots_->MakeCurrent(j).ok) {
      strip_->MarkPictureDecoded(j);
      made.index = j;
      made.ok = true;
      return true;
    }
    // Changed or gone since it was listed (or never decodable): passed over from now on.
    if (strip_->pictureDecoded(j))
      made.gone << strip_->itemName(j);
    strip_->MarkUnreadable(j);
    j = step > 0 ? NextReadable(j) : step < 0 ? PreviousReadable(j) : -1;
  }
  return false;
}

int ImageSequence::NextReadable(int i) const {
  for (int j = i + 1; j < strip_->count(); ++j)
    if (strip_->readable(j))
      return j;
  return -1;
}

int ImageSequence::PreviousReadable(int i) const {
  for (int j = std::min(i, strip_->count()) - 1; j >= 0; --j)
    if (strip_->readable(j))
      return j;
  return -1;
}

void ImageSequence::StageNext() {
  slots_->StageAhead([this](int index, int step) {
    return step > 0 ? NextReadable(index) : PreviousReadable(index);
  });
}

void ImageSequence::OnRefined(int row) {
  // A staged image may be the one found unreadable: stage past it instead.
  if (!strip_->readable(row) && row != slots_->currentIndex() && slots_->holds(row))
    StageNext();
  if (rowChanged_)
    rowChanged_(row);
}

void ImageSequence::Release() {
  slots_->ReleaseFolderImages();
  strip_->RemoveAll();
  infoLines_.clear();
}

} // namespace quorvix::ui
