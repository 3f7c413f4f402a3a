#pragma once
// The candidates of a folder: entries whose names match "*.jpg" without regard to case, in the
// order a desktop file manager shows them (SortByName). Whether a candidate is listed (it
// decodes as 24-bit RGB) is decided when it is prepared. Any thread.

#include <QLocale>
#include <QString>

#include <filesystem>
#include <vector>

namespace quorvix::workflow {

bool MatchesJpgPattern(const QString &fileName);

// The locale whose collation orders a listing: the user's, or English (the neutral order of
// the collation tables) where the user has none, since the C locale compares code points and
// would put DSC_10 before DSC_9.
QLocale ListingLocale(const QLocale &system = QLocale::system());

// Sorts names by the locale's collation without regard to case, runs of digits compared by
// value (DSC_9, DSC_10, dsc_11, DSC_100). Names the collation holds equal (a.jpg and A.jpg,
// a1 and a01) keep one fixed order, by code point.
void SortByName(std::vector<QString> &names, const QLocale &locale = ListingLocale());

// Names without folder, spelled as the directory returns them, sorted by SortByName. Folders
// whose names match are included (they are skipped at preparation, as any entry that does not
// decode). An unreadable folder gives no candidates. The strip, Next, Save/Next and the staging
// all follow this order, since they go by the strip's index.
std::vector<QString> ListJpegCandidates(const std::filesystem::path &folder);

} // namespace quorvix::workflow
