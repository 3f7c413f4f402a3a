#include "imaging/JpegProbe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix::imaging {

namespace {

// Gives access to small ranges of the input by absolute offset. The memory form points into
// the buffer; the file form keeps one chunk and reads another only when a range falls outside
// it, so metadata segments are skipped without reading them.
class ByteWindow {
public:
  ByteWindow(const uint8_t *data, std::size_t size) : data_(data), size_(size), memory_(true) {}
  explicit ByteWindow(int fd) : fd_(fd) {}

  // Pointer to `n` bytes at `offset` (n <= kChunk), or null past the end or on a read error.
  const uint8_t *at(uint64_t offset, std::size_t n) {
    if (memory_)
      return offset <= size_ && n <= size_ - offset ? data_ + offset : nullptr;
    if (offset >= chunkStart_ && offset + n <= chunkStart_ + chunkSize_)
      return chunk_ + (offset - chunkStart_);
    std::size_t got = 0;
    while (got < kChunk) {
      const ssize_t r = ::pread(fd_, chunk_ + got, kChunk - got, off_t(offset + got));
      if (r < 0 && errno == EINTR)
        continue;
      if (r < 0) {
        readError_ = true;
        break;
      }
      if (r == 0)
        break;
      got += std::size_t(r);
      if (got >= n)
        break; // enough for this range; the chunk need not be full
    }
    chunkStart_ = offset;
    chunkSize_ = got;
    return got >= n ? chunk_ : nullptr;
  }
  bool readError() const { return readError_; }

  static constexpr std::size_t kChunk = 16384;

private:
  const uint8_t *data_ = nullptr;
  std::size_t size_ = 0;
  bool memory_ = false;
  int fd_ = -1;
  uint8_t chunk_[kChunk];
  uint64_t chunkStart_ = 0;
  std::size_t chunkSize_ = 0;
  bool readError_ = false;
};

int Be16(const uint8_t *p) {
  return (p[0] << 8) | p[1];
}

bool IsSof(int m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Frame types libjpeg decodes: baseline, extended, progressive; Huffman or arithmetic.
bool IsSupportedSof(int m) {
  return m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA;
}

ProbeResult Parse(ByteWindow &in) {
  ProbeResult result;
  const uint8_t *soi = in.at(0, 2);
  if (!soi || soi[0] != 0xFF || soi[1] != 0xD8) {
    result.status = in.readError() ? ProbeStatus::ReadError : ProbeStatus::NotJpeg;
    return result;
  }
  result.status = ProbeStatus::Corrupt;
  uint64_t pos = 2;
  bool haveJfif = false;
  for (;;) {
    // Find the next marker: skip stray bytes (libjpeg only warns about them) and fill bytes.
    const uint8_t *b = in.at(pos, 1);
    while (b && *b != 0xFF)
      b = in.at(++pos, 1);
    while (b && *b == 0xFF)
      b = in.at(++pos, 1);
    if (!b)
      break;
    const int marker = *b;
    ++pos;
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
      continue; // no length field
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
      break; // SOI again, EOI or SOS before a frame header
    const uint8_t *len = in.at(pos, 2);
    if (!len)
      break;
    const int length = Be16(len);
    if (length < 2)
      break;
    if (marker == 0xE0 && !haveJfif && length >= 16) {
      const uint8_t *j = in.at(pos + 2, 12);
      if (!j)
        break;
      if (std::memcmp(j, "JFIF\0", 5) == 0) {
        haveJfif = true;
        const int units = j[7];
        const float x = float(Be16(j + 8));
        const float y = float(Be16(j + 10));
        const float factor = units == 1 ? 1.0f : units == 2 ? 2.54f : 0.0f;
        result.info.dpiX = x * factor;
        result.info.dpiY = y * factor;
      }
    } else if (IsSof(marker)) {
      if (length < 8)
        break;
      const uint8_t *f = in.at(pos + 2, 6);
      if (!f)
        break;
      JpegInfo &info = result.info;
      info.precision = f[0];
      info.height = Be16(f + 1);
      info.width = Be16(f + 3);
      info.components = f[5];
      if (info.width == 0 || info.height == 0 || info.components == 0 ||
          length < 8 + 3 * info.components)
        break; // a zero height needs a DNL marker, which libjpeg does not support
      info.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      info.arithmetic = marker >= 0xC9;
      if (!IsSupportedSof(marker) || info.precision != 8)
        info.colorClass = JpegColorClass::Other;
      else if (info.components == 3)
        info.colorClass = JpegColorClass::Rgb24;
      else if (info.components == 1)
        info.colorClass = JpegColorClass::Grayscale;
      else if (info.components == 4)
        info.colorClass = JpegColorClass::Cmyk;
      else
        info.colorClass = JpegColorClass::Other;
      result.status = ProbeStatus::Ok;
      return result;
    }
    pos += uint64_t(length);
  }
  if (in.readError())
    result.status = ProbeStatus::ReadError;
  return result;
}

} // namespace

ProbeResult ProbeJpeg(const uint8_t *data, std::size_t size) {
  ByteWindow in(data, data ? size : 0);
  return Parse(in);
}

ProbeResult ProbeJpegFile(const std::filesystem::path &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    ProbeResult r;
    r.status = ProbeStatus::ReadError;
    return r;
  }
  // O_NONBLOCK and this check: a FIFO or device named *.jpg must not hang a worker.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    ProbeResult r;
    r.status = ProbeStatus::ReadError;
    return r;
  }
  auto in = std::make_unique<ByteWindow>(fd);
  ProbeResult r = Parse(*in);
  ::close(fd);
  return r;
}

} // namespace quorvix::imaging
