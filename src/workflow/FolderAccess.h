#pragma once
// Whether a folder can be made the working directory. User-interface thread (EnterFolder
// changes the process's working directory).

#include <QString>

#include <system_error>

namespace quorvix::workflow {

struct FolderEntry {
  bool entered = false;
  std::error_code error; // when !entered: why (a file is "not a directory")
};

// Makes `path` the working directory once it is known to be a folder whose entries can be
// read. On failure the working directory is as it was.
FolderEntry EnterFolder(const QString &path);

} // namespace quorvix::workflow
