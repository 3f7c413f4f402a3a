#include "workflow/export/ExportJob.h"

#include "workflow/FolderListing.h"

#include <QFile>

namespace quorvix::workflow {

std::filesystem::path ExportJob::TargetPath() const {
  const std::filesystem::path name =
      OutputEntryName(entry.empty() ? std::filesystem::path(fileName.toStdString()) : entry);
  // A folder ending in a separator (a root) gets no second one.
  return std::filesystem::path(QFile::encodeName(folder).toStdString()) / name;
}

} // namespace quorvix::workflow
