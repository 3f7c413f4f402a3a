/*
 * Makes test pictures and JPEG files from code and handles the files and folders they live in.
 * MakeRgbPixels draws a pattern as RGB rows, EncodeJpegFromRgb compresses such rows through
 * libjpeg, and EncodeJpeg and WriteJpeg chain these steps up to a file on disk. SetFrameSize and
 * MakeExifPayload work on bytes alone, one patching a finished JPEG and the other building data
 * for a marker. TempDir owns a folder for as long as the object lives.
 */
#include "support/Fixtures.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace quorvix::testing {

std::vector<uint8_t> MakeRgbPixels(int width, int height, const JpegOptions &opt) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::mt19937 rng(opt.seed);
  std::uniform_int_distribution<int> grain(-24, 24);
  for (int y = 0; y < height; ++y) {
    uint8_t *p = rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, p += 3) {
      if (opt.pattern == Pattern::Flat || opt.pattern == Pattern::Quadrants) {
        // The index adds 2 for the lower half and 1 for the right half. With an odd width of 5 the
        // split is at 2, so the right quarters are one column wider.
        const uint32_t c =
            opt.pattern == Pattern::Flat
                ? opt.flatColor
                : opt.quadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
        p[0] = (c >> 16) & 0xFF;
        p[1] = (c >> 8) & 0xFF;
        p[2] = c & 0xFF;
        continue;
      }
      // A single column or row has no range to divide by, so its ramp stays at 0.
      const double fx = width > 1 ? double(x) / (width - 1) : 0.0;
      const double fy = height > 1 ? double(y) / (height - 1) : 0.0;
      int r = int(255 * fx);
      int g = int(255 * fy);
      int b = int(127.5 + 127.5 * std::sin(6.28318 * (fx + fy)));
      if (opt.pattern == Pattern::Photo) {
        // Green reuses half of red's grain, so the two vary together. The generator is drawn three
        // times a pixel in this order; changing the number or order of draws changes every Photo
        // picture for a given seed.
        const int n = grain(rng);
        r += n;
        g += n / 2 + grain(rng) / 4;
        b += grain(rng) / 2;
      }
      // Grain can push a channel past its range: 255 + 24 = 279 would wrap to 23 without the
      // clamp.
      p[0] = uint8_t(std::clamp(r, 0, 255));
      p[1] = uint8_t(std::clamp(g, 0, 255));
      p[2] = uint8_t(std::clamp(b, 0, 255));
    }
  }
  return rgb;
}

