#pragma once
// The preparation dialog shown while a folder opens: lists the working directory's JPEG
// files through the workflow's preparation pipeline, appends each listed file's tile to the
// strip and its information line to the window's list, and shows the counter, the progress
// and the tile being made. Tiles come from the embedded EXIF thumbnail where one fits, so the
// dialog ends as soon as every file has a tile; a StripRefinement (a child of the strip) then
// replaces those with tiles made from the pictures. Modal; UI thread only. The strip and the
// list are the caller's.

#include "ui/StripRefinement.h"
#include "workflow/PreparationPipeline.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quorvix::ui {

class ThumbnailStrip;

class PreparationDialog : public QDialog {
  Q_OBJECT
public:
  // `prepare` is the work for one file on the pipeline's workers; empty: PrepareFile with the
  // dialog's button face behind small pictures, embedded thumbnails first. Tests pass their
  // own to hold files back.
  PreparationDialog(ThumbnailStrip *strip, QStringList *infoLines, std::filesystem::path folder,
                    QWidget *parent, workflow::PrepareFn prepare = {});
  ~PreparationDialog() override;

  // Lists the folder. ctl::kPreparationComplete once every file is handled (at once, never
  // shown, when nothing matches); QDialog::Rejected when the user cancelled, in which case
  // the strip and the information lines are empty again.
  int Run();

  // The replacement of the embedded tiles, running after a complete Run; null when every
  // tile came from its picture. Owned by the strip.
  StripRefinement *refinement() const { return refinement_; }

  // The last tick's state, for tests.
  QString counterText() const;
  int progressMaximum() const;
  int progressValue() const;

public slots:
  void reject() override; // "取消 " and Esc: drops what was listed

private:
  void Tick();

  ThumbnailStrip *strip_;
  QStringList *infoLines_;
  std::filesystem::path folder_;
  workflow::PrepareFn prepare_;
  std::vector<workflow::ListedName> names_;
  std::unique_ptr<workflow::PreparationPipeline> pipeline_;
  uint32_t background_ = 0;
  std::vector<StripRefinement::Item> embedded_; // tiles made from embedded thumbnails
  QPointer<StripRefinement> refinement_;
  unsigned done_ = 0;
  unsigned total_ = 0;
  QTimer *timer_;
  QLabel *tile_;
  QLineEdit *counter_;
  QProgressBar *progress_;
  QPushButton *cancel_;
};

} // namespace quorvix::ui
