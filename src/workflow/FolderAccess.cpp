#include "workflow/FolderAccess.h"

#include <QFile>

#include <filesystem>

namespace quorvix::workflow {

FolderEntry EnterFolder(const QString &path) {
  const std::filesystem::path p(QFile::encodeName(path).toStdString());
  std::error_code ec;
  // Opening the listing tells apart a missing folder, a file and an unreadable folder, none of
  // which a change of directory alone would all refuse (a folder may be entered but not read).
  if (!std::filesystem::is_directory(p, ec) && !ec)
    ec = std::make_error_code(std::errc::not_a_directory);
  if (!ec)
    const std::filesystem::directory_iterator listing(p, ec);
  if (!ec)
    std::filesystem::current_path(p, ec);
  if (ec)
    return {false, ec};
  return {true, {}};
}

} // namespace quorvix::workflow
