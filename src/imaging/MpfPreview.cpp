/*
 * Finds a smaller JPEG stored behind the main picture, so that a screen can be filled without
 * decoding the full one. The file's segments are walked to the MPF index, whose entries become
 * byte ranges in the file; each range is then read, probed and compared with the picture, and the
 * fitting preview with the most pixels is returned. Index offsets count from the TIFF header
 * inside the segment, so that header's file position travels along with the bytes. Whatever does
 * not check out yields no preview rather than an error.
 */
#include "imaging/MpfPreview.h"

#include "imaging/FileBytes.h"
#include "imaging/JpegSegments.h"
#include "imaging/TiffView.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace quorvix::imaging {

namespace {

constexpr unsigned kNumberOfImages = 0xB001;
constexpr unsigned kMpEntry = 0xB002;
constexpr unsigned kTypeLong = 4;
constexpr unsigned kTypeUndefined = 7;
constexpr std::size_t kEntryBytes = 16;
// More images than any camera writes: a count past it is not believed.
constexpr uint32_t kMaxImages = 64;
// A preview larger than this is no preview; its bytes are not read.
constexpr uint64_t kMaxPreviewBytes = 64ull << 20;

using Tiff = TiffView;

// Fills all n bytes or reports failure. pread may deliver less than asked, so it is repeated from
// where it stopped; an interrupted call is retried, and the end of the file counts as failure.
bool ReadAt(int fd, uint64_t offset, uint8_t *dst, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, dst + done, n - done, off_t(offset + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    done += std::size_t(got);
  }
  return true;
}

} // namespace

std::vector<EmbeddedImage> FindMpfImages(std::span<const uint8_t> bytes, uint64_t tiffOffset,
                                         uint64_t fileSize) {
  Tiff t{bytes};
  uint32_t ifd = 0;
  if (!t.ReadHeader(ifd))
    return {};
  // An offset below 8 would put the directory inside the TIFF header itself.
  if (ifd < 8 || !t.has(ifd, 2))
    return {};
  const unsigned count = t.u16(ifd);
  // The whole table is checked once, in 64 bits, so the loop can read its 12-byte entries freely;
  // 3 entries need 36 bytes after the count.
  if (!t.has(uint64_t(ifd) + 2, 12ull * count))
    return {};
  uint32_t images = 0;
  bool haveImages = false;
  uint64_t entries = 0, entriesSize = 0;
  for (unsigned i = 0; i < count; ++i) {
    const uint64_t e = uint64_t(ifd) + 2 + 12ull * i;
    const unsigned tag = t.u16(e), type = t.u16(e + 2);
    const uint32_t n = t.u32(e + 4);
    if (tag == kNumberOfImages && type == kTypeLong && n == 1) {
      // A single LONG fits the entry's four value bytes and stands there itself, whereas the
      // longer entry list is stored elsewhere and has its offset in that place.
      images = t.u32(e + 8);
      haveImages = true;
    } else if (tag == kMpEntry && type == kTypeUndefined && n > 4) {
      entries = t.u32(e + 8);
      entriesSize = n;
    }
  }
  // The list must match the count exactly: 3 images need 48 bytes. Fewer than two means there is
  // nothing besides the picture.
  if (!haveImages || images < 2 || images > kMaxImages || entriesSize != kEntryBytes * images ||
      !t.has(entries, entriesSize))
    return {};
  // The segment's own bytes in the file: an entry pointing into them is no image.
  const uint64_t segmentEnd = tiffOffset + bytes.size();
  std::vector<EmbeddedImage> found;
  for (uint32_t i = 1; i < images; ++i) { // the first entry is the picture itself
    const uint64_t e = entries + kEntryBytes * i;
    // The last four of an entry's 16 bytes are not used.
    const uint32_t attribute = t.u32(e), size = t.u32(e + 4), offset = t.u32(e + 8);
    if ((attribute >> 24 & 0x7) != 0) // the image's data format: 0 is JPEG
      continue;
    if (offset == 0 || size < 4)
      continue;
    const uint64_t start = tiffOffset + offset;
    // start is compared with fileSize first so that the subtraction cannot wrap. With the header
    // at 5000 and an offset of 3000000, the image starts at 3005000; a file of 3500000 bytes then
    // has room for 495000.
    if (start < segmentEnd || start > fileSize || size > fileSize - start)
      continue;
    found.push_back({start, size});
  }
  return found;
}

