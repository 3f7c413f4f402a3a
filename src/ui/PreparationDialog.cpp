/*
 * Fills the thumbnail strip and the information lines for one folder while a modal dialog shows
 * the progress. Run lists the names, starts a pipeline that prepares the files on workers, and
 * blocks in exec; meanwhile a timer calls Tick, which takes the finished files over on the UI
 * thread and ends the dialog after the last one. Cancelling goes through reject, which empties the
 * strip and the lines again. After a complete run, tiles that came from embedded thumbnails are
 * handed to a StripRefinement, which outlives the dialog's event loop.
 */
#include "ui/PreparationDialog.h"

#include "ui/CommandIds.h"
#include "ui/DialogFont.h"
#include "ui/DisplayProfile.h"
#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/FolderListing.h"
#include "workflow/PreparationPipeline.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(PreparationDialog)
};

} // namespace

PreparationDialog::PreparationDialog(ThumbnailStrip *strip, QStringList *infoLines,
                                     std::filesystem::path folder, QWidget *parent,
                                     workflow::PrepareFn prepare)
    : QDialog(parent), strip_(strip), infoLines_(infoLines), folder_(std::move(folder)),
      prepare_(std::move(prepare)) {
  setWindowTitle(QStringLiteral("Quorvix"));
  setModal(true);
  setFont(DialogFont());

  // 256 x 76 dialog units of the dialog font for the Chinese words; a longer caption moves the
  // counter right and widens the box and its bar by as much.
  tile_ = new QLabel(this);
  tile_->setGeometry(12, 12, 100, 100);
  auto *caption = new QLabel(Words::tr("预备缩略图:"), this);
  // The surplus over 105 pixels is added to all that lies right of the caption. A caption 135 wide
  // gives grow = 30: the counter moves from 240 to 270 and the box widens from 384 to 414.
  const int captionWidth = std::max(105, caption->sizeHint().width());
  caption->setGeometry(129, 12, captionWidth, 14);
  const int grow = captionWidth - 105;
  counter_ = new QLineEdit(this);
  counter_->setReadOnly(true);
  counter_->setGeometry(240 + grow, 8, 70, 20);
  counter_->setFocusPolicy(Qt::NoFocus);
  progress_ = new QProgressBar(this);
  progress_->setGeometry(126, 39, 246 + grow, 16);
  progress_->setTextVisible(false);
  cancel_ = new QPushButton(Words::tr("取消 "), this);
  const int cancelWidth =
      std::max(75, cancel_->fontMetrics().horizontalAdvance(cancel_->text()) + 16);
  // The right edge stays at 373 + grow, so a longer word extends the button to the left.
  cancel_->setGeometry(373 + grow - cancelWidth, 84, cancelWidth, 22);
  setFixedSize(384 + grow, 114);
  // Otherwise Enter would press the dialog's only button and cancel the listing.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &PreparationDialog::reject);

  timer_ = new QTimer(this);
  timer_->setInterval(10);
  connect(timer_, &QTimer::timeout, this, &PreparationDialog::Tick);
}

PreparationDialog::~PreparationDialog() = default;

// Blocks until the folder is handled or the user cancels. The order matters at the end: the timer
// stops before the pipeline is destroyed, and the pipeline is gone before a refinement is created.
int PreparationDialog::Run() {
  // A refinement still running for this strip would replace the wrong items.
  for (StripRefinement *old : strip_->findChildren<StripRefinement *>(Qt::FindDirectChildrenOnly))
    delete old;
  embedded_.clear();
  names_ = workflow::ListJpegCandidates(folder_);
  total_ = static_cast<unsigned>(names_.size());
  if (total_ == 0)
    return ctl::kPreparationComplete;
  progress_->setRange(0, static_cast<int>(total_));
  progress_->setValue(0);
  counter_->setText(CounterText(0, total_));
  background_ = palette().color(QPalette::Button).rgb() | 0xFF000000u;
  const workflow::PrepareOptions quick{background_, true, DisplayColorSpace()};
  // The options are captured by value because the function is called on worker threads.
  if (!prepare_) {
    prepare_ = [quick](const std::filesystem::path &file, const QString &name,
                       const std::atomic<bool> &cancel) {
      return workflow::PrepareFile(file, name, cancel, quick);
    };
  }
  workflow::PipelineOptions options;
  options.estimate = [quick](const std::filesystem::path &file) {
    return workflow::EstimatePreparation(file, quick);
  };
  pipeline_ = std::make_unique<workflow::PreparationPipeline>(folder_, names_, prepare_, options);
  timer_->start();
  const int result = exec();
  timer_->stop();
  pipeline_.reset();
  // The stored items refer to positions in the strip, which hold only after a complete run; a
  // cancelled one has emptied the strip.
  if (result == ctl::kPreparationComplete && !embedded_.empty()) {
    const workflow::PrepareOptions decode{background_, false, DisplayColorSpace()};
    refinement_ =
        new StripRefinement(strip_, infoLines_, folder_, std::move(embedded_),
                            [decode](const std::filesystem::path &file, const QString &name,
                                     const std::atomic<bool> &cancel) {
                              return workflow::PrepareFile(file, name, cancel, decode);
                            });
  }
  embedded_.clear();
  return result;
}

// Takes results in batches and keeps the counter and bar in line with them. A file that turns out
// not to be listed lowers the total instead of raising the count: of 10 candidates with one
// rejected, the bar ends at 9 of 9.
void PreparationDialog::Tick() {
  if (!pipeline_)
    return;
  const imaging::Image *lastTile = nullptr;
  // Everything ready is taken: appending a finished tile costs microseconds, so a tick stays
  // short however many workers finished since the last one.
  std::vector<workflow::PreparedFile> batch = pipeline_->TakeFinished();
  for (workflow::PreparedFile &file : batch) {
    if (file.listed) {
      // The count is read before the append, so it is the index the new item is about to get. The
      // refinement later finds the tile to replace by it.
      if (file.fromEmbedded)
        embedded_.push_back({strip_->count(), {file.entry, file.name}});
      // Line and tile are appended as a pair, so both lists grow in step.
      infoLines_->append(InfoLineText(file));
      strip_->AppendItem(file.name, file.tile.view(), !file.fromEmbedded, file.entry);
      lastTile = &file.tile;
      ++done_;
    } else if (total_ > 0) {
      --total_;
      progress_->setRange(0, static_cast<int>(total_));
    }
  }
  if (lastTile)
    tile_->setPixmap(QPixmap::fromImage(lastTile->view().copy())); // the tile dies with the batch
  if (!batch.empty()) {
    counter_->setText(CounterText(done_, total_));
    progress_->setValue(static_cast<int>(done_));
  }
  // Checked after the batch has been added, so the last files are in the strip before exec
  // returns.
  if (pipeline_->allTaken()) {
    timer_->stop();
    done(ctl::kPreparationComplete);
  }
}

// Reached from the button and from Esc. The timer stops first so that no later tick appends to the
// lists emptied here. The pipeline is only told to cancel; Run destroys it once exec has returned.
void PreparationDialog::reject() {
  timer_->stop();
  if (pipeline_)
    pipeline_->Cancel();
  strip_->RemoveAll();
  infoLines_->clear();
  QDialog::reject();
}

QString PreparationDialog::counterText() const {
  return counter_->text();
}
int PreparationDialog::progressMaximum() const {
  return progress_->maximum();
}
int PreparationDialog::progressValue() const {
  return progress_->value();
}

} // namespace quorvix::ui
