#include "workflow/OutputFolder.h"

#include "workflow/FolderAccess.h"

#include <QDir>
#include <QFile>

namespace quorvix::workflow {

namespace {

// The nearest of `folder` and its parents that exists, when it is not a folder.
std::filesystem::path FileInTheWay(const std::filesystem::path &folder) {
  std::error_code ec;
  for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
    const std::filesystem::file_status st = std::filesystem::status(p, ec);
    if (std::filesystem::exists(st))
      return std::filesystem::is_directory(st) ? std::filesystem::path() : p;
    if (p == p.parent_path())
      break;
  }
  return {};
}

} // namespace

const QString kCoincideMessage = QStringLiteral(
    "\nInput and output folders may not coincide. Choose another output folder.          \n\n");

QString JoinPath(const QString &folder, const QString &name) {
  if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
    return folder + name;
  return folder + QDir::separator() + name;
}

QString DeriveOutputFolder(int outRadio, const QString &outRel, const QString &outSpec,
                           const QString &inLast) {
  if (outRadio != 0)
    return outSpec;
  return JoinPath(inLast, outRel);
}

QString ShowOutputFolderText(const QString &outputFolder) {
  return QStringLiteral("输出文件夹:  ") + outputFolder;
}

std::error_code CreateFolders(const std::filesystem::path &folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    return ec;
  // create_directories reports nothing for a name that exists already, whatever it is.
  if (!std::filesystem::is_directory(folder, ec))
    return ec ? ec : std::make_error_code(std::errc::not_a_directory);
  return {};
}

PrepareResult PrepareOutputFolder(const QString &inLast, const QString &outputFolder,
                                  const MakeFolders &make) {
  if (inLast == outputFolder)
    return {PrepareOutcome::Coincide, {}};
  if (outputFolder.isEmpty())
    return {PrepareOutcome::Failed, QStringLiteral("no folder is set")};
  const std::filesystem::path path(QFile::encodeName(outputFolder).toStdString());
  const std::error_code ec = make(path);
  if (!ec)
    return {PrepareOutcome::Ready, {}};
  // A file where a folder should be is the one cause the user can fix by name.
  const std::filesystem::path file = FileInTheWay(path);
  if (file.empty())
    return {PrepareOutcome::Failed, FolderFailureReason(ec)};
  if (file == path)
    return {PrepareOutcome::Failed,
            FolderFailureReason(std::make_error_code(std::errc::file_exists))};
  return {PrepareOutcome::Failed,
          QStringLiteral("the file %1 is in the way").arg(QFile::decodeName(file.c_str()))};
}

} // namespace quorvix::workflow
