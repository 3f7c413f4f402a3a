/*
 * Runs folder listing and file preparation on real files in a temporary folder. ListJpegCandidates
 * chooses entries by name alone, PreparationPipeline prepares them with PrepareFile, and TakeNext
 * hands them over in listing order until none is left. Files that turn out unsuitable still come
 * through, with listed false, and PreparationCounter lowers its total for them. The last tests
 * call PrepareFile directly.
 */
#include "workflow/FolderListing.h"
#include "workflow/PreparationPipeline.h"

#include "support/Fixtures.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace quorvix::workflow {
namespace {

// Returns unlisted files too. A caller that passes counter must also pass totals, which receives
// the counter's total as it stands after each file.
std::vector<PreparedFile> PrepareAll(const std::filesystem::path &folder,
                                     PreparationCounter *counter = nullptr,
                                     std::vector<unsigned> *totals = nullptr) {
  PreparationPipeline pipeline(folder, ListJpegCandidates(folder),
                               [](const std::filesystem::path &f, const QString &n,
                                  const std::atomic<bool> &c) { return PrepareFile(f, n, c); });
  if (counter)
    *counter = {0, static_cast<unsigned>(pipeline.candidateCount())};
  std::vector<PreparedFile> files;
  while (auto f = pipeline.TakeNext()) {
    if (counter) {
      // Counting comes before the push_back below, which moves the contents out of f.
      counter->Count(*f);
      totals->push_back(counter->total);
    }
    files.push_back(std::move(*f));
  }
  return files;
}

std::vector<QString> ListedNames(const std::vector<PreparedFile> &files) {
  std::vector<QString> names;
  for (const PreparedFile &f : files)
    if (f.listed)
      names.push_back(f.name);
  return names;
}

// A name that is not UTF-8 is shown with replacement characters and still opened by its own
// bytes, two such names that read alike included.
TEST(FolderListing, NamesThatAreNotUtf8AreListedByTheirBytes) {
  testing::TempDir dir;
  const std::vector<uint8_t> jpeg = testing::EncodeJpeg(40, 30);
  // Names are compared by their bytes, because two of them may look the same once shown and would
  // then merge in a set.
  std::set<std::string> bytes = {"plain.jpg"};
  testing::WriteFileNamedByBytes(dir.path(), "plain.jpg", jpeg);
  for (const std::string &name : testing::NonUtf8JpegNames()) {
    testing::WriteFileNamedByBytes(dir.path(), name, jpeg);
    bytes.insert(name);
  }

  const std::vector<ListedName> names = ListJpegCandidates(dir.path());
  std::set<std::string> entries;
  for (const ListedName &n : names) {
    entries.insert(n.entry.native());
    EXPECT_TRUE(n.shown.endsWith(".jpg"));
    EXPECT_EQ(n.shown.contains(QChar::ReplacementCharacter), n.entry != "plain.jpg")
        << n.shown.toStdString();
    EXPECT_TRUE(n.shown.isValidUtf16());
  }
  EXPECT_EQ(entries, bytes);

  const std::vector<PreparedFile> files = PrepareAll(dir.path());
  // The loop indexes names by position in files, so unequal sizes must end the test here.
  ASSERT_EQ(files.size(), names.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(files[i].listed) << files[i].name.toStdString();
    EXPECT_EQ(files[i].entry, names[i].entry);
    EXPECT_EQ(files[i].name, names[i].shown);
    EXPECT_EQ(files[i].facts.width, 40u);
    EXPECT_EQ(files[i].facts.height, 30u);
  }
}

TEST(FolderListing, PatternIgnoresCaseAndOnlyRgbFilesAreListed) {
  testing::TempDir dir;
  testing::JpegOptions gray, cmyk;
  gray.components = 1;
  cmyk.components = 4;
  testing::WriteJpeg(dir / "a.JPG", 40, 30);
  testing::WriteJpeg(dir / "b.jpg", 40, 30);
  testing::WriteJpeg(dir / "c.Jpg", 40, 30);
  testing::WriteJpeg(dir / "d.jpeg", 40, 30); // not "*.jpg"
  testing::WriteJpeg(dir / "e.jpg.bak", 40, 30);
  testing::WriteJpeg(dir / "gray.jpg", 40, 30, gray);
  testing::WriteJpeg(dir / "cmyk.jpg", 40, 30, cmyk);
  testing::WriteFile(dir / "empty.jpg", {});
  testing::WriteFile(dir / "text.jpg", {'h', 'e', 'l', 'l', 'o'});
  // The folder and the dangling link match by name and so count as candidates; they drop out only
  // when they are prepared. The link to b.jpg is followed and stays listed.
  std::filesystem::create_directory(dir / "folder.jpg");
  std::filesystem::create_symlink(dir / "b.jpg", dir / "link.jpg");
  std::filesystem::create_symlink(dir / "gone", dir / "dangling.jpg");

  std::vector<QString> candidates;
  for (const ListedName &name : ListJpegCandidates(dir.path()))
    candidates.push_back(name.shown);
  EXPECT_EQ(std::set<QString>(candidates.begin(), candidates.end()),
            (std::set<QString>{"a.JPG", "b.jpg", "c.Jpg", "gray.jpg", "cmyk.jpg", "empty.jpg",
                               "text.jpg", "folder.jpg", "link.jpg", "dangling.jpg"}));

  const std::vector<PreparedFile> files = PrepareAll(dir.path());
  // Built from the candidates and not written out, so this test checks that preparation keeps the
  // listing order without fixing what that order is.
  std::vector<QString> expected;
  for (const QString &name : candidates) // listing order kept
    if (name == "a.JPG" || name == "b.jpg" || name == "c.Jpg" || name == "link.jpg")
      expected.push_back(name);
  EXPECT_EQ(ListedNames(files), expected);
  for (const PreparedFile &f : files) {
    if (!f.listed)
      continue;
    EXPECT_EQ(f.tile.width(), kTileSize);
    EXPECT_EQ(f.tile.height(), kTileSize);
    EXPECT_EQ(f.facts.width, 40u);
    EXPECT_EQ(f.facts.height, 30u);
  }
}

TEST(FolderListing, TenFilesTwoGrayscaleShrinkTheTotalAsTheyAreMet) {
  testing::TempDir dir;
  testing::JpegOptions gray;
  gray.components = 1;
  std::set<QString> grayNames;
  for (int i = 0; i < 10; ++i) {
    const std::string name = QString("p%1.jpg").arg(i).toStdString();
    const bool isGray = i == 2 || i == 6;
    testing::WriteJpeg(dir / name, 64, 48, isGray ? gray : testing::JpegOptions{});
    if (isGray)
      grayNames.insert(QString::fromStdString(name));
  }
  PreparationCounter counter;
  std::vector<unsigned> totals;
  const std::vector<PreparedFile> files = PrepareAll(dir.path(), &counter, &totals);
  ASSERT_EQ(files.size(), 10u);
  unsigned expectedTotal = 10;
  // Follows the names as they arrive, so the check holds for any order. With p0 to p9 in name
  // order the totals read 10, 10, 9, 9, 9, 9, 8, 8, 8, 8: each drop shows at the grayscale file
  // itself, not before.
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (grayNames.count(files[k].name))
      --expectedTotal;
    EXPECT_EQ(files[k].listed, !grayNames.count(files[k].name)) << files[k].name.toStdString();
    EXPECT_EQ(totals[k], expectedTotal) << k;
  }
  // Only listed files count as done, so done and total meet at 8.
  EXPECT_EQ(counter.done, 8u);
  EXPECT_EQ(counter.total, 8u);
}

