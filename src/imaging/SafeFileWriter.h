#pragma once
// Writes a file so that a failure never damages what is there: the bytes go to a temporary
// file in the target's folder (mode 0644 less the umask), every write's count is checked, the
// file is flushed to disk and only then renamed over the target. On any failure the temporary
// file is removed and the old target is left as it was. Failures are statuses, never
// exceptions.
//
// A process killed part-way (or a disk that turned read-only before the rename) still leaves
// its temporary file behind. Ours are named ".quorvix-<pid>-<8 random letters or digits>.tmp"
// and carry an exclusive flock(2) for as long as a writer has them, rename included, so
// RemoveStaleTemporaryFiles can tell a file nobody writes any more from one being written by
// this or another process exactly, whatever has become of the pid meanwhile.
// Threads: one SafeFileWriter belongs to one thread; different writers may run at once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace quorvix::imaging {

enum class WriteStatus {
  Ok,
  FolderMissing,     // the target's folder does not exist
  FolderNotWritable, // no permission, or a read-only file system
  DiskFull,          // ENOSPC or EDQUOT
  ProtectedTarget,   // the target is the protected file (same file identity)
  IoError,           // any other failure
};

class SafeFileWriter {
public:
  SafeFileWriter() = default;
  // Removes the temporary file unless commit() succeeded.
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter &) = delete;
  SafeFileWriter &operator=(const SafeFileWriter &) = delete;

  // Creates the temporary file beside `target`. `protectedFile`, when not empty, is a file
  // that must never be replaced (the source picture): a target that is the same file by
  // identity (hard link, symbolic link, another spelling of the path) is refused.
  WriteStatus open(const std::filesystem::path &target,
                   const std::filesystem::path &protectedFile = {});
  // Appends bytes; after a failure every later call returns the same failure.
  WriteStatus write(const void *data, std::size_t size);
  // fsync, close and rename over the target. After a failure the temporary file is gone.
  WriteStatus commit();
  // Drops the temporary file (also done by the destructor).
  void abandon();

  WriteStatus status() const { return status_; }
  int systemError() const { return errno_; } // errno of the failure, 0 if none

private:
  WriteStatus fail(int err);

  std::filesystem::path target_;
  std::filesystem::path protected_;
  std::filesystem::path temp_;
  int fd_ = -1;     // the descriptor written to
  int lockFd_ = -1; // its duplicate, holding the lock until the name is gone
  WriteStatus status_ = WriteStatus::Ok;
  int errno_ = 0;
  bool open_ = false;
};

// The whole job in one call.
WriteStatus WriteFileAtomically(const std::filesystem::path &target, std::span<const uint8_t> bytes,
                                const std::filesystem::path &protectedFile = {});

// Whether `name` (a file name, no folder) is one SafeFileWriter gives its temporary files.
bool IsTemporaryFileName(std::string_view name);

// Removes the temporary files of writers that are gone (killed, or stopped by a disk that
// refused the clean-up) from `folder`: every file named as ours whose lock nobody holds.
// Files being written by a live writer, in this process or another, are left, as is
// everything not named as ours; symbolic links are never followed. Returns how many were
// removed. On a file system without flock(2) nothing is removed, since a live file could not
// be told from a stale one.
int RemoveStaleTemporaryFiles(const std::filesystem::path &folder);

// Test hooks (process-wide): make the n-th write(2) from now on fail with `err` (n counted
// from 1; 0 switches the hook off), or make creating the temporary file, its fsync(2) or its
// rename(2) over the target fail with `err` (0 switches the hook off). They let tests produce
// a full disk, an unwritable folder or a failing device without one.
void FailNthWriteForTesting(int n, int err);
void FailOpenForTesting(int err);
void FailSyncForTesting(int err);
void FailRenameForTesting(int err);

} // namespace quorvix::imaging
