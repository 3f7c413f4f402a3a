#include "workflow/FolderAccess.h"

#include <QFile>

#include <filesystem>

namespace quorvix::workflow {

QString FolderFailureReason(std::error_code ec) {
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
    return QStringLiteral("permission denied");
  if (ec == std::errc::read_only_file_system)
    return QStringLiteral("the disk is read-only");
  if (ec == std::errc::no_space_on_device)
    return QStringLiteral("the disk is full");
  if (ec == std::errc::no_such_file_or_directory)
    return QStringLiteral("it does not exist");
  if (ec == std::errc::not_a_directory)
    return QStringLiteral("it is not a folder");
  if (ec == std::errc::file_exists)
    return QStringLiteral("a file of that name is in the way");
  if (ec == std::errc::filename_too_long)
    return QStringLiteral("the name is too long");
  if (ec == std::errc::too_many_symbolic_link_levels)
    return QStringLiteral("its links go round in a circle");
  QString text = QString::fromStdString(ec.message());
  if (!text.isEmpty())
    text[0] = text[0].toLower();
  return text;
}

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
    return {false, FolderFailureReason(ec)};
  return {true, {}};
}

} // namespace quorvix::workflow
