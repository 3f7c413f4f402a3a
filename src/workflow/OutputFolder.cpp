#include "workflow/OutputFolder.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace quorvix::workflow {

const QString kCoincideMessage = QStringLiteral(
    "\nInput and output folders may not coincide. Choose another output folder.          \n\n");

QString DeriveOutputFolder(int outRadio, const QString &outRel, const QString &outSpec,
                           const QString &inLast) {
  if (outRadio != 0)
    return outSpec;
  return inLast + QDir::separator() + outRel;
}

QString ShowOutputFolderText(const QString &outputFolder) {
  return QStringLiteral("输出文件夹:  ") + outputFolder;
}

PrepareOutcome PrepareOutputFolder(const QString &inLast, const QString &outputFolder) {
  if (inLast == outputFolder)
    return PrepareOutcome::Coincide;
  if (outputFolder.isEmpty())
    return PrepareOutcome::Failed;
  const std::filesystem::path path(QFile::encodeName(outputFolder).toStdString());
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories reports no error for a folder that already exists; a file of that name
  // or a failed creation leaves no folder.
  if (!std::filesystem::is_directory(path, ec))
    return PrepareOutcome::Failed;
  return PrepareOutcome::Ready;
}

} // namespace quorvix::workflow
