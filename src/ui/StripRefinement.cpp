#include "ui/StripRefinement.h"

#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"

#include <QAbstractItemModel>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace quorvix::ui {

namespace {

// The items the strip shows first, then those nearer to them: the tiles the user sees are the
// first to be replaced.
void SortByNearnessToSight(const ThumbnailStrip &strip, std::vector<StripRefinement::Item> &items) {
  const QRect sight = strip.viewport()->rect();
  int first = INT_MAX, last = -1;
  for (int row = 0; row < strip.count(); ++row) {
    if (strip.visualItemRect(strip.item(row)).intersects(sight)) {
      first = std::min(first, row);
      last = std::max(last, row);
    }
  }
  if (last < 0)
    return; // nothing in sight (no layout yet): the listing order
  const auto distance = [&](int row) {
    return row < first ? first - row : row > last ? row - last : 0;
  };
  std::stable_sort(items.begin(), items.end(),
                   [&](const StripRefinement::Item &a, const StripRefinement::Item &b) {
                     return distance(a.row) < distance(b.row);
                   });
}

} // namespace

StripRefinement::StripRefinement(ThumbnailStrip *strip, QStringList *infoLines,
                                 std::filesystem::path folder, std::vector<Item> items,
                                 workflow::PrepareFn prepare)
    : QObject(strip), strip_(strip), infoLines_(infoLines), items_(std::move(items)) {
  SortByNearnessToSight(*strip, items_);
  std::vector<workflow::ListedName> names;
  names.reserve(items_.size());
  for (const Item &item : items_)
    names.push_back(item.name);
  workflow::PipelineOptions options;
  options.estimate = [](const std::filesystem::path &file) {
    return workflow::EstimatePreparation(file, workflow::PrepareOptions{});
  };
  // None of it while an image is decoded or exported: on two cores a worker beside such a
  // decode makes the user wait for a third longer.
  options.yieldTo = &workflow::ForegroundWork::Decodes();
  options.yieldFully = true;
  // Half the cores: a file it has begun runs to its end, so a decode to be shown that starts
  // meanwhile still finds a core of its own.
  options.threads = std::max(1, workflow::UsableCores() / 2);
  pipeline_ = std::make_unique<workflow::PreparationPipeline>(std::move(folder), std::move(names),
                                                              std::move(prepare), options);
  // Rows change meaning once the strip is emptied (another folder, a cancelled preparation).
  connect(strip->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    Stop();
    deleteLater();
  });
  connect(strip->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] {
    Stop();
    deleteLater();
  });
  timer_ = new QTimer(this);
  timer_->setInterval(20);
  connect(timer_, &QTimer::timeout, this, &StripRefinement::Tick);
  timer_->start();
}

StripRefinement::~StripRefinement() {
  Stop();
}

void StripRefinement::Stop() {
  timer_->stop();
  if (pipeline_)
    pipeline_->Cancel();
}

void StripRefinement::Apply(workflow::PreparedFile &file) {
  const Item &item = items_[applied_++];
  if (!strip_)
    return;
  if (!file.listed) {
    if (strip_->pictureDecoded(item.row))
      return; // shown since: it decoded then, and the image in memory is what counts
    strip_->MarkUnreadable(item.row);
    emit rowChanged(item.row);
    return;
  }
  strip_->SetTile(item.row, file.tile.view());
  strip_->MarkPictureDecoded(item.row);
  // The decode tells what the embedded thumbnail could not: a cut file, a colour profile.
  const bool news = file.incomplete || !ProfileField(file.profile).isEmpty();
  if (news && item.row < infoLines_->size()) {
    (*infoLines_)[item.row] = InfoLineText(file);
    emit rowChanged(item.row);
  }
}

void StripRefinement::Tick() {
  if (!pipeline_)
    return;
  for (workflow::PreparedFile &file : pipeline_->TakeFinished())
    Apply(file);
  if (pipeline_->allTaken()) {
    timer_->stop();
    pipeline_.reset();
    emit finished();
    deleteLater();
  }
}

void StripRefinement::FinishNow() {
  if (!pipeline_)
    return;
  while (std::optional<workflow::PreparedFile> file = pipeline_->TakeNext())
    Apply(*file);
  Tick();
}

} // namespace quorvix::ui
