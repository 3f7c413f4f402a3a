#include "ui/StripRefinement.h"
#include "ui/PreparationDialog.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "support/CameraFixtures.h"
#include "support/HostileFixtures.h"
#include "ui/CommandIds.h"
#include "ui/MainLayout.h"
#include "ui/MainWindow.h"
#include "ui/ThumbnailStrip.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

QImage Shown(const ThumbnailStrip &strip, int i) {
  return strip.item(i)->icon().pixmap(100, 100).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Decoded(const testing::TempDir &dir, const QString &name) {
  const std::atomic<bool> cancel{false};
  // A deep copy: the view would outlive the prepared file's tile.
  const workflow::PreparedFile prepared =
      workflow::PrepareFile(dir / name.toStdString(), name, cancel);
  return prepared.tile.view().convertToFormat(QImage::Format_RGB32).copy();
}

// A thumbnail that no longer shows the picture (solid red where the picture should be) is
// shown first, then replaced by the tile of the picture; so is a good one. A file without one
// is decoded by the dialog itself.
TEST(StripRefinement, EmbeddedTilesEndAsTheTilesOfTheirPictures) {
  testing::App();
  testing::TempDir dir;
  testing::CameraJpegOptions red;
  red.thumbnail = testing::EmbeddedThumbnail::SolidRed;
  testing::WriteFile(dir / "a_red.jpg", testing::CameraJpeg(960, 640, red));
  testing::WriteFile(dir / "b_good.jpg", testing::CameraJpeg(960, 640));
  testing::WriteJpeg(dir / "c_plain.jpg", 960, 640);

  ThumbnailStrip strip(nullptr);
  QStringList lines;
  PreparationDialog prepare(&strip, &lines, dir.path(), nullptr);
  ASSERT_EQ(prepare.Run(), ctl::kPreparationComplete);
  ASSERT_EQ(strip.count(), 3);
  const QRgb first = Shown(strip, 0).pixel(50, 50);
  EXPECT_TRUE(qRed(first) > 240 && qGreen(first) < 16 && qBlue(first) < 16) << std::hex << first;
  EXPECT_EQ(Shown(strip, 2), Decoded(dir, "c_plain.jpg"));
  const QStringList linesAtEnd = lines;

  QPointer<StripRefinement> refinement = prepare.refinement();
  ASSERT_TRUE(refinement);
  EXPECT_EQ(refinement->remaining(), 2);
  refinement->FinishNow();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Shown(strip, i), Decoded(dir, strip.itemName(i))) << i;
  EXPECT_EQ(lines, linesAtEnd); // from the header either way
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(refinement); // done, and gone
}

// The strip left scrolled to its end: the tiles in sight are made first, then those nearest to
// them.
TEST(StripRefinement, TilesInSightFirstThenOutwards) {
  testing::App();
  ThumbnailStrip strip(nullptr);
  strip.resize(300, 140);
  strip.show();
  QStringList lines;
  std::vector<StripRefinement::Item> items;
  constexpr int kItems = 30;
  for (int i = 0; i < kItems; ++i) {
    strip.AppendItem(QString("f%1.jpg").arg(i), QImage(100, 100, QImage::Format_RGB32), false);
    lines << QString("f%1.jpg").arg(i);
    items.push_back({i, workflow::ListedName::FromText(QString("f%1.jpg").arg(i))});
  }
  strip.scrollToItem(strip.item(kItems - 1));
  QCoreApplication::processEvents();
  std::vector<int> inSight;
  for (int i = 0; i < kItems; ++i)
    if (strip.visualItemRect(strip.item(i)).intersects(strip.viewport()->rect()))
      inSight.push_back(i);
  ASSERT_FALSE(inSight.empty());
  ASSERT_GT(inSight.front(), 2);
  ASSERT_EQ(inSight.back(), kItems - 1);

  std::vector<int> order; // a file that does not decode tells its row as it is applied
  auto *refinement =
      new StripRefinement(&strip, &lines, "/nowhere", items,
                          [](const std::filesystem::path &, const QString &,
                             const std::atomic<bool> &) { return workflow::PreparedFile{}; });
  QObject::connect(refinement, &StripRefinement::rowChanged, &strip,
                   [&](int row) { order.push_back(row); });
  refinement->FinishNow();
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kItems));
  const std::vector<int> first(order.begin(), order.begin() + inSight.size());
  EXPECT_EQ(first, inSight);
  const int before = inSight.front() - 1;
  EXPECT_EQ(order[inSight.size()], before);
  EXPECT_EQ(order.back(), 0); // the farthest from sight
}

// Emptying the strip (another folder) ends a refinement whose decodes are still running.
TEST(StripRefinement, EmptiedStripEndsIt) {
  testing::App();
  ThumbnailStrip strip(nullptr);
  QStringList lines;
  std::vector<StripRefinement::Item> items;
  for (int i = 0; i < 3; ++i) {
    strip.AppendItem(QString("f%1.jpg").arg(i), QImage(100, 100, QImage::Format_RGB32));
    lines << QString("f%1.jpg").arg(i);
    items.push_back({i, workflow::ListedName::FromText(QString("f%1.jpg").arg(i))});
  }
  std::atomic<int> started{0};
  QPointer<StripRefinement> refinement = new StripRefinement(
      &strip, &lines, "/nowhere", items,
      [&](const std::filesystem::path &, const QString &, const std::atomic<bool> &cancel) {
        ++started;
        started.notify_all();
        cancel.wait(false);
        return workflow::PreparedFile{};
      });
  for (int seen = started.load(); seen < 1; seen = started.load())
    started.wait(seen);
  strip.RemoveAll(); // returns once the held decodes have seen the cancel
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(refinement);
}

