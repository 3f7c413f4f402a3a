#include "imaging/PictureFormat.h"

#include "imaging/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstring>

namespace quorvix::imaging {

namespace {

// Brands of still images and image sequences in HEVC or AV1, and the codec-neutral image
// brands that files of either carry.
bool IsImageBrand(const uint8_t *b) {
  static constexpr const char *kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm",
                                            "hevs", "mif1", "msf1", "mif2", "avif", "avis"};
  for (const char *brand : kBrands)
    if (std::memcmp(b, brand, 4) == 0)
      return true;
  return false;
}

uint32_t Be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

PictureFormat SniffFormat(const uint8_t *data, std::size_t size) {
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return PictureFormat::Jpeg;
  if (size < 16 || std::memcmp(data + 4, "ftyp", 4) != 0)
    return PictureFormat::Unknown;
  // The box: size, "ftyp", major brand, minor version, compatible brands to its end.
  const uint32_t boxSize = Be32(data);
  if (boxSize < 16)
    return PictureFormat::Unknown;
  const std::size_t end = std::min<std::size_t>(boxSize, size);
  if (IsImageBrand(data + 8))
    return PictureFormat::Heif;
  for (std::size_t at = 16; at + 4 <= end; at += 4)
    if (IsImageBrand(data + at))
      return PictureFormat::Heif;
  return PictureFormat::Unknown;
}

PictureFormat SniffFileFormat(const std::filesystem::path &path) {
  // O_NONBLOCK: a FIFO named like a picture must not hang the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return PictureFormat::Unknown;
  struct stat st {};
  uint8_t head[kFormatSniffBytes];
  std::size_t got = 0;
  const bool ok =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadUpTo(fd, head, sizeof head, got);
  ::close(fd);
  return ok ? SniffFormat(head, got) : PictureFormat::Unknown;
}

} // namespace quorvix::imaging
