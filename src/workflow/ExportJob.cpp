/*
 * Joins the job's folder and file name into the path the export writes.
 */
#include "workflow/ExportJob.h"

#include <QDir>

namespace quorvix::workflow {

std::filesystem::path ExportJob::TargetPath() const {
  const QString path = folder + QDir::separator() + fileName;
  return std::filesystem::path(path.toStdU16String());
}

} // namespace quorvix::workflow
