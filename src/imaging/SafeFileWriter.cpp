#include "imaging/SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvix::imaging {

namespace {

std::atomic<int> gFailWriteCountdown{0};
std::atomic<int> gFailWriteErrno{0};
std::atomic<int> gFailOpenErrno{0};
std::atomic<int> gFailSyncErrno{0};
std::atomic<int> gFailRenameErrno{0};
std::atomic<unsigned> gTempCounter{0};

WriteStatus StatusOf(int err) {
  switch (err) {
  case ENOENT:
  case ENOTDIR:
    return WriteStatus::FolderMissing;
  case EACCES:
  case EPERM:
  case EROFS:
    return WriteStatus::FolderNotWritable;
  case ENOSPC:
  case EDQUOT:
    return WriteStatus::DiskFull;
  default:
    return WriteStatus::IoError;
  }
}

bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b) {
  if (a.empty() || b.empty())
    return false;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

// One write(2), or the failure a test asked for.
ssize_t WriteOnce(int fd, const void *data, std::size_t size) {
  if (gFailWriteCountdown.load(std::memory_order_relaxed) > 0 &&
      gFailWriteCountdown.fetch_sub(1) == 1) {
    errno = gFailWriteErrno.load();
    return -1;
  }
  return ::write(fd, data, size);
}

constexpr std::string_view kTempPrefix = ".quorvix-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kRandomLength = 8;
constexpr char kRandomDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// ".quorvix-<pid>-<random>.tmp": hidden and not "*.jpg", so no folder listing picks it up.
std::string TemporaryName() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  unsigned long long v = (static_cast<unsigned long long>(ticks) * 0x9E3779B97F4A7C15ull) ^
                         (static_cast<unsigned long long>(gTempCounter.fetch_add(1)) << 40);
  std::string s(kTempPrefix);
  s += std::to_string(::getpid());
  s += '-';
  for (std::size_t i = 0; i < kRandomLength; ++i, v /= 36)
    s += kRandomDigits[v % 36];
  s += kTempSuffix;
  return s;
}

bool SameInode(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// After an exclusive lock on `fd` was had: whether `path` still names that file (a cleaner
// that took the lock first has unlinked it).
bool StillNamed(int fd, const std::filesystem::path &path) {
  struct stat byFd, byName;
  return ::fstat(fd, &byFd) == 0 && byFd.st_nlink > 0 && ::lstat(path.c_str(), &byName) == 0 &&
         SameInode(byFd, byName);
}

} // namespace

SafeFileWriter::~SafeFileWriter() {
  abandon();
}

WriteStatus SafeFileWriter::fail(int err) {
  abandon();
  errno_ = err;
  status_ = StatusOf(err);
  return status_;
}

void SafeFileWriter::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // The name goes before the lock, so no cleaner ever meets our file unlocked.
  if (open_) {
    ::unlink(temp_.c_str());
    open_ = false;
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

WriteStatus SafeFileWriter::open(const std::filesystem::path &target,
                                 const std::filesystem::path &protectedFile) {
  abandon();
  status_ = WriteStatus::Ok;
  errno_ = 0;
  target_ = target;
  protected_ = protectedFile;
  if (target.empty() || !target.has_filename())
    return fail(EINVAL);
  if (SameFile(target, protectedFile)) {
    status_ = WriteStatus::ProtectedTarget;
    return status_;
  }
  std::filesystem::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0)
    return fail(errno);
  if (!S_ISDIR(st.st_mode))
    return fail(ENOTDIR);
  if (const int err = gFailOpenErrno.load())
    return fail(err);

  // O_EXCL makes the name ours alone; the kernel applies the umask to 0644.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temp = folder / TemporaryName();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0)
      return fail(errno);
    fd_ = fd;
    temp_ = std::move(temp);
    open_ = true;
    // The lock lives on a duplicate: closing fd_ before the rename (which is when some file
    // systems report write-back errors) must not give it up.
    lockFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd_ < 0)
      return fail(errno);
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
      if (StillNamed(lockFd_, temp_))
        return status_;
    } else if (errno != EWOULDBLOCK) {
      return status_; // no locks here: no cleaner can take the file either
    }
    // A cleaner in another process met the file between its creation and our lock and is
    // removing it: start again under another name.
    open_ = false;
    abandon();
  }
  return fail(EEXIST);
}

WriteStatus SafeFileWriter::write(const void *data, std::size_t size) {
  if (status_ != WriteStatus::Ok)
    return status_;
  if (!open_)
    return fail(EBADF);
  const auto *p = static_cast<const uint8_t *>(data);
  while (size > 0) {
    const ssize_t r = WriteOnce(fd_, p, size);
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      return fail(errno);
    if (r == 0)
      return fail(EIO); // no progress and no reason: do not spin
    p += r;
    size -= std::size_t(r);
  }
  return status_;
}

WriteStatus SafeFileWriter::commit() {
  if (status_ != WriteStatus::Ok)
    return status_;
  if (!open_)
    return fail(EBADF);
  if (const int err = gFailSyncErrno.load())
    return fail(err);
  if (::fsync(fd_) != 0)
    return fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) // NFS and some others report write-back failures only here
    return fail(errno);
  // Once more right before the rename: the target may have been replaced meanwhile.
  if (SameFile(target_, protected_)) {
    abandon();
    status_ = WriteStatus::ProtectedTarget;
    return status_;
  }
  if (const int err = gFailRenameErrno.load())
    return fail(err);
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return fail(errno);
  open_ = false;
  ::close(lockFd_);
  lockFd_ = -1;
  // Make the rename itself durable; the new file is in place whatever this says.
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty())
    folder = ".";
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return status_;
}

bool IsTemporaryFileName(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix))
    return false;
  name.remove_prefix(kTempPrefix.size());
  name.remove_suffix(kTempSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != kRandomLength)
    return false;
  for (std::size_t i = 0; i < dash; ++i)
    if (name[i] < '0' || name[i] > '9')
      return false;
  for (const char c : name.substr(dash + 1))
    if (std::string_view(kRandomDigits).find(c) == std::string_view::npos)
      return false;
  return true;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path &folder) {
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  int removed = 0;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path path = it->path();
    if (!IsTemporaryFileName(path.filename().native()))
      continue;
    // Read-write, since NFS maps flock onto write locks; a file we may not open is not ours
    // to remove. O_NONBLOCK: a FIFO of that name must not stop the export.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat st;
    // Held: its writer is alive. Refused for another reason: no locks here, so keep it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, path) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

WriteStatus WriteFileAtomically(const std::filesystem::path &target, std::span<const uint8_t> bytes,
                                const std::filesystem::path &protectedFile) {
  SafeFileWriter writer;
  if (writer.open(target, protectedFile) != WriteStatus::Ok)
    return writer.status();
  if (writer.write(bytes.data(), bytes.size()) != WriteStatus::Ok)
    return writer.status();
  return writer.commit();
}

void FailNthWriteForTesting(int n, int err) {
  gFailWriteErrno.store(err);
  gFailWriteCountdown.store(n > 0 ? n : 0);
}

void FailOpenForTesting(int err) {
  gFailOpenErrno.store(err);
}

void FailSyncForTesting(int err) {
  gFailSyncErrno.store(err);
}

void FailRenameForTesting(int err) {
  gFailRenameErrno.store(err);
}

} // namespace quorvix::imaging