std::vector<uint8_t> EncodeJpegFromRgb(const uint8_t *rgb, int width, int height,
                                       const JpegOptions &opt) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // The standard error handler prints a message and exits the process on a fatal libjpeg error, so
  // callers get no failure value.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char *mem = nullptr;
  unsigned long memSize = 0;
  // Starting from a null pointer, libjpeg allocates the buffer itself and enlarges it as needed.
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = width;
  cinfo.image_height = height;
  std::vector<uint8_t> row(static_cast<size_t>(width) * std::max(opt.components, 3));
  if (opt.components == 1) {
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
  } else if (opt.components == 4) {
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
  } else {
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
  }
  // The defaults depend on the input color space set above and overwrite quality, sampling and
  // scan settings, so all of those must come after this call.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, opt.quality, TRUE);
  // Equal factors of 1 store color at full resolution; the default gives brightness 2 x 2 samples
  // for each color sample.
  if (opt.components == 3 && !opt.subsample420) {
    for (int c = 0; c < 3; ++c)
      cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  // cinfo keeps only a pointer to this list, so it must live until compression has finished.
  std::vector<jpeg_scan_info> scans;
  if (opt.manyScans) {
    // Coefficient 0 of all components goes first in one scan; a progressive scan of the higher
    // coefficients may hold only one component, hence a scan for each pair. This choice wins over
    // progressive, which wins over scanPerComponent.
    scans.push_back({cinfo.num_components, {0, 1, 2, 3}, 0, 0, 0, 0});
    for (int c = 0; c < cinfo.num_components; ++c)
      for (int k = 1; k < 64; ++k)
        scans.push_back({1, {c, 0, 0, 0}, k, k, 0, 0});
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
  } else if (opt.progressive) {
    jpeg_simple_progression(&cinfo);
  } else if (opt.scanPerComponent) {
    // Covering coefficients 0 to 63 in one scan keeps the file sequential.
    for (int c = 0; c < cinfo.num_components; ++c)
      scans.push_back({1, {c, 0, 0, 0}, 0, 63, 0, 0});
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
  }
  if (opt.arithmetic)
    cinfo.arith_code = TRUE;
  cinfo.restart_in_rows = opt.restartRows;
  if (opt.dpi > 0) {
    cinfo.write_JFIF_header = TRUE;
    // Unit 1 means dots per inch.
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(std::lround(opt.dpi));
  }
  jpeg_start_compress(&cinfo, TRUE);
  // libjpeg accepts extra markers only between the start of compression and the first scanline.
  for (const auto &[code, bytes] : opt.markers)
    jpeg_write_marker(&cinfo, code, bytes.data(), static_cast<unsigned>(bytes.size()));
  if (!opt.iccProfile.empty())
    jpeg_write_icc_profile(&cinfo, opt.iccProfile.data(),
                           static_cast<unsigned>(opt.iccProfile.size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t *src = rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3;
    for (int x = 0; x < width; ++x) {
      const uint8_t *s = src + x * 3;
      if (opt.components == 1) {
        // The weights add up to 256, so the shift by 8 keeps white at exactly 255.
        row[x] = uint8_t((s[0] * 77 + s[1] * 150 + s[2] * 29) >> 8);
      } else if (opt.components == 4) {
        // Plain complement with no black ink: RGB 255, 0, 0 becomes 0, 255, 255, 0.
        row[x * 4 + 0] = 255 - s[0];
        row[x * 4 + 1] = 255 - s[1];
        row[x * 4 + 2] = 255 - s[2];
        row[x * 4 + 3] = 0;
      } else {
        row[x * 3 + 0] = s[0];
        row[x * 3 + 1] = s[1];
        row[x * 3 + 2] = s[2];
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The pointer and size are final only after the finish call, which flushes the last bytes; the
  // copy has to be taken before the buffer is freed.
  std::vector<uint8_t> out(mem, mem + memSize);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, const JpegOptions &opt) {
  const auto rgb = MakeRgbPixels(width, height, opt);
  return EncodeJpegFromRgb(rgb.data(), width, height, opt);
}

void WriteFile(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers both.
  if (!f)
    throw std::runtime_error("cannot write " + path.string());
}

void WriteFileNamedByBytes(const std::filesystem::path &folder, const std::string &name,
                           const std::vector<uint8_t> &bytes) {
  const std::string path = folder.native() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot create " + path);
  // A short write counts as a failure, too.
  const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  ::close(fd);
  if (!written)
    throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> NonUtf8JpegNames() {
  return {"\xFF\xFE.jpg", "\xC0\xAF.jpg", "\xED\xA0\x80.jpg"};
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadFile(const std::filesystem::path &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
}

std::vector<uint8_t> WriteJpeg(const std::filesystem::path &path, int width, int height,
                               const JpegOptions &opt) {
  auto bytes = EncodeJpeg(width, height, opt);
  WriteFile(path, bytes);
  return bytes;
}

// Walks the segments after the two-byte start marker and patches the first frame header in place.
// Only the claimed size changes; the compressed data still describes the original picture.
void SetFrameSize(std::vector<uint8_t> &jpeg, int width, int height) {
  for (size_t i = 2; i + 9 < jpeg.size();) {
    if (jpeg[i] != 0xFF) {
      ++i;
      continue;
    }
    const int m = jpeg[i + 1];
    // C4, C8 and CC lie in the same range but are not frame headers.
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      // Marker, length and sample precision take five bytes; then come height and width, high byte
      // first. 65500 is written as FF DC.
      jpeg[i + 5] = uint8_t(height >> 8);
      jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8);
      jpeg[i + 8] = uint8_t(width);
      return;
    }
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
    // followed by one at 20.
    i += 2 + ((jpeg[i + 2] << 8) | jpeg[i + 3]);
  }
  throw std::runtime_error("no frame header");
}

std::vector<uint8_t> MakeExifPayload(const std::vector<uint8_t> &thumbnail) {
  std::vector<uint8_t> p;
  p.reserve(64 + thumbnail.size());
  for (const char c : {'E', 'x', 'i', 'f', '\0', '\0', 'I', 'I', '*', '\0'})
    p.push_back(uint8_t(c));
  const auto u16 = [&](unsigned v) {
    p.push_back(uint8_t(v));
    p.push_back(uint8_t(v >> 8));
  };
  const auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  // Writing the value as 32 bits also suits a SHORT here, because little-endian order puts its two
  // bytes first.
  const auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  };
  // Offsets are from the TIFF header. IFD0 at 8 (one entry, 18 bytes), IFD1 at 26 (two
  // entries, 30 bytes), thumbnail at 56.
  u32(8);
  u16(1);
  entry(0x0112, 3, 1, 1); // Orientation, SHORT, 1
  u32(26);
  u16(2);
  entry(0x0201, 4, 1, 56);                                      // JPEGInterchangeFormat
  entry(0x0202, 4, 1, static_cast<unsigned>(thumbnail.size())); // ...Length
  u32(0);
  p.insert(p.end(), thumbnail.begin(), thumbnail.end());
  return p;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorvix-test-XXXXXX").string();
  // mkdtemp replaces the X characters in the buffer itself and creates the folder, so tmpl then
  // holds the real name.
  if (!mkdtemp(tmpl.data()))
    throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may have removed write permission to provoke failures; restore it before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Done before the iterator advances, since advancing is what opens this folder; one still
    // locked could not be entered.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  // Errors go into ec instead of being thrown out of the destructor, so a folder that cannot be
  // removed is left behind silently.
  std::filesystem::remove_all(path_, ec);
}

} // namespace quorvix::testing
