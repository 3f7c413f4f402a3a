#include "imaging/SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvix::imaging {

namespace {

std::atomic<int> gFailWriteCountdown{0};
std::atomic<int> gFailWriteErrno{0};
std::atomic<int> gFailOpenErrno{0};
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

std::string TempSuffix() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  const unsigned long long mix = (static_cast<unsigned long long>(ticks) * 0x9E3779B97F4A7C15ull) ^
                                 (static_cast<unsigned long long>(::getpid()) << 20) ^
                                 gTempCounter.fetch_add(1);
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  unsigned long long v = mix;
  for (int i = 0; i < 8; ++i, v /= 36)
    s += kDigits[v % 36];
  return s;
}

} // namespace

const char *WriteStatusName(WriteStatus status) {
  switch (status) {
  case WriteStatus::Ok:
    return "ok";
  case WriteStatus::FolderMissing:
    return "folder missing";
  case WriteStatus::FolderNotWritable:
    return "folder not writable";
  case WriteStatus::DiskFull:
    return "disk full";
  case WriteStatus::ProtectedTarget:
    return "target is the protected file";
  case WriteStatus::IoError:
    return "I/O error";
  }
  return "?";
}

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
  if (open_) {
    ::unlink(temp_.c_str());
    open_ = false;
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

  // Hidden and ending in .tmp, so a folder listing of *.jpg never picks it up. O_EXCL makes
  // the name ours alone; the kernel applies the umask to 0644.
  std::string base(1, '.');
  base.append(target.filename().string(), 0, 200); // stay under NAME_MAX with the suffix
  base.push_back('.');
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temp = folder / (base + TempSuffix() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = std::move(temp);
      open_ = true;
      return status_;
    }
    if (errno != EEXIST)
      return fail(errno);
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
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return fail(errno);
  open_ = false;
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

} // namespace quorvix::imaging
