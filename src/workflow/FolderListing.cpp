#include "workflow/FolderListing.h"

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <system_error>

namespace quorvix::workflow {

bool MatchesJpgPattern(const QString &fileName) {
  return fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

QLocale ListingLocale(const QLocale &system) {
  return system.language() == QLocale::C ? QLocale(QLocale::English) : system;
}

void SortByName(std::vector<QString> &names, const QLocale &locale) {
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(true);
  std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
  });
}

std::vector<QString> ListJpegCandidates(const std::filesystem::path &folder) {
  std::vector<QString> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const QString name = QFile::decodeName(it->path().filename().native().c_str());
    if (MatchesJpgPattern(name))
      names.push_back(name);
  }
  SortByName(names);
  return names;
}

} // namespace quorvix::workflow
