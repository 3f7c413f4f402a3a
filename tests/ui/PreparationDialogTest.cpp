/*
 * Runs the preparation dialog over temporary folders of generated JPEGs and checks what it leaves
 * in a thumbnail strip and a list of information lines. The tests own both containers and pass
 * them by pointer, so they are declared before the dialog and outlive it. Tile i and line i
 * describe the same file, and both are read after Run returns. A preparing function can be passed
 * in, which lets the second test hold some files back until the cancel arrives.
 */
#include "ui/PreparationDialog.h"

#include "UiTestSupport.h"
#include "ui/CommandIds.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/FolderListing.h"
#include "workflow/PreparationPipeline.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace quorvix::ui {
namespace {

TEST(PreparationDialog, SkippedFilesShrinkTheTotal) {
  testing::App();
  testing::TempDir dir;
  testing::WritePhotos(dir, 8, 120, 90);
  testing::JpegOptions grey;
  grey.components = 1;
  // Ten files are on disk, but the two with one component are left out, so the counter has to end
  // at 8/8 and not at 8/10.
  testing::WriteJpeg(dir / "grey_a.jpg", 40, 30, grey);
  testing::WriteJpeg(dir / "grey_b.jpg", 40, 30, grey);

  ThumbnailStrip strip(nullptr);
  QStringList lines;
  PreparationDialog prepare(&strip, &lines, dir.path(), nullptr);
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
    EXPECT_TRUE(lines[i].startsWith(strip.itemName(i) + ";  120x90 pix;  ")) << i;
    EXPECT_EQ(strip.item(i)->checkState(), Qt::Unchecked);
    const QString name = strip.itemName(i);
    // Preparing the same file again gives the reference tile; this cancel flag stays false, so
    // nothing cuts the work short.
    const workflow::PreparedFile fresh =
        workflow::PrepareFile(dir / name.toStdString(), name, cancel);
    const QImage shown =
        strip.item(i)->icon().pixmap(100, 100).toImage().convertToFormat(QImage::Format_RGB32);
    // Both sides are converted to RGB32 because QImage equality also compares the format.
    EXPECT_EQ(shown, fresh.tile.view().convertToFormat(QImage::Format_RGB32)) << i;
  }
}

TEST(PreparationDialog, NothingToListEndsAtOnceAndCancelEmptiesEverything) {
  testing::App();
  testing::TempDir empty;
  ThumbnailStrip strip(nullptr);
  QStringList lines;
  {
    PreparationDialog prepare(&strip, &lines, empty.path(), nullptr);
    EXPECT_EQ(prepare.Run(), ctl::kPreparationComplete);
    EXPECT_FALSE(prepare.isVisible());
  }
  // The first three files of the listing are prepared, the others wait until cancelled: the
  // cancel comes while the dialog is preparing, after it has listed some files.
  testing::TempDir dir;
  testing::WritePhotos(dir, 8, 120, 90);
  const std::vector<workflow::ListedName> names = workflow::ListJpegCandidates(dir.path());
  ASSERT_EQ(names.size(), 8u);
  const std::set<QString> firstThree{names[0].shown, names[1].shown, names[2].shown};
  auto firstThreeOnly = [&firstThree](const std::filesystem::path &file, const QString &name,
                                      const std::atomic<bool> &cancel) {
    if (!firstThree.count(name)) {
      // Blocks while the flag is false, so these five files cannot finish before the cancel.
      cancel.wait(false);
      return workflow::PreparedFile{};
    }
    return workflow::PrepareFile(file, name, cancel);
  };
  strip.AppendItem("old.jpg", QImage(100, 100, QImage::Format_RGB32));
  lines << "old";
  PreparationDialog prepare(&strip, &lines, dir.path(), nullptr, firstThreeOnly);
  // The user's cancel, from the dialog's event loop once the three tiles are in.
  QObject::connect(
      strip.model(), &QAbstractItemModel::rowsInserted, &prepare,
      [&] {
        // One old tile plus the three prepared ones make 4.
        if (strip.count() == 4)
          prepare.reject();
      },
      Qt::QueuedConnection);
  EXPECT_EQ(prepare.Run(), QDialog::Rejected);
  EXPECT_EQ(prepare.counterText(), "3/8");
  // The cancel also removes the tile and line that were there before Run.
  EXPECT_EQ(strip.count(), 0);
  EXPECT_TRUE(lines.isEmpty());
}

} // namespace
} // namespace quorvix::ui
