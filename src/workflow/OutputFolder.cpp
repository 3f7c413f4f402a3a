#include "workflow/OutputFolder.h"

#include "settings/FolderNames.h"
#include "workflow/FolderAccess.h"
#include "workflow/FolderWalk.h"

#include <QDir>
#include <QFile>

namespace quorvix::workflow {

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
  return WalkFolders(folder, true, *DiskSteps()).ec;
}

PrepareResult PrepareOutputFolder(const QString &inLast, const QString &outputFolder,
                                  const MakeFolders &make, FolderSteps *look) {
  if (inLast == outputFolder)
    return {PrepareOutcome::Coincide, {}};
  if (outputFolder.isEmpty())
    return {PrepareOutcome::Failed, QStringLiteral("no folder is set")};
  if (!settings::FitsPathLimit(outputFolder))
    return {PrepareOutcome::Failed,
            FolderFailureReason(std::make_error_code(std::errc::filename_too_long))};
  const std::filesystem::path path(QFile::encodeName(outputFolder).toStdString());
  const std::error_code ec = make(path);
  if (!ec)
    return {PrepareOutcome::Ready, {}};
  // A file where a folder should be, or a missing folder above it that could not be made (a
  // link to a card that is not there), are the causes the user can fix by name.
  std::unique_ptr<FolderSteps> disk = look ? nullptr : DiskSteps();
  const FolderWalk walk = WalkFolders(path, false, look ? *look : *disk);
  const std::filesystem::path &file = walk.inTheWay;
  const std::filesystem::path below = path.lexically_relative(walk.missing);
  if (file.empty() && ec == std::errc::no_such_file_or_directory && !walk.missing.empty() &&
      !below.empty() && below != ".")
    return {PrepareOutcome::Failed, QStringLiteral("the folder %1 does not exist")
                                        .arg(QFile::decodeName(walk.missing.c_str()))};
  if (file.empty())
    return {PrepareOutcome::Failed, FolderFailureReason(ec)};
  if (file == path)
    return {PrepareOutcome::Failed,
            FolderFailureReason(std::make_error_code(std::errc::file_exists))};
  return {PrepareOutcome::Failed,
          QStringLiteral("the file %1 is in the way").arg(QFile::decodeName(file.c_str()))};
}

} // namespace quorvix::workflow
