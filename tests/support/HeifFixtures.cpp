/*
 * Builds HEIF and AVIF files in memory through libheif and hands them back as byte vectors.
 * EncodeHeif is the centre: it turns a HeifOptions into an interleaved RGB image, encodes that as
 * the primary item, hangs thumbnail, EXIF and XMP on the resulting handle and only then serialises
 * the context. The oriented and the broken variants prepare its options or trim its result, while
 * the file without an image is written by hand and needs no encoder. A libheif error that is
 * checked leaves as std::runtime_error, and unique_ptr owners release the context, encoder, image,
 * options and primary handle on that path.
 */
#include "support/HeifFixtures.h"

#include "support/CameraFixtures.h"
#include "support/MetadataFixtures.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace quorvix::testing {

namespace {

// The message pointer is tested because building a std::string from a null pointer is undefined.
void Check(heif_error err, const char *what) {
  if (err.code != heif_error_Ok)
    throw std::runtime_error(std::string(what) + ": " + (err.message ? err.message : ""));
}

// Write callback for heif_context_write; `out` is the vector passed there as user data. It appends
// instead of assigning, so output that arrives in several pieces stays whole.
heif_error Append(heif_context *, const void *data, size_t size, void *out) {
  auto *bytes = static_cast<std::vector<uint8_t> *>(out);
  bytes->insert(bytes->end(), static_cast<const uint8_t *>(data),
                static_cast<const uint8_t *>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A TIFF block behind "Exif\0\0", as cameras write it: IFD0 with Orientation and resolution.
std::vector<uint8_t> ExifBlock(int orientation, int dpi) {
  std::vector<ExifEntry> entries;
  if (orientation > 0)
    entries.push_back({"Exif.Image.Orientation", std::to_string(orientation), 3});
  if (dpi > 0) {
    // Rationals are handed over as text, so 300 dpi becomes "300/1"; the last number is the TIFF
    // type: 2 ASCII, 3 SHORT, 5 RATIONAL.
    entries.push_back({"Exif.Image.XResolution", std::to_string(dpi) + "/1", 5});
    entries.push_back({"Exif.Image.YResolution", std::to_string(dpi) + "/1", 5});
    entries.push_back({"Exif.Image.ResolutionUnit", "2", 3});
  }
  entries.push_back({"Exif.Image.Make", "Quorvix fixture", 2});
  return MakeExifApp1Of(entries);
}

} // namespace

bool HeifEncoderAvailable(bool av1) {
  return heif_have_encoder_for_format(av1 ? heif_compression_AV1 : heif_compression_HEVC) != 0;
}

std::vector<uint8_t> EncodeHeif(const HeifOptions &o) {
  // Declared first so that it is destroyed last, after the encoder, image and handle made below.
  std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif_context_alloc(),
                                                                  &heif_context_free);
  heif_encoder *raw = nullptr;
  Check(heif_context_get_encoder_for_format(
            ctx.get(), o.av1 ? heif_compression_AV1 : heif_compression_HEVC, &raw),
        "encoder");
  std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(raw,
                                                                         &heif_encoder_release);
  Check(heif_encoder_set_lossy_quality(encoder.get(), o.quality), "quality");
  if (o.av1) {
    // The results of these calls are dropped, so an encoder that does not know a parameter name
    // goes on with its own setting.
    heif_encoder_set_parameter(encoder.get(), "speed", "9");
    heif_encoder_set_parameter(encoder.get(), "chroma", "420");
  } else {
    heif_encoder_set_parameter(encoder.get(), "preset", "ultrafast");
    heif_encoder_set_parameter(encoder.get(), "chroma", "444"); // flat quarters keep their edges
  }

  // Pixels given by the caller must cover width * height * 3 bytes, since the copy loop indexes by
  // those dimensions.
  std::vector<uint8_t> rgb = o.rgb;
  if (rgb.empty()) {
    JpegOptions pattern;
    pattern.pattern = Pattern::Photo;
    rgb = MakeRgbPixels(o.width, o.height, pattern);
  }
  const bool wide = o.bitDepth > 8;
  heif_image *image = nullptr;
  Check(heif_image_create(o.width, o.height, heif_colorspace_RGB,
                          wide ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB,
                          &image),
        "image");
  std::unique_ptr<heif_image, decltype(&heif_image_release)> owned(image, &heif_image_release);
  Check(heif_image_add_plane(image, heif_channel_interleaved, o.width, o.height, o.bitDepth),
        "plane");
  int stride = 0;
  // Rows in the plane may be padded, so the target is addressed by stride while the source is
  // packed.
  uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < o.height; ++y)
    for (int x = 0; x < o.width * 3; ++x) {
      const unsigned v = rgb[std::size_t(y) * o.width * 3 + x];
      // For example 128 becomes 512 | 2 = 514, and 514 >> 2 is 128 again; 255 becomes 1023.
      if (wide) {
        // 8-bit values spread over the full 10-bit range, so the top 8 bits give them back.
        const unsigned w = v << 2 | v >> 6;
        // Low byte first, as the RRGGBB_LE layout chosen above demands.
        plane[y * stride + x * 2] = uint8_t(w);
        plane[y * stride + x * 2 + 1] = uint8_t(w >> 8);
      } else {
        plane[y * stride + x] = uint8_t(v);
      }
    }
  if (!o.icc.empty())
    Check(heif_image_set_raw_color_profile(image, "prof", o.icc.data(), o.icc.size()), "icc");

