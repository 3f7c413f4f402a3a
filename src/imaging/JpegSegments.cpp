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

// Entropy-coded data in [p, end): a 0xFF in it is followed by a stuffed 0x00 or a restart
// marker (after any fill bytes); anything else is the next marker. Gives the 0xFF before the
// marker's code (found), or where to go on once more bytes are held: `end`, or the last
// 0xFF of a run that reaches `end`.
const uint8_t *ScanEntropyData(const uint8_t *p, const uint8_t *end, bool &found) {
  found = false;
  while ((p = static_cast<const uint8_t *>(std::memchr(p, 0xFF, std::size_t(end - p))))) {
    const uint8_t *q = p + 1;
    while (q < end && *q == 0xFF)
      ++q;
    if (q == end)
      return end - 1;
    if (*q != 0x00 && (*q < jpeg::kRst0 || *q > jpeg::kRst7)) {
      found = true;
      return q - 1;
    }
    p = q + 1;
  }
  return end;
}

} // namespace

JpegSegmentWalker::JpegSegmentWalker(const std::filesystem::path &path, SegmentDamage damage)
    : damage_(damage) {
  // O_NONBLOCK and the check below: a FIFO or device named *.jpg must not hang a worker.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    end_ = WalkEnd::ReadError;
    step_ = Step::Done;
    return;
  }
  size_ = uint64_t(st.st_size);
  chunk_.reset(new uint8_t[kChunk]);
  win_ = chunk_.get();
}

void JpegSegmentWalker::closeFile() {
  ::close(fd_);
}

bool JpegSegmentWalker::load(uint64_t offset) {
  winStart_ = offset;
  winSize_ = 0;
  if (fd_ < 0 || !chunk_ || readError_ || offset >= size_)
    return false;
  const long long got =
      ReadAt(fd_, chunk_.get(), std::min<uint64_t>(kChunk, size_ - offset), offset);
  if (got < 0) {
    readError_ = true;
    return false;
  }
  winSize_ = uint64_t(got);
  return got > 0;
}

std::size_t JpegSegmentWalker::view(uint64_t offset, const uint8_t *&p) {
  if (offset - winStart_ >= winSize_) {
    if (fd_ < 0 || !load(offset))
      return 0;
  }
  p = win_ + (offset - winStart_);
  return std::size_t(winStart_ + winSize_ - offset);
}

int JpegSegmentWalker::byteAtSlow(uint64_t offset) {
  const uint8_t *p = nullptr;
  return view(offset, p) > 0 ? *p : -1;
}

const uint8_t *JpegSegmentWalker::bytesSlow(uint64_t offset, std::size_t n) {
  // Not in the bytes held: in memory past the end; from a file, read a chunk from `offset`.
  if (fd_ < 0 || n > kChunk || !load(offset) || winSize_ < n)
    return nullptr;
  return win_;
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

bool JpegSegmentWalker::findByte(uint64_t &offset, uint8_t value) {
  for (;;) {
    const uint64_t i = offset - winStart_;
    if (i < winSize_) {
      if (const void *hit = std::memchr(win_ + i, value, std::size_t(winSize_ - i))) {
        offset = winStart_ + uint64_t(static_cast<const uint8_t *>(hit) - win_);
        return true;
      }
      offset = winStart_ + winSize_;
    }
    if (fd_ < 0 || !load(offset))
      return false;
  }
}

bool JpegSegmentWalker::stop(WalkEnd why) {
  end_ = readError_ ? WalkEnd::ReadError : why;
  step_ = Step::Done;
  return false;
}

bool JpegSegmentWalker::skipEntropyData() {
  for (;;) {
    const uint8_t *w = nullptr;
    const std::size_t n = view(pos_, w);
    if (n == 0)
      return false;
    bool found;
    const uint64_t at = pos_ + uint64_t(ScanEntropyData(w, w + n, found) - w);
    if (found) {
      pos_ = at;
      return true;
    }
    if (pos_ + n >= size_ || !load(at))
      return false;
    pos_ = at;
  }
}

bool JpegSegmentWalker::nextSlow(JpegSegment &segment) {
  switch (step_) {
  case Step::Done:
    if (end_ == WalkEnd::Walking)
      return stop(WalkEnd::Eoi);
    return false;
  case Step::Soi: {
    const uint8_t *soi = bytes(0, 2);
    if (!soi || soi[0] != 0xFF || soi[1] != jpeg::kSoi)
      return stop(WalkEnd::NotJpeg);
    segment = {jpeg::kSoi, 0, 2, 0};
    pos_ = 2;
    step_ = Step::Marker;
    return true;
  }
  case Step::Scan:
    step_ = Step::Marker;
    if (!skipEntropyData())
      return stop(WalkEnd::EndOfData);
    return next(segment); // at a marker now

  case Step::Marker:
    break;
  }

  // The marker: 0xFF, any fill bytes, a code other than 0x00 (0xFF 0x00 is stuffed data).
  uint8_t code = 0;
  uint64_t start = 0;
  for (;;) {
    const int b = byteAt(pos_);
    if (b != 0xFF) {
      if (b < 0)
        return stop(WalkEnd::EndOfData);
      if (damage_ == SegmentDamage::Refuse)
        return stop(WalkEnd::Damaged);
      if (!findByte(pos_, 0xFF))
        return stop(WalkEnd::EndOfData);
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
    if (code == jpeg::kEoi)
      step_ = Step::Done;
    return true;
  }
  const int hi = byteAt(start + 2), lo = byteAt(start + 3);
  if (hi < 0 || lo < 0)
    return stop(WalkEnd::EndOfData);
  const uint64_t length = uint64_t(hi) << 8 | uint64_t(lo);
  if (length < 2 && damage_ == SegmentDamage::Refuse)
    return stop(WalkEnd::Damaged);
  const uint64_t size = length < 2 ? 0 : length - 2;
  if (start + 4 + size > size_)
    return stop(WalkEnd::EndOfData);
  segment = {code, start, start + 4, size};
  pos_ = segment.end();
  if (code == jpeg::kSos)
    step_ = Step::Scan;
  return true;
}

} // namespace quorvix::imaging
