#pragma once
// The whole of a file in memory of its own: an anonymous mapping, given back to the system
// when the value is destroyed. A heap block of a file's size stays with the allocator arena
// of the thread that read it, so a pool of decoding threads would keep one file-sized block
// each after its work is done. Owned by one thread at a time; movable.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quorvix::imaging {

class FileBytes {
public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(FileBytes &&other) noexcept;
  FileBytes &operator=(FileBytes &&other) noexcept;
  FileBytes(const FileBytes &) = delete;
  FileBytes &operator=(const FileBytes &) = delete;

  // Reads the regular file at `path` whole (a file that shrinks while read gives the bytes it
  // still had). False when it cannot be opened, is not a regular file, or a read fails.
  bool Read(const std::filesystem::path &path);

  const uint8_t *data() const { return data_; }
  std::size_t size() const { return size_; }

private:
  void Free();

  uint8_t *data_ = nullptr;
  std::size_t size_ = 0;   // bytes read
  std::size_t mapped_ = 0; // bytes mapped
};

// Reads from `fd` until `size` bytes are in `dst` or the file ends (a file that shrank gives what
// it still had), retrying interrupted reads; `got` is the count read. False on a read error.
bool ReadUpTo(int fd, uint8_t *dst, std::size_t size, std::size_t &got);

} // namespace quorvix::imaging
