#pragma once
// The candidates of a folder: entries whose names match "*.jpg", or end in one of the HEIF
// extensions (".heic", ".heif", ".hif", ".avif"), without regard to case, in the order a
// desktop file manager shows them (SortByName). Whether a candidate is listed (it
// decodes as 24-bit RGB) is decided when it is prepared. Any thread.

#include <QLocale>
#include <QString>

#include <filesystem>
#include <vector>

namespace quorvix::workflow {

bool MatchesJpgPattern(const QString &fileName);
// A name of the HEIF family (HEIC, HEIF, AVIF), by its extension, without regard to case.
bool HasHeifExtension(const QString &fileName);
// What the listing takes: either of the above.
bool MatchesPicturePattern(const QString &fileName);

// The output's name for a source entry: a JPEG source's own name; a HEIF's name with ".jpg"
// appended (IMG_0001.HEIC gives IMG_0001.HEIC.jpg), so the output is a ".jpg" named after its
// source, and IMG_0001.HEIC and IMG_0001.JPG beside it never write the same output. The rule
// looks at the name alone, never at what else the folder holds.
std::filesystem::path OutputEntryName(const std::filesystem::path &sourceEntry);

// A file's name both ways: as the folder holds it and as it is shown. A name here is bytes,
// and one that is not UTF-8 (made on another system, or by a broken tool) still names a file
// the user can work on: it is shown with replacement characters, and opened and written under
// its own bytes.
struct ListedName {
  std::filesystem::path entry; // the folder entry's own name, without folder
  QString shown;               // for the strip, the status lines and the information line

  // The name of a folder entry.
  static ListedName FromEntry(std::filesystem::path entry);
  // A name given as text (its bytes are its UTF-8).
  static ListedName FromText(const QString &text);
  friend bool operator==(const ListedName &, const ListedName &) = default;
};

// The locale whose collation orders a listing: the user's, or English (the neutral order of
// the collation tables) where the user has none, since the C locale compares code points and
// would put DSC_10 before DSC_9.
QLocale ListingLocale(const QLocale &system = QLocale::system());

// Sorts names by the locale's collation without regard to case, runs of digits compared by
// value (DSC_9, DSC_10, dsc_11, DSC_100). Names the collation holds equal (a.jpg and A.jpg,
// a1 and a01) keep one fixed order, by code point.
void SortByName(std::vector<QString> &names, const QLocale &locale = ListingLocale());
// The same by the names shown; names shown alike (two entries whose bytes differ only where
// they are not UTF-8) keep one fixed order, by their bytes.
void SortByName(std::vector<ListedName> &names, const QLocale &locale = ListingLocale());

// Names without folder, spelled as the directory returns them, sorted by SortByName. Folders
// whose names match are included (they are skipped at preparation, as any entry that does not
// decode). An unreadable folder gives no candidates. The strip, Next, Save/Next and the staging
// all follow this order, since they go by the strip's index.
std::vector<ListedName> ListJpegCandidates(const std::filesystem::path &folder);

} // namespace quorvix::workflow