std::vector<EmbeddedImage> ReadMpfImages(const std::filesystem::path &path) {
  std::error_code ec;
  const uint64_t fileSize = std::filesystem::file_size(path, ec);
  if (ec)
    return {};
  JpegSegmentWalker walker(path, SegmentDamage::Tolerate);
  JpegSegment s;
  std::vector<uint8_t> scratch;
  while (walker.next(s)) {
    if (s.code == jpeg::kSos || s.code == jpeg::kEoi)
      return {};
    // Four identifier bytes and the 8-byte TIFF header are the least that can be parsed.
    if (s.code != jpeg::kApp2 || s.size < 4 + 8)
      continue;
    // Only the identifier is fetched at first, because APP2 also carries ICC chunks whose payload
    // is not needed here.
    const uint8_t *id = walker.bytes(s.payload, 4);
    if (!id || std::memcmp(id, "MPF\0", 4) != 0)
      continue;
    const uint8_t *p = walker.payload(s, scratch);
    if (!p)
      return {};
    // The bytes and the file position both skip the identifier, which keeps the offsets in step.
    // The first MPF segment decides, even when it yields no image.
    return FindMpfImages({p + 4, std::size_t(s.size - 4)}, s.payload + 4, fileSize);
  }
  return {};
}

bool PreviewFits(const JpegInfo &preview, const JpegInfo &picture, int minRows) {
  // Zero sides must go here: a preview of 0 by 0 would make both products below zero and pass the
  // aspect test.
  if (preview.colorClass != JpegColorClass::Rgb24 || preview.width <= 0 || preview.height <= 0 ||
      picture.width <= 0 || picture.height <= 0)
    return false;
  // The rows the screen needs, counted on the upright picture as the preview shows it.
  const int rows = SwapsSides(picture.orientation) ? preview.width : preview.height;
  // A 1620 by 1080 preview of a picture lying on its side counts as 1620 rows.
  if (rows < minRows)
    return false;
  // Stored as the picture is stored: its aspect within 1 % (a preview turned upright has the
  // other one), and no orientation of its own but the picture's.
  const double a = double(preview.width) * picture.height;
  // Cross products compare the aspects without dividing. For a 6000 by 4000 picture, a 1620 by
  // 1080 preview gives 6480000 on both sides; one of 1440 by 1080 gives 5760000 against 6480000
  // and is refused.
  const double b = double(picture.width) * preview.height;
  if (std::abs(a - b) > 0.01 * b)
    return false;
  return preview.orientation == Orientation::Normal || preview.orientation == picture.orientation;
}

std::optional<MpfPreview> ReadMpfPreview(const std::filesystem::path &path, const JpegInfo &picture,
                                         int minRows) {
  const std::vector<EmbeddedImage> images = ReadMpfImages(path);
  if (images.empty())
    return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::optional<MpfPreview> best;
  for (const EmbeddedImage &image : images) {
    // Tested before the buffer is allocated, since the size comes straight from the file's index.
    if (image.size > kMaxPreviewBytes)
      continue;
    std::vector<uint8_t> bytes(image.size);
    // A candidate that fails here or below is passed over with continue, not return, so the loop
    // still ends at the close.
    if (!ReadAt(fd, image.offset, bytes.data(), bytes.size()))
      continue;
    const ProbeResult probe = ProbeJpeg(bytes.data(), bytes.size());
    if (probe.status != ProbeStatus::Ok || !PreviewFits(probe.info, picture, minRows))
      continue;
    // Widened to 64 bits before multiplying so that large sides cannot overflow int. On equal
    // pixel counts the earlier image stays.
    if (!best || int64_t(probe.info.width) * probe.info.height >
                     int64_t(best->info.width) * best->info.height)
      best = MpfPreview{std::move(bytes), probe.info};
  }
  ::close(fd);
  return best;
}

} // namespace quorvix::imaging
