#include "imaging/ExifThumbnail.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix::imaging {

namespace {

struct Tiff {
  std::span<const uint8_t> bytes;
  bool big = false;

  bool has(uint64_t offset, uint64_t n) const {
    return offset <= bytes.size() && n <= bytes.size() - offset;
  }
  unsigned u16(uint64_t at) const {
    const uint8_t *p = bytes.data() + at;
    return big ? unsigned(p[0] << 8 | p[1]) : unsigned(p[1] << 8 | p[0]);
  }
  uint32_t u32(uint64_t at) const {
    return big ? uint32_t(u16(at)) << 16 | u16(at + 2) : uint32_t(u16(at + 2)) << 16 | u16(at);
  }
  // The value of a SHORT or LONG entry of count 1 (held in the entry itself).
  bool scalar(uint64_t entry, uint32_t &value) const {
    const unsigned type = u16(entry + 2);
    if (u32(entry + 4) != 1)
      return false;
    if (type == 3)
      value = u16(entry + 8);
    else if (type == 4)
      value = u32(entry + 8);
    else
      return false;
    return true;
  }
};

constexpr unsigned kJpegInterchangeFormat = 0x0201;
constexpr unsigned kJpegInterchangeFormatLength = 0x0202;

// pread until `n` bytes or the end of the file; the count read, or -1 on an error.
long long ReadAt(int fd, uint8_t *to, std::size_t n, uint64_t offset) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, to + got, n - got, off_t(offset + got));
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      return -1;
    if (r == 0)
      break;
    got += std::size_t(r);
  }
  return static_cast<long long>(got);
}

} // namespace

std::span<const uint8_t> FindExifThumbnail(std::span<const uint8_t> bytes) {
  Tiff t{bytes};
  if (!t.has(0, 8))
    return {};
  if (bytes[0] == 'M' && bytes[1] == 'M')
    t.big = true;
  else if (bytes[0] != 'I' || bytes[1] != 'I')
    return {};
  if (t.u16(2) != 42)
    return {};
  const uint32_t ifd0 = t.u32(4);
  if (!t.has(ifd0, 2))
    return {};
  const unsigned count0 = t.u16(ifd0);
  const uint64_t next = uint64_t(ifd0) + 2 + 12ull * count0;
  if (!t.has(next, 4))
    return {};
  const uint32_t ifd1 = t.u32(next);
  if (ifd1 == 0 || ifd1 == ifd0 || !t.has(ifd1, 2))
    return {};
  const unsigned count1 = t.u16(ifd1);
  if (!t.has(ifd1 + 2, 12ull * count1))
    return {};
  uint32_t offset = 0, length = 0;
  bool haveOffset = false, haveLength = false;
  for (unsigned i = 0; i < count1; ++i) {
    const uint64_t e = uint64_t(ifd1) + 2 + 12ull * i;
    const unsigned tag = t.u16(e);
    if (tag == kJpegInterchangeFormat)
      haveOffset = t.scalar(e, offset);
    else if (tag == kJpegInterchangeFormatLength)
      haveLength = t.scalar(e, length);
  }
  if (!haveOffset || !haveLength || length < 4 || !t.has(offset, length))
    return {};
  const std::span<const uint8_t> jpeg = bytes.subspan(offset, length);
  if (jpeg[0] != 0xFF || jpeg[1] != 0xD8)
    return {};
  return jpeg;
}

std::vector<uint8_t> ReadExifBlock(const std::filesystem::path &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return {};
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return {};

  // One read covers the segments in front of the first scan of nearly every camera file; a
  // block that does not fit in it is read where it lies.
  constexpr std::size_t kHead = 65536 + 4096;
  std::vector<uint8_t> head(kHead);
  const long long got = ReadAt(fd, head.data(), head.size(), 0);
  if (got < 4)
    return {};
  head.resize(std::size_t(got));
  if (head[0] != 0xFF || head[1] != 0xD8)
    return {};

  uint8_t field[10];
  const auto bytesAt = [&](uint64_t offset, std::size_t n) -> const uint8_t * {
    if (offset + n <= head.size())
      return head.data() + offset;
    return ReadAt(fd, field, n, offset) == static_cast<long long>(n) ? field : nullptr;
  };
  uint64_t pos = 2;
  for (int segments = 0; segments < 4096; ++segments) {
    const uint8_t *m = bytesAt(pos, 4);
    if (!m || m[0] != 0xFF)
      return {};
    if (m[1] == 0xFF) { // fill byte
      ++pos;
      continue;
    }
    const uint8_t code = m[1];
    if (code == 0xDA || code == 0xD9 || code == 0xD8)
      return {}; // the first scan, the end, or a second start: no EXIF in front of it
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
      pos += 2;
      continue;
    }
    const unsigned length = unsigned(m[2] << 8 | m[3]);
    if (length < 2)
      return {};
    if (code == 0xE1 && length >= 2 + 6 + 8) {
      const uint8_t *id = bytesAt(pos + 4, 6);
      if (id && std::memcmp(id, "Exif\0\0", 6) == 0) {
        const std::size_t size = length - 2 - 6;
        const uint64_t at = pos + 4 + 6;
        if (at + size <= head.size())
          return std::vector<uint8_t>(head.begin() + long(at), head.begin() + long(at + size));
        std::vector<uint8_t> block(size);
        if (ReadAt(fd, block.data(), size, at) != static_cast<long long>(size))
          return {};
        return block;
      }
    }
    pos += 2 + length;
  }
  return {};
}

std::vector<uint8_t> ReadExifThumbnail(const std::filesystem::path &path) {
  const std::vector<uint8_t> block = ReadExifBlock(path);
  const std::span<const uint8_t> jpeg = FindExifThumbnail(block);
  return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
}

} // namespace quorvix::imaging
