/*
 * Loads a regular file into an anonymous mapping and unmaps it on destruction. Read drops the old
 * contents, sizes the mapping from fstat and fills it through ReadUpTo. A move hands the mapping
 * over and leaves the other object empty.
 */
#include "imaging/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace quorvix::imaging {

FileBytes::~FileBytes() {
  Free();
}

FileBytes::FileBytes(FileBytes &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FileBytes &FileBytes::operator=(FileBytes &&other) noexcept {
  if (this != &other) {
    Free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void FileBytes::Free() {
  if (data_)
    ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
}

bool FileBytes::Read(const std::filesystem::path &path) {
  Free();
  // O_NONBLOCK and the check below: a FIFO or device named *.jpg must not hang a worker.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const std::size_t size = std::size_t(st.st_size);
  // mmap refuses a length of 0, so an empty file gets one byte mapped: data() is then set while
  // size() is 0.
  const std::size_t mapped = size > 0 ? size : 1;
  void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  // Stored before reading so that Free can unmap after a failed read; size_ stays 0 until the read
  // succeeds.
  data_ = static_cast<uint8_t *>(p);
  mapped_ = mapped;
  std::size_t got = 0;
  const bool ioError = !ReadUpTo(fd, data_, size, got);
  ::close(fd);
  if (ioError) {
    Free();
    return false;
  }
  size_ = got;
  return true;
}

bool ReadUpTo(int fd, uint8_t *dst, std::size_t size, std::size_t &got) {
  got = 0;
  while (got < size) {
    // A read may return fewer bytes than asked, so the next one goes on at dst + got.
    const ssize_t r = ::read(fd, dst + got, size - got);
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      return false;
    if (r == 0)
      break;
    got += std::size_t(r);
  }
  return true;
}

} // namespace quorvix::imaging
