#include "workflow/export/ExportJob.h"

#include "workflow/OutputFolder.h"

namespace quorvix::workflow {

std::filesystem::path ExportJob::TargetPath() const {
  const QString path = JoinPath(folder, fileName);
  return std::filesystem::path(path.toStdU16String());
}

} // namespace quorvix::workflow
