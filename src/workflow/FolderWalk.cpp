/*
 * Checks or creates a folder path by descending through it with one open directory handle.
 * WalkFolders calls Start once, then for each name Look, Make if it is missing and may be created,
 * and Enter; each step acts relative to the handle that the last Start or Enter left. The first
 * error that is not resolved on the spot ends the walk and is returned in the result, and folders
 * already made stay on disk.
 */
#include "workflow/FolderWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvix::workflow {

namespace {

std::error_code Errno() {
  return {errno, std::generic_category()};
}

class Disk final : public FolderSteps {
public:
  ~Disk() override { Close(); }

  std::error_code Start(bool fromRoot) override {
    return Replace(::open(fromRoot ? "/" : ".", kFlags));
  }
  EntryKind Look(const std::string &name, std::error_code &ec) override {
    struct stat st {};
    // Flag 0 follows links, so a link to a folder counts as a folder, while a link to nothing
    // gives ENOENT and reads as Missing.
    if (::fstatat(fd_, name.c_str(), &st, 0) == 0)
      return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
    if (errno != ENOENT)
      ec = Errno();
    return EntryKind::Missing;
  }
  std::error_code Make(const std::string &name) override {
    return ::mkdirat(fd_, name.c_str(), 0777) == 0 ? std::error_code() : Errno();
  }
  std::error_code Enter(const std::string &name) override {
    return Replace(::openat(fd_, name.c_str(), kFlags));
  }

private:
  // A handle that only finds names, so a folder that may be passed but not read is entered.
#ifdef O_PATH
  static constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  static constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

  std::error_code Replace(int fd) {
    if (fd < 0)
      return Errno();
    // The old handle is closed only after the open that resolved a name through it, and a failed
    // open leaves it in place.
    Close();
    fd_ = fd;
    return {};
  }
  void Close() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
};

} // namespace

std::unique_ptr<FolderSteps> DiskSteps() {
  return std::make_unique<Disk>();
}

FolderWalk WalkFolders(const std::filesystem::path &folder, bool create, FolderSteps &steps) {
  FolderWalk walk;
  if (folder.empty()) {
    walk.ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return walk;
  }
  walk.ec = steps.Start(folder.has_root_directory());
  // The prefix reached, grown by appending, so naming a file in the way costs no more.
  std::string reached = folder.has_root_directory() ? folder.root_path().native() : std::string();
  for (const std::filesystem::path &part : folder.relative_path()) {
    if (walk.ec)
      break;
    const std::string &name = part.native();
    if (name.empty() || name == ".")
      continue; // a trailing or doubled separator
    if (!reached.empty() && reached.back() != '/')
      reached += '/';
    reached += name;
    EntryKind kind = steps.Look(name, walk.ec);
    if (walk.ec)
      break;
    if (kind == EntryKind::Missing) {
      if (!create) {
        walk.missing = reached;
        walk.ec = std::make_error_code(std::errc::no_such_file_or_directory);
        break;
      }
      walk.ec = steps.Make(name);
      if (walk.ec == std::errc::file_exists) // made meanwhile, or a link that leads nowhere
        walk.ec = {};
      if (walk.ec)
        break;
      // After file_exists this is an assumption that Enter tests: O_DIRECTORY makes the open fail
      // for a file or a dead link, and that error is returned with inTheWay empty.
      kind = EntryKind::Folder;
    }
    if (kind == EntryKind::Other) {
      walk.inTheWay = reached;
      walk.ec = std::make_error_code(std::errc::not_a_directory);
      break;
    }
    walk.ec = steps.Enter(name);
  }
  return walk;
}

} // namespace quorvix::workflow
