#pragma once
// Walks down a folder path one name at a time, each name looked up inside the folder reached
// before it. A path of n names costs n look-ups of one name each, however long it is; asking
// the system about the path and then each of its parents in turn would resolve every prefix
// again, the square of the path's length.
//
// Any thread; one walk at a time per FolderSteps.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace quorvix::workflow {

enum class EntryKind { Missing, Folder, Other };

// The file system as a walk sees it. Every name handed over is a single name, never empty and
// never holding a separator; links are followed.
class FolderSteps {
public:
  virtual ~FolderSteps() = default;
  // The walk starts at the root (`fromRoot`) or at the working directory.
  virtual std::error_code Start(bool fromRoot) = 0;
  // What `name` is inside the folder reached so far.
  virtual EntryKind Look(const std::string &name, std::error_code &ec) = 0;
  // Makes the folder `name` there.
  virtual std::error_code Make(const std::string &name) = 0;
  // The folder `name` there becomes the folder reached.
  virtual std::error_code Enter(const std::string &name) = 0;
};

// The disk, through a handle on the folder reached (openat, fstatat, mkdirat).
std::unique_ptr<FolderSteps> DiskSteps();

struct FolderWalk {
  std::error_code ec; // none when the whole path is a folder (now)
  // The first prefix of the path that exists and is not a folder (a file in the way); empty
  // when there is none.
  std::filesystem::path inTheWay;
  // Without `create`: the first prefix that does not exist, where the walk stopped; empty when
  // it did not stop there.
  std::filesystem::path missing;
};

// Walks `folder` from its start. With `create`, each missing folder is made on the way; without,
// the walk stops at the first missing name (no_such_file_or_directory).
FolderWalk WalkFolders(const std::filesystem::path &folder, bool create, FolderSteps &steps);

} // namespace quorvix::workflow
