#pragma once
// HEIF files (HEIC, and AVIF where an AV1 encoder is there) made in code with the codec's own
// encoder at its fastest settings: a picture, its turn and mirror as the container's
// transformations, an EXIF block (with an Orientation tag that only describes), XMP, an ICC
// profile and a thumbnail item, each optional.

#include "support/Fixtures.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvix::testing {

struct HeifOptions {
  int width = 64, height = 48; // the stored picture
  // Stored pixels, RGB rows of 3 bytes; empty: MakeRgbPixels of a Photo pattern.
  std::vector<uint8_t> rgb;
  int transform = 1;        // 1 to 8 as the EXIF tag: written as rotation and mirror boxes
  int exifOrientation = 0;  // an EXIF block with this Orientation; 0 with exifDpi 0: no block
  int exifDpi = 0;          // XResolution and YResolution in the EXIF block (0: none)
  std::string xmp;          // an XMP packet (empty: none)
  std::vector<uint8_t> icc; // an ICC profile (empty: none)
  int thumbnailBox = 0;     // a thumbnail item fitting this box (0: none)
  int bitDepth = 8;         // 8 or 10
  bool av1 = false;         // AVIF instead of HEIC
  int quality = 95;         // the encoder's lossy quality, 0 to 100
};

// False when this codec build has no encoder of that kind.
bool HeifEncoderAvailable(bool av1 = false);

std::vector<uint8_t> EncodeHeif(const HeifOptions &options);

// A file whose upright picture is kUprightQuadrants over uprightWidth x uprightHeight: with
// asTransform the stored quarters are laid out as `orientation` says and the container's
// transformations bring them upright; otherwise the stored picture is upright already and
// `orientation` is only the EXIF tag. base.exifOrientation adds the tag to a transformed file,
// as phones write both.
std::vector<uint8_t> OrientedQuadrantsHeif(int orientation, int uprightWidth, int uprightHeight,
                                           bool asTransform, HeifOptions base = {});

// A HEIF whose coded picture is cut off half-way (the boxes read, the picture does not).
std::vector<uint8_t> BrokenHeif();
// The header of a HEIF image file and no image at all.
std::vector<uint8_t> HeifWithoutImage();

} // namespace quorvix::testing
