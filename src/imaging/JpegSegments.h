#pragma once
// The segments of a JPEG stream, walked the one way every reader of a file's structure walks
// them (the header probe, the metadata reader, the decoder's scan count, the strip joiner).
// The walk reads a buffer in memory or a file in small chunks, seeking over the payloads no
// one asks for, and steps over each scan's entropy-coded data to the marker after it.
//
// Damage between segments is read one of two ways:
//  - Tolerate reads as the decoder does, so every reader finds the same segments in whatever
//    the decoder shows: bytes where a marker must start are skipped up to the next marker,
//    and a length field below 2 covers only itself.
//  - Refuse ends the walk at the first such irregularity, for streams that must be exactly as
//    a codec wrote them.
// Either way a segment that runs past the end of the data is not given: the walk ends there.
//
// Threads: a walker belongs to one thread; it keeps its position and one chunk of the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace quorvix::imaging {

// Marker codes (the byte after 0xFF) the readers look for.
namespace jpeg {
inline constexpr uint8_t kSof0 = 0xC0;
inline constexpr uint8_t kDht = 0xC4;
inline constexpr uint8_t kRst0 = 0xD0;
inline constexpr uint8_t kRst7 = 0xD7;
inline constexpr uint8_t kSoi = 0xD8;
inline constexpr uint8_t kEoi = 0xD9;
inline constexpr uint8_t kSos = 0xDA;
inline constexpr uint8_t kDqt = 0xDB;
inline constexpr uint8_t kDri = 0xDD;
inline constexpr uint8_t kApp0 = 0xE0;
inline constexpr uint8_t kApp1 = 0xE1;
inline constexpr uint8_t kApp2 = 0xE2;
inline constexpr uint8_t kApp13 = 0xED;
} // namespace jpeg

enum class SegmentDamage { Tolerate, Refuse };

enum class WalkEnd {
  Walking,   // not ended yet
  Eoi,       // the EOI segment was given
  EndOfData, // the data ended between segments, inside one or inside a scan
  Damaged,   // Refuse: no marker where one must start, or a length field below 2
  NotJpeg,   // the data does not start with SOI (an empty file included)
  ReadError, // the file could not be opened (or is not a regular file) or read
};

struct JpegSegment {
  uint8_t code = 0;     // the marker byte: jpeg::kApp1, jpeg::kSos, ...
  uint64_t start = 0;   // offset of the marker's 0xFF (the last one, after any fill bytes)
  uint64_t payload = 0; // offset of the payload, after the length field (start + 2 without one)
  uint64_t size = 0;    // payload bytes (0 for SOI, EOI, RSTn and TEM, which have no length)
  uint64_t end() const { return payload + size; }
};

class JpegSegmentWalker {
public:
  // Walks `size` bytes at `data` (not owned; they must outlive the walker).
  JpegSegmentWalker(const uint8_t *data, std::size_t size, SegmentDamage damage)
      : win_(data), winSize_(data ? size : 0), size_(winSize_), damage_(damage) {}
  // Walks the file at `path`, read in chunks and never as a whole. A name that is not a
  // regular file (a FIFO, a folder) is a read error, found without blocking.
  JpegSegmentWalker(const std::filesystem::path &path, SegmentDamage damage);
  ~JpegSegmentWalker() {
    if (fd_ >= 0)
      closeFile();
  }
  JpegSegmentWalker(const JpegSegmentWalker &) = delete;
  JpegSegmentWalker &operator=(const JpegSegmentWalker &) = delete;

  // The next segment, SOI first. False once the walk has ended; end() says why.
  bool next(JpegSegment &segment) {
    // The common cases inline: a marker right where the last segment ended, with a length
    // field, all in the bytes held; the SOI of data in memory. Everything else goes the
    // general way.
    if (step_ == Step::Marker) {
      const uint64_t i = pos_ - winStart_;
      if (i < winSize_ && winSize_ - i >= 4) {
        const uint8_t *p = win_ + i;
        const uint8_t code = p[1];
        const uint64_t length = uint64_t(p[2]) << 8 | p[3];
        if (p[0] == 0xFF && code > 0x01 && (code < jpeg::kRst0 || code > jpeg::kEoi) &&
            code != 0xFF && length >= 2 && length <= size_ - pos_ - 2) {
          segment = {code, pos_, pos_ + 4, length - 2};
          pos_ += 2 + length;
          if (code == jpeg::kSos)
            step_ = Step::Scan;
          return true;
        }
      }
    } else if (step_ == Step::Soi && winSize_ >= 2 && win_[0] == 0xFF && win_[1] == jpeg::kSoi) {
      segment = {jpeg::kSoi, 0, 2, 0};
      pos_ = 2;
      step_ = Step::Marker;
      return true;
    }
    return nextSlow(segment);
  }
  WalkEnd end() const { return end_; }

  // `n` bytes at `offset`, or null past the end or on a read error. In memory any `n`, valid
  // as long as the data; from a file at most kChunk, valid until the next call.
  const uint8_t *bytes(uint64_t offset, std::size_t n) {
    const uint64_t i = offset - winStart_;
    if (i <= winSize_ && n <= winSize_ - i)
      return win_ + i;
    return bytesSlow(offset, n);
  }
  // The whole payload of a segment this walker gave: in memory a pointer into the data; from
  // a file read into `scratch` when it does not lie in the chunk held. Null on a read error.
  const uint8_t *payload(const JpegSegment &segment, std::vector<uint8_t> &scratch);

  static constexpr std::size_t kChunk = 16384;

private:
  enum class Step : uint8_t {
    Soi,    // nothing read yet
    Marker, // a marker comes next
    Scan,   // entropy-coded data, then a marker
    Done,   // ended (end_ says why), or the EOI was given and the walk ends at the next call
  };
  bool nextSlow(JpegSegment &segment);
  void closeFile();
  const uint8_t *bytesSlow(uint64_t offset, std::size_t n);

  // The bytes held: all of them in memory, one chunk of a file. Offsets outside go the slow
  // way, which reads the chunk there.
  int byteAt(uint64_t offset) {
    const uint64_t i = offset - winStart_; // wraps to a large value below the window
    return i < winSize_ ? win_[i] : byteAtSlow(offset);
  }
  int byteAtSlow(uint64_t offset);
  std::size_t view(uint64_t offset, const uint8_t *&p);
  bool load(uint64_t offset);
  bool findByte(uint64_t &offset, uint8_t value);
  bool skipEntropyData();
  bool stop(WalkEnd why);

  const uint8_t *win_ = nullptr;
  uint64_t winStart_ = 0;
  uint64_t winSize_ = 0;
  uint64_t size_ = 0; // of the whole data or file
  int fd_ = -1;       // the file form; -1 in memory
  std::unique_ptr<uint8_t[]> chunk_;
  bool readError_ = false;

  SegmentDamage damage_;
  WalkEnd end_ = WalkEnd::Walking;
  Step step_ = Step::Soi;
  uint64_t pos_ = 0; // where the search for the next marker starts
};

} // namespace quorvix::imaging
