/*
 * Turns a folder into the ordered list of picture names to work through. Each entry becomes a
 * ListedName, whose shown text is matched against the extensions and compared by the collator,
 * while its raw bytes ride along to break ties and to build output names. No file is opened and no
 * entry's type is looked at, so the result rests on names alone.
 */
#include "workflow/FolderListing.h"

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <system_error>

namespace quorvix::workflow {

bool MatchesJpgPattern(const QString &fileName) {
  return fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

bool HasHeifExtension(const QString &fileName) {
  for (const char *ext : {".heic", ".heif", ".hif", ".avif"})
    if (fileName.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
      return true;
  return false;
}

bool MatchesPicturePattern(const QString &fileName) {
  return MatchesJpgPattern(fileName) || HasHeifExtension(fileName);
}

std::filesystem::path OutputEntryName(const std::filesystem::path &sourceEntry) {
  if (!HasHeifExtension(ListedName::FromEntry(sourceEntry).shown))
    return sourceEntry;
  // Appending to the path's own bytes keeps a name that is not UTF-8 intact; rebuilding it from
  // the shown text would put replacement characters into the output's name.
  std::filesystem::path out = sourceEntry;
  out += ".jpg";
  return out;
}

QLocale ListingLocale(const QLocale &system) {
  return system.language() == QLocale::C ? QLocale(QLocale::English) : system;
}

namespace {

QCollator NameCollator(const QLocale &locale) {
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(true);
  return collator;
}

} // namespace

ListedName ListedName::FromEntry(std::filesystem::path entry) {
  // Bytes that are not UTF-8 decode to replacement characters.
  QString shown = QString::fromUtf8(entry.native().data(), qsizetype(entry.native().size()));
  return {std::move(entry), std::move(shown)};
}

ListedName ListedName::FromText(const QString &text) {
  return {std::filesystem::path(text.toStdString()), text};
}

void SortByName(std::vector<QString> &names, const QLocale &locale) {
  const QCollator collator = NameCollator(locale);
  std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
    const int order = collator.compare(a, b);
    // std::sort is not stable, so names the collator calls equal need a second key, or their order
    // could vary with the input: A.jpg (65) comes before a.jpg (97).
    return order != 0 ? order < 0 : a < b;
  });
}

void SortByName(std::vector<ListedName> &names, const QLocale &locale) {
  const QCollator collator = NameCollator(locale);
  std::sort(names.begin(), names.end(), [&collator](const ListedName &a, const ListedName &b) {
    const int order = collator.compare(a.shown, b.shown);
    if (order != 0)
      return order < 0;
    return a.shown != b.shown ? a.shown < b.shown : a.entry.native() < b.entry.native();
  });
}

std::vector<ListedName> ListJpegCandidates(const std::filesystem::path &folder) {
  std::vector<ListedName> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  // increment(ec) reports a read error where ++ would throw; the loop then ends, and the names
  // gathered so far are still sorted and returned.
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    ListedName name = ListedName::FromEntry(it->path().filename());
    if (MatchesPicturePattern(name.shown))
      names.push_back(std::move(name));
  }
  SortByName(names);
  return names;
}

} // namespace quorvix::workflow
