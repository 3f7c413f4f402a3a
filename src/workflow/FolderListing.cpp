#include "workflow/FolderListing.h"

#include <QFile>

#include <system_error>

namespace quorvix::workflow {

bool MatchesJpgPattern(const QString &fileName) {
  return fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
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
  return names;
}

} // namespace quorvix::workflow
