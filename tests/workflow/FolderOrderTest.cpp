/*
 * Checks the order in which a folder's files appear. SortByName is tested alone first, with fixed
 * locales so that the machine's own settings do not matter, then together with ListingLocale,
 * which replaces the C locale by English. The last test follows the order from the files on disk
 * through ListJpegCandidates to the pipeline's output.
 */
#include "workflow/FolderListing.h"
#include "workflow/PreparationPipeline.h"

#include "support/Fixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvix::workflow {
namespace {

// Joining the names lets one comparison cover the whole order and print it on failure.
std::string Joined(const std::vector<QString> &names) {
  QStringList list(names.begin(), names.end());
  return list.join(" | ").toStdString();
}
std::string Joined(const std::vector<ListedName> &names) {
  QStringList list;
  for (const ListedName &name : names)
    list << name.shown;
  return list.join(" | ").toStdString();
}

struct OrderCase {
  QLocale locale;
  std::vector<QString> sorted; // the order a file manager shows
};

TEST(FolderOrder, NamesSortLikeAFileManager) {
  const QLocale en(QLocale::English, QLocale::UnitedStates);
  const QLocale sv(QLocale::Swedish, QLocale::Sweden);
  const QLocale zh(QLocale::Chinese, QLocale::China);
  // The long numbers have 20 and 21 digits, more than 64 bits can hold, so digits must compare by
  // value without being converted to an integer.
  const std::vector<OrderCase> cases = {
      {en, {"DSC_9.jpg", "DSC_10.jpg", "dsc_11.jpg", "DSC_100.jpg"}},
      {en, {"IMG_0000.jpg", "IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "img_0004.JPG"}},
      {en, {"2.jpg", "10.jpg", "a.jpg", "b 2.jpg", "b 10.jpg"}},
      {en, {"IMG_99999999999999999999.jpg", "IMG_100000000000000000000.jpg"}},
      // Equal to the collation: one fixed order by code point.
      {en, {"A.jpg", "a.jpg", "a001.jpg", "a01.jpg", "a1.jpg"}},
      // Letters with marks sit by their base letter, not after z.
      {en, {"ant.jpg", "Äpfel.jpg", "Birne.jpg", "Öl.jpg", "zebra.jpg"}},
      {sv, {"ant.jpg", "Birne.jpg", "zebra.jpg", "Äpfel.jpg", "Öl.jpg"}},
      {zh, {"北京.jpg", "上海.jpg"}}, // by pinyin, bei before shang
      {en, {"上海.jpg", "北京.jpg"}},
  };
  for (const OrderCase &c : cases) {
    // Each case is sorted from two different starting orders. Names that tie, such as a01.jpg and
    // a1.jpg, would come out in their input order if nothing broke the tie, and one of the checks
    // would fail.
    std::vector<QString> reversed(c.sorted.rbegin(), c.sorted.rend());
    SortByName(reversed, c.locale);
    EXPECT_EQ(Joined(reversed), Joined(c.sorted)) << c.locale.name().toStdString();
    std::vector<QString> rotated = c.sorted;
    std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
    SortByName(rotated, c.locale);
    EXPECT_EQ(Joined(rotated), Joined(c.sorted)) << c.locale.name().toStdString();
  }
}

TEST(FolderOrder, WithoutAUserLocaleDigitsStillCompareByValue) {
  EXPECT_EQ(ListingLocale(QLocale::c()).language(), QLocale::English);
  const QLocale zh(QLocale::Chinese, QLocale::China);
  EXPECT_EQ(ListingLocale(zh), zh);
  // Compared character by character, DSC_9.jpg would come last, because 9 is greater than 1.
  std::vector<QString> names = {"DSC_100.jpg", "DSC_10.jpg", "DSC_9.jpg"};
  SortByName(names, ListingLocale(QLocale::c()));
  EXPECT_EQ(Joined(names), "DSC_9.jpg | DSC_10.jpg | DSC_100.jpg");
}

TEST(FolderOrder, ScrambledFolderIsPreparedInNameOrder) {
  testing::TempDir dir;
  const std::vector<QString> sorted = {"DSC_9.jpg",    "DSC_10.jpg",   "dsc_11.JPG",
                                       "DSC_100.jpg",  "IMG_0000.jpg", "IMG_0001.jpg",
                                       "IMG_0002.jpg", "IMG_0010.jpg"};
  // Visits each index from 0 to 7 once, so the files are created in an order unlike the expected
  // one.
  for (const int k : {5, 1, 7, 0, 3, 6, 2, 4})
    testing::WriteJpeg(dir / sorted[k].toStdString(), 16, 12);
  EXPECT_EQ(Joined(ListJpegCandidates(dir.path())), Joined(sorted));

  PreparationPipeline pipeline(dir.path(), ListJpegCandidates(dir.path()),
                               [](const std::filesystem::path &f, const QString &n,
                                  const std::atomic<bool> &c) { return PrepareFile(f, n, c); });
  std::vector<QString> prepared;
  while (auto f = pipeline.TakeNext())
    prepared.push_back(f->name);
  EXPECT_EQ(Joined(prepared), Joined(sorted));
}

} // namespace
} // namespace quorvix::workflow
