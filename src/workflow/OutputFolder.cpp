/*
 * Works out the export folder's path from the settings and makes sure the folder exists.
 * PrepareOutputFolder settles what it can from the strings alone, then tries to create the folder,
 * and only after a failure walks the path again to turn an error code into a cause with a name.
 */
#include "workflow/OutputFolder.h"

#include "settings/FolderNames.h"
#include "workflow/FolderWalk.h"

#include <QDir>
#include <QFile>

namespace quorvix::workflow {

QString JoinPath(const QString &folder, const QString &name) {
  // A forward slash is accepted as well as the platform's own separator.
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

std::error_code CreateFolders(const std::filesystem::path &folder) {
  return WalkFolders(folder, true, *DiskSteps()).ec;
}

PrepareResult PrepareOutputFolder(const QString &inLast, const QString &outputFolder,
                                  const MakeFolders &make, FolderSteps *look) {
  if (inLast == outputFolder)
    return {PrepareOutcome::Coincide, {}};
  using Kind = FolderFailure::Kind;
  const auto failed = [](Kind kind, std::error_code error, std::filesystem::path path = {}) {
    return PrepareResult{PrepareOutcome::Failed, {kind, error, std::move(path)}};
  };
  if (outputFolder.isEmpty())
    return failed(Kind::NotSet, {});
  if (!settings::FitsPathLimit(outputFolder))
    return failed(Kind::Error, std::make_error_code(std::errc::filename_too_long));
  const std::filesystem::path path(QFile::encodeName(outputFolder).toStdString());
  const std::error_code ec = make(path);
  if (!ec)
    return {PrepareOutcome::Ready, {}};
  // A file where a folder should be, or a missing folder above it that could not be made (a
  // link to a card that is not there), are the causes the user can fix by name.
  std::unique_ptr<FolderSteps> disk = look ? nullptr : DiskSteps();
  const FolderWalk walk = WalkFolders(path, false, look ? *look : *disk);
  const std::filesystem::path &file = walk.inTheWay;
  // What remains of the path under the first missing folder. For /a/b/c with /a/b missing it is
  // "c", so a parent is to blame; with /a/b/c itself missing it is ".", and the plain error is
  // reported instead.
  const std::filesystem::path below = path.lexically_relative(walk.missing);
  if (file.empty() && ec == std::errc::no_such_file_or_directory && !walk.missing.empty() &&
      !below.empty() && below != ".")
    return failed(Kind::MissingAbove, ec, walk.missing);
  if (file.empty())
    return failed(Kind::Error, ec);
  // The file bears the output folder's own name, so file_exists is reported whatever code the
  // creation gave.
  if (file == path)
    return failed(Kind::Error, std::make_error_code(std::errc::file_exists));
  return failed(Kind::FileInTheWay, {}, file);
}

} // namespace quorvix::workflow
