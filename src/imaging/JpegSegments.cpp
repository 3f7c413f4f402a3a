#include "imaging/JpegSegments.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix::imaging {

namespace {

bool HasNoLength(uint8_t code) {
  return code == jpeg::kSoi || code == jpeg::kEoi || code == 0x01 ||
         (code >= jpeg::kRst0 && code <= jpeg::kRst7);
}

// Reads up to `n` bytes at `offset`; the count read, or -1 on an error.
long long ReadAt(int fd, uint8_t *out, std::size_t n, uint64_t offset) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out + got, n - got, off_t(offset + got));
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

JpegSegmentWalker::JpegSegmentWalker(const uint8_t *data, std::size_t size, SegmentDamage damage)
    : data_(data), size_(data ? size : 0), damage_(damage) {}

JpegSegmentWalker::JpegSegmentWalker(const std::filesystem::path &path, SegmentDamage damage)
    : damage_(damage) {
  // O_NONBLOCK and the check below: a FIFO or device named *.jpg must not hang a worker.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    end_ = WalkEnd::ReadError;
    return;
  }
  size_ = uint64_t(st.st_size);
  chunk_.reset(new uint8_t[kChunk]);
}

JpegSegmentWalker::~JpegSegmentWalker() {
  if (fd_ >= 0)
    ::close(fd_);
}

bool JpegSegmentWalker::load(uint64_t offset) {
  chunkStart_ = offset;
  chunkSize_ = 0;
  if (offset >= size_)
    return false;
  const long long got =
      ReadAt(fd_, chunk_.get(), std::min<uint64_t>(kChunk, size_ - offset), offset);
  if (got < 0) {
    readError_ = true;
    return false;
  }
  chunkSize_ = uint64_t(got);
  return got > 0;
}

std::size_t JpegSegmentWalker::view(uint64_t offset, const uint8_t *&p) {
  if (fd_ < 0) {
    if (offset >= size_)
      return 0;
    p = data_ + offset;
    return std::size_t(size_ - offset);
  }
  if (offset < chunkStart_ || offset >= chunkStart_ + chunkSize_) {
    if (readError_ || !load(offset))
      return 0;
  }
  p = chunk_.get() + (offset - chunkStart_);
  return std::size_t(chunkStart_ + chunkSize_ - offset);
}

const uint8_t *JpegSegmentWalker::bytes(uint64_t offset, std::size_t n) {
  if (fd_ < 0)
    return offset <= size_ && n <= size_ - offset ? data_ + offset : nullptr;
  if (n > kChunk)
    return nullptr;
  const uint8_t *p = nullptr;
  if (view(offset, p) >= n && p)
    return p;
  // The range starts in the chunk held but runs past it: read a chunk from its start.
  if (readError_ || !load(offset) || chunkSize_ < n)
    return nullptr;
  return chunk_.get();
}

const uint8_t *JpegSegmentWalker::payload(const JpegSegment &segment,
                                          std::vector<uint8_t> &scratch) {
  static constexpr uint8_t kNothing = 0;
  if (segment.size == 0)
    return &kNothing;
  if (fd_ < 0 || segment.size <= kChunk)
    return bytes(segment.payload, std::size_t(segment.size));
  scratch.resize(std::size_t(segment.size));
  const long long got = ReadAt(fd_, scratch.data(), scratch.size(), segment.payload);
  if (got < 0)
    readError_ = true;
  return got == static_cast<long long>(scratch.size()) ? scratch.data() : nullptr;
}

int JpegSegmentWalker::byteAt(uint64_t offset) {
  const uint8_t *p = nullptr;
  return view(offset, p) > 0 ? *p : -1;
}

bool JpegSegmentWalker::findByte(uint64_t &offset, uint8_t value) {
  for (;;) {
    const uint8_t *p = nullptr;
    const std::size_t n = view(offset, p);
    if (n == 0)
      return false;
    if (const void *hit = std::memchr(p, value, n)) {
      offset += uint64_t(static_cast<const uint8_t *>(hit) - p);
      return true;
    }
    offset += n;
  }
}

bool JpegSegmentWalker::stop(WalkEnd why) {
  end_ = readError_ ? WalkEnd::ReadError : why;
  return false;
}

// Entropy-coded data: a 0xFF in it is followed by a stuffed 0x00 or a restart marker (after
// any fill bytes); anything else is the next marker, where the walk goes on.
bool JpegSegmentWalker::skipEntropyData() {
  for (;;) {
    if (!findByte(pos_, 0xFF))
      return false;
    uint64_t q = pos_ + 1;
    int c;
    while ((c = byteAt(q)) == 0xFF)
      ++q;
    if (c < 0)
      return false;
    if (c == 0x00 || (c >= jpeg::kRst0 && c <= jpeg::kRst7)) {
      pos_ = q + 1;
      continue;
    }
    pos_ = q - 1;
    return true;
  }
}

bool JpegSegmentWalker::next(JpegSegment &segment) {
  if (end_ != WalkEnd::Walking)
    return false;
  if (sawEoi_)
    return stop(WalkEnd::Eoi);
  if (!started_) {
    started_ = true;
    const uint8_t *soi = bytes(0, 2);
    if (!soi || soi[0] != 0xFF || soi[1] != jpeg::kSoi)
      return stop(WalkEnd::NotJpeg);
    segment = {jpeg::kSoi, 0, 2, 0};
    pos_ = 2;
    return true;
  }
  if (inScan_) {
    inScan_ = false;
    if (!skipEntropyData())
      return stop(WalkEnd::EndOfData);
  }

  // The marker: 0xFF, any fill bytes, a code other than 0x00 (0xFF 0x00 is stuffed data).
  uint8_t code = 0;
  uint64_t start = 0;
  for (;;) {
    if (damage_ == SegmentDamage::Tolerate) {
      if (!findByte(pos_, 0xFF))
        return stop(WalkEnd::EndOfData);
    } else {
      const int b = byteAt(pos_);
      if (b < 0)
        return stop(WalkEnd::EndOfData);
      if (b != 0xFF)
        return stop(WalkEnd::Damaged);
    }
    uint64_t q = pos_ + 1;
    int c;
    while ((c = byteAt(q)) == 0xFF)
      ++q;
    if (c < 0)
      return stop(WalkEnd::EndOfData);
    pos_ = q + 1;
    if (c != 0x00) {
      code = uint8_t(c);
      start = q - 1;
      break;
    }
    if (damage_ == SegmentDamage::Refuse)
      return stop(WalkEnd::Damaged);
  }

  if (HasNoLength(code)) {
    segment = {code, start, start + 2, 0};
    sawEoi_ = code == jpeg::kEoi;
    return true;
  }
  const uint8_t *len = bytes(start + 2, 2);
  if (!len)
    return stop(WalkEnd::EndOfData);
  const uint64_t length = uint64_t(len[0]) << 8 | len[1];
  if (length < 2 && damage_ == SegmentDamage::Refuse)
    return stop(WalkEnd::Damaged);
  const uint64_t size = length < 2 ? 0 : length - 2;
  if (start + 4 + size > size_)
    return stop(WalkEnd::EndOfData);
  segment = {code, start, start + 4, size};
  pos_ = segment.end();
  inScan_ = code == jpeg::kSos;
  return true;
}

} // namespace quorvix::imaging