TEST(FilePreparation, RealFileInfoLineAndTile) {
  testing::TempDir dir;
  testing::JpegOptions red;
  // A flat colour makes the tile's middle pixel predictable. JPEG is lossy, so the channels are
  // compared with a tolerance of 6 levels.
  red.pattern = testing::Pattern::Flat;
  red.flatColor = 0xFFE01010;
  const std::vector<uint8_t> bytes = testing::WriteJpeg(dir / "red.jpg", 400, 300, red);
  const std::atomic<bool> cancel{false};
  const PreparedFile f = PrepareFile(dir / "red.jpg", "red.jpg", cancel, 0xFF000000);
  ASSERT_TRUE(f.listed);
  EXPECT_FALSE(f.incomplete);
  EXPECT_EQ(f.name, "red.jpg");
  EXPECT_EQ(f.facts.width, 400u);
  EXPECT_EQ(f.facts.height, 300u);
  // The size is in units of 1024 bytes, rounded up: 1024 bytes count as 1 and 1025 as 2.
  EXPECT_EQ(f.facts.sizeKb, static_cast<float>((bytes.size() + 1023) / 1024));
  EXPECT_EQ(f.facts.modified, std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(
                                  std::filesystem::last_write_time(dir / "red.jpg"))));
  // 400 x 300 -> 98 x 73 at (1, 13)
  const uint32_t mid = f.tile.pixel(50, 50);
  EXPECT_NEAR(int((mid >> 16) & 0xFF), 0xE0, 6);
  EXPECT_NEAR(int((mid >> 8) & 0xFF), 0x10, 6);
  EXPECT_EQ(f.tile.pixel(50, 5), kTileGrey);
  EXPECT_EQ(f.tile.pixel(50, 90), kTileGrey);
  EXPECT_EQ(f.tile.pixel(0, 0), kTileLight);
  EXPECT_EQ(f.tile.pixel(99, 99), kTileDark);
}

TEST(FilePreparation, TruncatedFileIsListedAndMarked) {
  testing::TempDir dir;
  std::vector<uint8_t> bytes = testing::EncodeJpeg(320, 240);
  // The cut keeps the start of the file and loses the end of the picture data, so the picture can
  // be shown only in part.
  bytes.resize(bytes.size() / 2);
  testing::WriteFile(dir / "cut.jpg", bytes);
  const std::atomic<bool> cancel{false};
  const PreparedFile f = PrepareFile(dir / "cut.jpg", "cut.jpg", cancel);
  ASSERT_TRUE(f.listed);
  EXPECT_TRUE(f.incomplete);
}

TEST(FilePreparation, RaisedCancelListsNothing) {
  testing::TempDir dir;
  testing::WriteJpeg(dir / "a.jpg", 640, 480);
  // The flag is up before the call and the file itself is sound, so only the cancel can explain an
  // unlisted result.
  const std::atomic<bool> cancel{true};
  EXPECT_FALSE(PrepareFile(dir / "a.jpg", "a.jpg", cancel).listed);
}

} // namespace
} // namespace quorvix::workflow