class StripWindow : public testing::WindowFixture {
protected:
  StripRefinement *Refinement(MainWindow &dlg) {
    return dlg.controls().strip->findChild<StripRefinement *>();
  }
};

// Pixels of `shot` that are not the strip's grey.
int BesidesGrey(const QImage &shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      n += (shot.pixel(x, y) | 0xFF000000u) != qRgb(128, 128, 128);
  return n;
}

// While another folder is prepared, and under the warning that it holds no photos, the strip
// shows nothing of the folder before, also when that one was left scrolled.
TEST_F(StripWindow, NoTilesOfTheLastFolderWhileTheNextIsPrepared) {
  auto dlg = OpenWithPhotos(8);
  ThumbnailStrip *strip = dlg->controls().strip;
  strip->scrollToItem(strip->item(7)); // the first folder is left scrolled to its end
  QCoreApplication::processEvents();
  ASSERT_GT(strip->horizontalScrollBar()->value(), 0);
  ASSERT_GT(BesidesGrey(testing::OnScreen(*strip)), 1000); // the tiles are shown

  testing::TempDir other;
  testing::WritePhotos(other, 2);
  int duringPreparation = -1;
  const auto connection =
      QObject::connect(strip->model(), &QAbstractItemModel::rowsInserted, strip, [&] {
        if (duringPreparation < 0)
          duringPreparation = BesidesGrey(testing::OnScreen(*strip));
      });
  dlg->OpenFolder(testing::NativePath(other.path()), "other");
  QObject::disconnect(connection);
  EXPECT_EQ(duringPreparation, 0);
  ASSERT_EQ(strip->count(), 2);

  testing::TempDir none;
  testing::BoxAnswerer boxes;
  int underTheWarning = -1;
  boxes.onBox = [&] { underTheWarning = BesidesGrey(testing::OnScreen(*strip)); };
  dlg->OpenFolder(testing::NativePath(none.path()), "none");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(underTheWarning, 0);
}

// A file listed from its embedded thumbnail whose picture does not decode: passed over as the
// listing passes over such files, silently, whether the background pass found it first or the
// step did; its tile says it cannot be read.
TEST_F(StripWindow, APictureThatNeverDecodesIsPassedOverSilently) {
  testing::WriteJpeg(photos_ / "a.jpg", 320, 240);
  testing::WriteFile(photos_ / "b_broken.jpg", testing::HeaderOnly(testing::CameraJpeg(960, 640)));
  testing::WriteJpeg(photos_ / "c.jpg", 320, 240);
  for (const bool refinedFirst : {false, true}) {
    SCOPED_TRACE(refinedFirst ? "found by the background pass" : "found by the step");
    auto dlg = Open();
    testing::BoxAnswerer boxes;
    dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
    ThumbnailStrip *strip = dlg->controls().strip;
    ASSERT_EQ(strip->count(), 3); // listed from its thumbnail
    ASSERT_EQ(dlg->currentIndex(), 0);
    if (refinedFirst) {
      ASSERT_NE(Refinement(*dlg), nullptr);
      Refinement(*dlg)->FinishNow();
      EXPECT_FALSE(strip->readable(1));
      EXPECT_TRUE(dlg->controls().next->isEnabled());
    }
    QTest::keyClick(strip, Qt::Key_Space);
    EXPECT_EQ(dlg->currentIndex(), 2);
    EXPECT_EQ(strip->currentRow(), 2);
    EXPECT_FALSE(strip->readable(1));
    EXPECT_FALSE(strip->item(1)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(Shown(*strip, 1),
              workflow::UnreadableTile().view().convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(dlg->controls().next->isEnabled());
    strip->Enter(0);
    EXPECT_TRUE(dlg->controls().next->isEnabled()); // to c.jpg, past b
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0].toStdString();
  }
}

// The background pass finds the current file cut short: its mark shows in status line 1 at
// once, not only once the image is selected again.
TEST_F(StripWindow, TheIncompleteMarkReachesTheCurrentImagesLine) {
  testing::WriteFile(photos_ / "a_cut.jpg", testing::ScanHeaderOnly(testing::CameraJpeg(960, 640)));
  testing::WriteJpeg(photos_ / "b.jpg", 320, 240);
  auto dlg = Open();
  dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
  ASSERT_EQ(dlg->currentIndex(), 0);
  const QLabel *line = dlg->controls().infoLine;
  ASSERT_FALSE(line->text().contains(QStringLiteral(";  incomplete"))); // not known from the header
  ASSERT_NE(Refinement(*dlg), nullptr);
  Refinement(*dlg)->FinishNow();
  ASSERT_TRUE(dlg->infoLines()[0].endsWith(QStringLiteral(";  incomplete")));
  EXPECT_TRUE(line->text().startsWith(dlg->infoLines()[0])) << line->text().toStdString();
  EXPECT_EQ(dlg->currentIndex(), 0);
}

} // namespace
} // namespace quorvix::ui
