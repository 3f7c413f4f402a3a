/*
 * Runs the preparation dialog over folders of generated JPEGs and checks what it leaves in the
 * thumbnail strip and the list of status lines, both owned by the test and filled by the dialog.
 * Run returns once the folder is done, also when it is empty, or with a rejection when cancelled,
 * which leaves strip and lines empty.
 */
#include "ui/ThumbDlg.h"

#include "UiTestSupport.h"
#include "ui/CommandIds.h"
#include "ui/ThumbStrip.h"
#include "workflow/PreparationPipeline.h"

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

TEST(ThumbDlg, SkippedFilesShrinkTheTotal) {
  testing::App();
  testing::TempDir dir;
  testing::WritePhotos(dir, 8, 120, 90);
  // One component makes a greyscale JPEG, which the listing skips: of ten files eight remain, so
  // the counter ends at 8/8 and not 8/10.
  testing::JpegOptions grey;
  grey.components = 1;
  testing::WriteJpeg(dir / "grey_a.jpg", 40, 30, grey);
  testing::WriteJpeg(dir / "grey_b.jpg", 40, 30, grey);

  ThumbStrip strip(nullptr);
  QStringList lines;
  ThumbDlg prepare(&strip, &lines, dir.path(), nullptr);
  EXPECT_EQ(prepare.Run(), ctl::kPreparationComplete);
  EXPECT_EQ(prepare.counterText(), "8/8");
  EXPECT_EQ(prepare.progressMaximum(), 8);
  EXPECT_EQ(prepare.progressValue(), 8);
  EXPECT_EQ(strip.count(), 8);
  EXPECT_EQ(lines.size(), 8);
  EXPECT_EQ(prepare.windowTitle(), "Quorvix");
  // The strip keeps its own copy of each tile: the prepared buffers are gone by now.
  std::vector<std::vector<char>> churn(64, std::vector<char>(100 * 100 * 4, 0x5A));
  std::atomic<bool> cancel{false};
  for (int i = 0; i < strip.count(); ++i) {
    EXPECT_TRUE(lines[i].startsWith(strip.ItemName(i) + ";  120x90 pix;  ")) << i;
    EXPECT_EQ(strip.item(i)->checkState(), Qt::Unchecked);
    const QString name = strip.ItemName(i);
    const workflow::PreparedFile fresh =
        workflow::PrepareFile(dir / name.toStdString(), name, cancel);
    // Both sides are brought to RGB32, since images of different formats do not compare equal.
    const QImage shown =
        strip.item(i)->icon().pixmap(100, 100).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, fresh.tile.view().convertToFormat(QImage::Format_RGB32)) << i;
  }
}

TEST(ThumbDlg, NothingToListEndsAtOnceAndCancelEmptiesEverything) {
  testing::App();
  testing::TempDir empty;
  ThumbStrip strip(nullptr);
  QStringList lines;
  {
    ThumbDlg prepare(&strip, &lines, empty.path(), nullptr);
    EXPECT_EQ(prepare.Run(), ctl::kPreparationComplete);
    EXPECT_FALSE(prepare.isVisible());
  }
  testing::TempDir dir;
  testing::WritePhotos(dir, 30, 640, 480);
  // Content from before the run, so the empty strip and lines at the end cover more than the new
  // tiles.
  strip.AppendItem("old.jpg", QImage(100, 100, QImage::Format_RGB32));
  lines << "old";
  ThumbDlg prepare(&strip, &lines, dir.path(), nullptr);
  // The timer fires inside Run's event loop. It has to fire while photos are still being prepared,
  // or Run would complete instead.
  QTimer::singleShot(15, &prepare, [&prepare] { prepare.reject(); });
  EXPECT_EQ(prepare.Run(), QDialog::Rejected);
  EXPECT_EQ(strip.count(), 0);
  EXPECT_TRUE(lines.isEmpty());
}

} // namespace
} // namespace quorvix::ui
