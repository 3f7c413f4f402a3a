/*
 * Reads HEIF pictures through libheif and turns them into the results the rest of the imaging code
 * uses. The public calls wrap a buffer or a path in a Source, and Open makes a context from it and
 * finds the primary image. Probes and metadata reads stop at the handle's header fields and
 * blocks, while full decodes and thumbnails go on to DecodeHandle for pixels. The codec's objects
 * are held by smart pointers, so early returns release them, and std::bad_alloc is caught before
 * it leaves a public call that opens a file or buffer.
 */
#include "imaging/HeifDecoder.h"

#include "imaging/Metadata.h"
#include "imaging/Reduce.h"

#include <libheif/heif.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace quorvix::imaging {

namespace {

struct ContextFree {
  void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleFree {
  void operator()(const heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageFree {
  void operator()(const heif_image *i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options *o) const { heif_decoding_options_free(o); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextFree>;
using HandlePtr = std::unique_ptr<const heif_image_handle, HandleFree>;
using HeifImagePtr = std::unique_ptr<const heif_image, ImageFree>;

// The bytes to read: in memory, or a file the codec reads as it needs (the picture's data is
// not read for a probe or a thumbnail).
struct Source {
  // A set path wins over data and size. A buffer is read without a copy, so it must stay valid as
  // long as the Opened made from it.
  const uint8_t *data = nullptr;
  std::size_t size = 0;
  const std::filesystem::path *path = nullptr;
};

// primary may be used only while status is Ok. Members are destroyed in reverse order, so the
// handle is released before its context.
struct Opened {
  ContextPtr context;
  HandlePtr primary;
  DecodeStatus status = DecodeStatus::Ok;
};

Opened Open(const Source &source) {
  Opened o;
  if (source.path) {
    // The codec opens it as a stream: a FIFO or a folder must not reach it.
    struct stat st {};
    if (::stat(source.path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      o.status = DecodeStatus::ReadError;
      return o;
    }
  }
  o.context.reset(heif_context_alloc());
  if (!o.context) {
    o.status = DecodeStatus::OutOfMemory;
    return o;
  }
  const heif_error read =
      source.path ? heif_context_read_from_file(o.context.get(), source.path->c_str(), nullptr)
                  : heif_context_read_from_memory_without_copy(o.context.get(), source.data,
                                                               source.size, nullptr);
  if (read.code != heif_error_Ok) {
    o.status = read.code == heif_error_Input_does_not_exist      ? DecodeStatus::ReadError
               : read.code == heif_error_Memory_allocation_error ? DecodeStatus::OutOfMemory
                                                                 : DecodeStatus::Corrupt;
    return o;
  }
  heif_image_handle *primary = nullptr;
  // A file of no image (only metadata, or only a sequence track) has no primary image.
  if (heif_context_get_primary_image_handle(o.context.get(), &primary).code != heif_error_Ok ||
      !primary) {
    o.status = DecodeStatus::Corrupt;
    return o;
  }
  o.primary.reset(primary);
  return o;
}

// Empty both for a block of no bytes and for a failed read, so callers have a single case to test.
std::vector<uint8_t> Block(const heif_image_handle *handle, heif_item_id id) {
  const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
  std::vector<uint8_t> bytes(size);
  if (size == 0 || heif_image_handle_get_metadata(handle, id, bytes.data()).code != heif_error_Ok)
    return {};
  return bytes;
}

// Takes the count first, then trims the list to the number of ids the codec really wrote; a
// negative answer counts as none.
std::vector<heif_item_id> BlockIds(const heif_image_handle *handle, const char *type) {
  const int n = heif_image_handle_get_number_of_metadata_blocks(handle, type);
  std::vector<heif_item_id> ids(std::size_t(std::max(n, 0)));
  if (n > 0)
    ids.resize(std::size_t(std::max(
        heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), n), 0)));
  return ids;
}

uint32_t Be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool IsTiffHeader(const uint8_t *p, std::size_t n) {
  return n >= 4 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0);
}

// Gathers the first Exif block, the first XMP block and the raw ICC profile. tiff points into
// exif, so exif has to live until MetadataFromBlocks has been called.
Metadata ReadBlocks(const heif_image_handle *handle) {
  std::vector<uint8_t> exif;
  const uint8_t *tiff = nullptr;
  std::size_t tiffSize = 0;
  if (const auto ids = BlockIds(handle, "Exif"); !ids.empty()) {
    exif = Block(handle, ids.front());
    // The block opens with the offset of the TIFF header from the end of those four bytes;
    // a few writers leave it out and start with the header itself.
    if (IsTiffHeader(exif.data(), exif.size())) {
      tiff = exif.data();
      tiffSize = exif.size();
    } else if (exif.size() >= 4 && Be32(exif.data()) <= exif.size() - 4) {
      // In a block of 100 bytes with offset 6 the header starts at byte 10 and 90 bytes remain.
      // The test above subtracts 4 from the size instead of adding it to the offset, which could
      // wrap in 32 bits.
      tiff = exif.data() + 4 + Be32(exif.data());
      tiffSize = exif.size() - 4 - Be32(exif.data());
    } else if (!exif.empty()) {
      tiff = exif.data(); // read as it is, so that it counts as unreadable
      tiffSize = exif.size();
    }
  }
  std::string xmp;
  for (const heif_item_id id : BlockIds(handle, "mime")) {
    const char *type = heif_image_handle_get_metadata_content_type(handle, id);
    // A mime block can carry other content, so the type is compared before the block is taken as
    // XMP.
    if (type && std::strcmp(type, "application/rdf+xml") == 0) {
      const std::vector<uint8_t> bytes = Block(handle, id);
      xmp.assign(bytes.begin(), bytes.end());
      break;
    }
  }
  // A file without a raw profile gives size 0 and the vector stays empty; after a failed read it
  // is cleared, so that zero bytes are not passed on as a profile.
  std::vector<uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
  if (!icc.empty() &&
      heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
    icc.clear();
  return MetadataFromBlocks(tiff, tiffSize, std::move(xmp), std::move(icc));
}

// Takes "300/1" as well as plain "300": strtod stops at the slash, so the numerator parses from
// the whole text. A denominator of zero, or none after the slash, gives 0, which ExifResolution
// then turns down as out of range.
double Rational(const std::string &text) {
  const std::size_t slash = text.find('/');
  const double num = std::strtod(text.c_str(), nullptr);
  if (slash == std::string::npos)
    return num;
  const double den = std::strtod(text.c_str() + slash + 1, nullptr);
  return den > 0 ? num / den : 0;
}

// EXIF XResolution/YResolution in ResolutionUnit (inches when missing), as the JPEG probe
// reads them; 0 when there is none that makes sense.
void ExifResolution(const Metadata &md, float &dpiX, float &dpiY) {
  dpiX = dpiY = 0;
  const auto x = md.findExif(0x011A), y = md.findExif(0x011B), unit = md.findExif(0x0128);
  if (!x)
    return;
  const int u = unit ? std::atoi(unit->value.c_str()) : 2;
  if (u != 2 && u != 3)
    return;
  // Unit 3 counts dots per centimetre: 118 becomes 118 * 2.54 = 299.72 dpi. When only the x value
  // is present, y takes the same figure.
  const double scale = u == 3 ? 2.54 : 1.0;
  const double rx = Rational(x->value) * scale;
  const double ry = y ? Rational(y->value) * scale : rx;
  // Both values must be in range or neither is set, so callers never see one side alone.
  if (rx < 1 || rx > 65535 || ry < 1 || ry > 65535)
    return;
  dpiX = float(rx);
  dpiY = float(ry);
}

// Uses the header only; no pixels are decoded. components is 3 even for a grey picture, because
// the decode asks for RGB, and a bit depth that is not positive counts as 8.
JpegInfo InfoOf(const heif_image_handle *handle) {
  JpegInfo info;
  info.format = PictureFormat::Heif;
  info.width = heif_image_handle_get_width(handle);
  info.height = heif_image_handle_get_height(handle);
  info.components = 3;
  const int bits = heif_image_handle_get_luma_bits_per_pixel(handle);
  info.precision = bits > 0 ? bits : 8;
  info.colorClass = JpegColorClass::Rgb24;
  info.orientation = Orientation::Normal; // the decode applies the file's own transformations
  return info;
}

// The handle's picture as Rgb24, 8 bits a channel; a null image when it does not decode.
Image DecodeHandle(heif_context *context, const heif_image_handle *handle) {
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options)
    return {};
  // The coded picture may claim far more than the file's own size says (a 7 kB file had
  // 29284 x 26170 in its stream behind a 24 x 32 header), and the codec would allocate it
  // before anything is seen. Each side may exceed the header's by what a clean aperture or the
  // coding's alignment crops, no more.
  const int side =
      std::max(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
  // A header of 4000 x 3000 allows 4000 + 500 + 256 = 4756 a side. The limit has to be set before
  // heif_decode_image runs.
  heif_context_set_maximum_image_size_limit(context, std::min(side + side / 8 + 256, 65535));
  options->convert_hdr_to_8bit = 1;
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  heif_image *decoded = nullptr;
  const heif_error err = heif_decode_image(
      handle, &decoded, heif_colorspace_RGB,
      alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  // Takes ownership before the error is tested, so a picture handed out along with an error is
  // released too.
  HeifImagePtr picture(decoded);
  if (err.code != heif_error_Ok || !picture)
    return {};
  const heif_chroma chroma = heif_image_get_chroma_format(picture.get());
  const int bits = heif_image_get_bits_per_pixel_range(picture.get(), heif_channel_interleaved);
  const int width = heif_image_get_width(picture.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(picture.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t *plane =
      heif_image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
  if (!plane || width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxPixels)
    return {};
  // The layout that came back decides how samples are read, not the one asked for, so the two-byte
  // forms are handled as well; a layout that is not listed gives a null image.
  int channels = 0;
  bool wide = false, bigEndian = false;
  switch (chroma) {
  case heif_chroma_interleaved_RGB:
    channels = 3;
    break;
  case heif_chroma_interleaved_RGBA:
    channels = 4;
    break;
  case heif_chroma_interleaved_RRGGBB_BE:
    channels = 3, wide = bigEndian = true;
    break;
  case heif_chroma_interleaved_RRGGBBAA_BE:
    channels = 4, wide = bigEndian = true;
    break;
  case heif_chroma_interleaved_RRGGBB_LE:
    channels = 3, wide = true;
    break;
  case heif_chroma_interleaved_RRGGBBAA_LE:
    channels = 4, wide = true;
    break;
  default:
    return {};
  }
  Image image(width, height, PixelFormat::Rgb24);
  if (image.isNull())
    return image;
  // Deeper samples keep their top 8 bits.
  const int shift = wide ? std::max(bits - 8, 0) : 0;
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which may be more than width * channels. The product is taken
    // in ptrdiff_t because it can pass the range of int in a large picture.
    const uint8_t *src = plane + std::ptrdiff_t(y) * stride;
    uint32_t *dst = image.row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t c[3];
      // Only three samples are read; with four channels the step of x * channels passes over
      // alpha.
      for (int k = 0; k < 3; ++k) {
        if (wide) {
          const uint8_t *s = src + (x * channels + k) * 2;
          const unsigned v = bigEndian ? unsigned(s[0]) << 8 | s[1] : unsigned(s[1]) << 8 | s[0];
          // At 10 bits the shift is 2, so 1023 becomes 255. The clamp holds a sample above its
          // stated depth, such as 1024 >> 2 = 256, inside its byte; otherwise it would spill into
          // the neighbouring colour.
          c[k] = std::min(v >> shift, 255u);
        } else {
          c[k] = src[x * channels + k];
        }
      }
      dst[x] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
    }
  }
  return image;
}

// Goes from cheap checks to costly work: the arguments, the open, the header's size, then the
// pixels. Info, resolution and metadata are filled before the size and cancel checks, so a
// TooLarge or Cancelled result still carries them.
DecodeResult DecodeFrom(const Source &source, const DecodeOptions &options) {
  DecodeResult r;
  const int d = options.scaleDenom;
  if (d != 1 && d != 2 && d != 4 && d != 8) {
    r.status = DecodeStatus::InvalidArgument;
    return r;
  }
  Opened o = Open(source);
  if (o.status != DecodeStatus::Ok) {
    r.status = o.status;
    return r;
  }
  r.info = InfoOf(o.primary.get());
  Metadata md = ReadBlocks(o.primary.get());
  ExifResolution(md, r.info.dpiX, r.info.dpiY);
  r.dpiX = r.info.dpiX;
  r.dpiY = r.info.dpiY;
  // A copy, because the ICC steps at the end still need md.
  if (options.metadata)
    *options.metadata = md;
  if (r.info.width < 1 || r.info.height < 1) {
    r.status = DecodeStatus::Corrupt;
    return r;
  }
  // Widened before multiplying, since two int sides can overflow an int product.
  if (static_cast<long long>(r.info.width) * r.info.height > kMaxPixels) {
    r.status = DecodeStatus::TooLarge;
    return r;
  }
  // Checked here and again after DecodeHandle, which is not given the flag: a cancel raised during
  // the decode takes effect only once it returns.
  if (options.cancel && options.cancel->load()) {
    r.status = DecodeStatus::Cancelled;
    return r;
  }
  // A reduced decode is a tile of a folder being prepared, one per core already.
  if (d > 1)
    heif_context_set_max_decoding_threads(o.context.get(), 1);
  Image full = DecodeHandle(o.context.get(), o.primary.get());
  if (full.isNull()) {
    r.status = DecodeStatus::Corrupt;
    return r;
  }
  if (options.cancel && options.cancel->load()) {
    r.status = DecodeStatus::Cancelled;
    return r;
  }
  // A picture coded at another size than its header gives is damaged: the listing, the tile
  // and the information line go by the header.
  if (full.width() != r.info.width || full.height() != r.info.height) {
    r.status = DecodeStatus::Corrupt;
    return r;
  }
  // At full scale the picture is moved, not copied. For a reduction, the full and the reduced
  // image are in memory together until the return.
  r.image = d > 1 ? ReduceToSize(full, ScaledSide(full.width(), d), ScaledSide(full.height(), d))
                  : std::move(full);
  if (r.image.isNull()) {
    r.status = DecodeStatus::OutOfMemory;
    return r;
  }
  if (r.dpiX > 0 && r.dpiY > 0)
    r.image.setDpi(r.dpiX, r.dpiY);
  // Converting after the reduction means far fewer pixels to convert, about one in 64 at a
  // denominator of 8.
  if (options.applyIccProfile && md.hasIcc())
    ConvertToSrgb(r.image, md.iccProfile());
  // This is the file's own profile, even when the pixels have just been converted to sRGB.
  if (options.wantIccProfile)
    r.iccProfile = md.iccProfile();
  r.status = DecodeStatus::Ok;
  return r;
}

// Unwinding drops the half-built result, so the caller gets a fresh one holding just the status.
// The caller's options.metadata may already have been filled by then.
DecodeResult Guarded(const Source &source, const DecodeOptions &options) {
  try {
    return DecodeFrom(source, options);
  } catch (const std::bad_alloc &) {
    DecodeResult r;
    r.status = DecodeStatus::OutOfMemory;
    return r;
  }
}

// Borrows the Opened, so the same context and handle can serve ThumbnailOf afterwards.
ProbeResult ProbeOpened(const Opened &o) {
  ProbeResult r;
  if (o.status != DecodeStatus::Ok) {
    r.status = o.status == DecodeStatus::ReadError ? ProbeStatus::ReadError : ProbeStatus::Corrupt;
    return r;
  }
  r.info = InfoOf(o.primary.get());
  ExifResolution(ReadBlocks(o.primary.get()), r.info.dpiX, r.info.dpiY);
  r.status = r.info.width > 0 && r.info.height > 0 ? ProbeStatus::Ok : ProbeStatus::Corrupt;
  return r;
}

ProbeResult ProbeFrom(const Source &source) {
  try {
    return ProbeOpened(Open(source));
  } catch (const std::bad_alloc &) {
    ProbeResult r;
    r.status = ProbeStatus::ReadError;
    return r;
  }
}

Image ThumbnailOf(const Opened &o, int maxSide) {
  if (o.status != DecodeStatus::Ok)
    return {};
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_thumbnail_IDs(o.primary.get(), &id, 1) < 1)
    return {};
  heif_image_handle *thumb = nullptr;
  if (heif_image_handle_get_thumbnail(o.primary.get(), id, &thumb).code != heif_error_Ok || !thumb)
    return {};
  // Owns the thumbnail's handle from here on, so the returns below release it.
  const HandlePtr handle(thumb);
  const int w = heif_image_handle_get_width(thumb), h = heif_image_handle_get_height(thumb);
  // These sides come from the thumbnail's header, so one that is too large is turned away before
  // any pixels are decoded.
  if (w < 1 || h < 1 || w > maxSide || h > maxSide)
    return {};
  heif_context_set_max_decoding_threads(o.context.get(), 1);
  return DecodeHandle(o.context.get(), thumb);
}

} // namespace

ProbeResult ProbeHeif(const uint8_t *data, std::size_t size) {
  return ProbeFrom({data, size, nullptr});
}

// Source keeps only the address of path, which stays valid because the work is finished before
// this returns.
ProbeResult ProbeHeifFile(const std::filesystem::path &path) {
  return ProbeFrom({nullptr, 0, &path});
}

DecodeResult DecodeHeif(const uint8_t *data, std::size_t size, const DecodeOptions &options) {
  return Guarded({data, size, nullptr}, options);
}

DecodeResult DecodeHeifFile(const std::filesystem::path &path, const DecodeOptions &options) {
  return Guarded({nullptr, 0, &path}, options);
}

Image DecodeHeifThumbnail(const std::filesystem::path &path, int maxSide) {
  try {
    // The temporary Opened lives to the end of the full expression, so the context and handle
    // outlast the decode; the returned Image has pixels of its own.
    return ThumbnailOf(Open({nullptr, 0, &path}), maxSide);
  } catch (const std::bad_alloc &) {
    return {};
  }
}

HeifProbeAndThumbnail ProbeHeifFileWithThumbnail(const std::filesystem::path &path, int maxSide) {
  HeifProbeAndThumbnail out;
  try {
    const Opened o = Open({nullptr, 0, &path});
    out.probe = ProbeOpened(o);
    // The thumbnail is tried only after a good probe, on the context that is already open.
    if (out.probe.status == ProbeStatus::Ok)
      out.thumbnail = ThumbnailOf(o, maxSide);
  } catch (const std::bad_alloc &) {
    // Running out of memory at either step fails the whole: the status is overwritten even when
    // the probe had succeeded.
    out.probe.status = ProbeStatus::ReadError;
    out.thumbnail = Image();
  }
  return out;
}

Metadata ReadHeifMetadataFile(const std::filesystem::path &path) {
  try {
    Opened o = Open({nullptr, 0, &path});
    return o.status == DecodeStatus::Ok ? ReadBlocks(o.primary.get()) : Metadata();
  } catch (const std::bad_alloc &) {
    return {};
  }
}

// For 4000 x 3000 at 8 bits this is 12,000,000 * (3 + 4 + 4) = 132,000,000 bytes plus the 16 MiB
// of pools; above 8 bits the factor is 6 + 8 + 4 = 18. Negative sides count as 0, which leaves the
// pools alone.
uint64_t HeifDecodeBytes(const JpegInfo &info) {
  const uint64_t pixels = uint64_t(std::max(info.width, 0)) * uint64_t(std::max(info.height, 0));
  const uint64_t sample = info.precision > 8 ? 2 : 1;
  constexpr uint64_t kCodecPools = 16ull << 20; // the HEVC/AV1 decoders' own buffers
  // Planes (4:4:4 at worst), their interleaved copy (with alpha at worst), the output image.
  return pixels * 3 * sample + pixels * 4 * sample + pixels * 4 + kCodecPools;
}

} // namespace quorvix::imaging