  std::unique_ptr<heif_encoding_options, decltype(&heif_encoding_options_free)> options(
      heif_encoding_options_alloc(), &heif_encoding_options_free);
  // heif_orientation uses the EXIF numbers 1 to 8, so the option can be cast directly.
  options->image_orientation = heif_orientation(o.transform);
  heif_image_handle *handle = nullptr;
  Check(heif_context_encode_image(ctx.get(), image, encoder.get(), options.get(), &handle),
        "encode");
  std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> primary(
      handle, &heif_image_handle_release);
  if (o.thumbnailBox > 0) {
    heif_image_handle *thumb = nullptr;
    Check(heif_context_encode_thumbnail(ctx.get(), image, handle, encoder.get(), options.get(),
                                        o.thumbnailBox, &thumb),
          "thumbnail");
    // The handle can be null when no thumbnail was made. Releasing it drops only this reference;
    // the item stays in the context.
    if (thumb)
      heif_image_handle_release(thumb);
  }
  if (o.exifOrientation > 0 || o.exifDpi > 0) {
    const std::vector<uint8_t> exif = ExifBlock(o.exifOrientation, o.exifDpi);
    Check(heif_context_add_exif_metadata(ctx.get(), handle, exif.data(), int(exif.size())), "exif");
  }
  if (!o.xmp.empty())
    Check(heif_context_add_XMP_metadata(ctx.get(), handle, o.xmp.data(), int(o.xmp.size())), "xmp");
  std::vector<uint8_t> out;
  heif_writer writer{1, &Append};
  Check(heif_context_write(ctx.get(), &writer, &out), "write");
  return out;
}

std::vector<uint8_t> OrientedQuadrantsHeif(int orientation, int uprightWidth, int uprightHeight,
                                           bool asTransform, HeifOptions base) {
  // Orientations 5 to 8 exchange the axes: an upright 120 x 80 picture with orientation 6 is
  // stored as 80 x 120. As a mere tag, orientation leaves the stored size alone.
  const bool swapped = asTransform && orientation >= 5;
  base.width = swapped ? uprightHeight : uprightWidth;
  base.height = swapped ? uprightWidth : uprightHeight;
  JpegOptions pattern;
  pattern.pattern = Pattern::Quadrants;
  pattern.quadrants = asTransform ? StoredQuadrants(orientation) : kUprightQuadrants;
  base.rgb = MakeRgbPixels(base.width, base.height, pattern);
  base.transform = asTransform ? orientation : 1;
  // In transform mode the caller's own EXIF tag survives; otherwise `orientation` replaces it and
  // the container transform stays at 1.
  base.exifOrientation = asTransform ? base.exifOrientation : orientation;
  return EncodeHeif(base);
}

std::vector<uint8_t> BrokenHeif() {
  HeifOptions o;
  o.width = 128;
  o.height = 96;
  // Default options mean HEVC, so EncodeHeif throws here without such an encoder. Of the result
  // three quarters are kept, for example 3000 of 4000 bytes, which leaves the boxes at the front
  // whole.
  std::vector<uint8_t> bytes = EncodeHeif(o);
  // The coded picture comes last, in the media data box: cut it in the middle.
  bytes.resize(bytes.size() - (bytes.size() / 4));
  return bytes;
}

std::vector<uint8_t> HeifWithoutImage() {
  // ftyp: size 24, major brand heic, minor version 0, compatible mif1 and heic.
  const uint8_t ftyp[] = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c',
                          0, 0, 0, 0,  'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
  return std::vector<uint8_t>(std::begin(ftyp), std::end(ftyp));
}

} // namespace quorvix::testing
