/*
 * Checks paths and folder names against the file system's limits and reduces typed text to a name
 * that can be stored.
 */
#include "settings/FolderNames.h"

#include <QFile>

namespace quorvix::settings {

// The encoded length decides: 3000 two-byte characters pass the first test but make 6000 bytes,
// too many where PATH_MAX is 4096.
bool FitsPathLimit(const QString &path) {
  // Every character takes at least one byte: a longer text needs no encoding to be refused.
  return path.size() <= kMaxPathBytes && QFile::encodeName(path).size() <= kMaxPathBytes;
}

bool IsForbiddenNameChar(QChar c) {
  switch (c.unicode()) {
  case '\\':
  case '/':
  case ':':
  case '*':
  case '?':
  case '"':
  case '<':
  case '>':
  case '|':
    return true;
  default:
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
  }
}

bool HoldsForbiddenNameChar(const QString &text) {
  for (QChar c : text)
    if (IsForbiddenNameChar(c))
      return true;
  return false;
}

// The text is cut before filtering, so dropped characters count towards the limit. The dot test
// has to come after filtering: "../" becomes ".." and is then stored empty. A name of blanks
// without a dot is kept.
QString CleanRelativeFolderName(const QString &text) {
  QString name;
  for (QChar c : text.left(kMaxFolderText))
    if (!IsForbiddenNameChar(c))
      name.append(c);
  bool dotsAndBlanksOnly = name.contains(QLatin1Char('.'));
  for (QChar c : name)
    if (c != QLatin1Char('.') && !c.isSpace())
      dotsAndBlanksOnly = false;
  return dotsAndBlanksOnly ? QString() : name;
}

} // namespace quorvix::settings
