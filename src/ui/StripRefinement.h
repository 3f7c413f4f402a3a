#pragma once
// The strip's tiles that were made from embedded thumbnails, replaced by tiles made from the
// pictures once the folder's preparation has ended, those in sight first, then outwards. The
// files are decoded again on a background pool (starting no file while an image is decoded to
// be shown or staged, or exported, see ForegroundWork; decodes admitted by their memory) and
// each finished tile
// takes its item's place, so a thumbnail that no longer shows the picture is gone a few
// seconds later. A file found incomplete gets the mark in its information line; one whose
// picture does not decode is marked unreadable in the strip (unless its picture has been
// decoded since, when it was shown: then the embedded tile stays).
//
// A child of the strip, made by the preparation dialog; it deletes itself once every tile is
// replaced, or when the strip is emptied. UI thread only; destruction cancels and joins the
// workers.

#include "workflow/PreparationPipeline.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <vector>

class QTimer;

namespace quorvix::ui {

class ThumbnailStrip;

class StripRefinement : public QObject {
  Q_OBJECT
public:
  struct Item {
    int row = 0; // the strip item
    workflow::ListedName name;
  };
  // `prepare` makes the true tile of one file (PrepareFile without the embedded thumbnail);
  // `infoLines` must outlive the strip's items (the window's list).
  StripRefinement(ThumbnailStrip *strip, QStringList *infoLines, std::filesystem::path folder,
                  std::vector<Item> items, workflow::PrepareFn prepare);
  ~StripRefinement() override;

  int remaining() const { return static_cast<int>(items_.size() - applied_); }
  // Waits for every remaining tile and applies it (benchmarks and tests).
  void FinishNow();

signals:
  void finished();
  // Item `row` changed beyond its tile: its information line, or it became unreadable.
  void rowChanged(int row);

private:
  void Tick();
  void Apply(workflow::PreparedFile &file);
  void Stop();

  QPointer<ThumbnailStrip> strip_;
  QStringList *infoLines_;
  std::vector<Item> items_;
  std::size_t applied_ = 0;
  std::unique_ptr<workflow::PreparationPipeline> pipeline_;
  QTimer *timer_;
};

} // namespace quorvix::ui
