#pragma once
// Whether a folder can be made the working directory, and why a folder could not be made or
// entered, in words a message box can show. User-interface thread (EnterFolder changes the
// process's working directory); FolderFailureReason is pure.

#include <QString>

#include <system_error>

namespace quorvix::workflow {

// A short lower-case clause for "...: <reason>." ("permission denied", "the disk is
// read-only"); the system's own wording for codes without one of ours.
QString FolderFailureReason(std::error_code ec);

struct FolderEntry {
  bool entered = false;
  QString reason; // when !entered: FolderFailureReason of the failure
};

// Makes `path` the working directory once it is known to be a folder whose entries can be
// read. On failure the working directory is as it was.
FolderEntry EnterFolder(const QString &path);

} // namespace quorvix::workflow
