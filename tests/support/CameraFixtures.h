#pragma once
// JPEGs as cameras write them, made in code: the picture, then EXIF (IFD0 with Orientation,
// IFD1 with an embedded JPEG thumbnail). The thumbnail is made from the picture itself, reduced
// to fit 160 x 120 and padded with black bands, as a camera fits a 3 : 2 picture into it.

#include "support/Fixtures.h"

#include "imaging/Image.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvix::testing {

enum class EmbeddedThumbnail {
  FromPicture,    // the picture reduced to fit 160 x 120, black bands around it
  None,           // IFD1 without a thumbnail
  SolidRed,       // the picture's proportions and bands, but a solid red picture in them
  OtherShape,     // the picture squeezed to 160 x 120 without bands (a thumbnail of another shape)
  ShiftedContent, // the bands all on one side: the content does not sit where it should
};

struct CameraJpegOptions {
  JpegOptions picture;    // the main picture (its markers are written after the EXIF block)
  int orientation = 1;    // the Orientation item's value; 0 writes none
  bool bigEndian = false; // "MM" byte order (as many cameras write) instead of "II"
  EmbeddedThumbnail thumbnail = EmbeddedThumbnail::FromPicture;
  int thumbWidth = 160, thumbHeight = 120;
  // An Exif IFD with PixelXDimension and PixelYDimension: the stored size, as cameras write it.
  bool pixelDimensions = false;
};

// RGB rows (3 bytes a pixel) of a thumbnail box of tw x th made from `rgb` (w x h): the
// picture reduced by area to fit it, centred, black bands around it.
std::vector<uint8_t> FitIntoBands(const std::vector<uint8_t> &rgb, int w, int h, int tw, int th);

// An APP1 "Exif\0\0" payload: IFD0 with Orientation (unless 0), IFD1 with `thumbnail` as
// JPEGInterchangeFormat (none when empty), and with pixelWidth x pixelHeight (unless 0) an
// Exif IFD holding them as PixelXDimension and PixelYDimension.
std::vector<uint8_t> CameraExifPayload(const std::vector<uint8_t> &thumbnail, int orientation,
                                       bool bigEndian, int pixelWidth = 0, int pixelHeight = 0);

std::vector<uint8_t> CameraJpeg(int width, int height, const CameraJpegOptions &opt = {});

// Files whose upright picture is four flat quarters of these colors (top-left, top-right,
// bottom-left, bottom-right): every one of the eight orientations shows them differently.
constexpr std::array<uint32_t, 4> kUprightQuadrants = {0xFFDC1E1E, 0xFF1EC828, 0xFF2028DC,
                                                       0xFFE6DC28};

// The quarters as stored in a file whose `orientation` (1 to 8, as the EXIF tag) shows them as
// kUprightQuadrants.
std::array<uint32_t, 4> StoredQuadrants(int orientation);

// A camera file tagged `orientation` (1 to 8) whose upright picture is kUprightQuadrants over
// uprightWidth x uprightHeight (multiples of 16, so the quarters fill whole blocks): the
// stored pixels are those quarters laid out as the tag's definition says, the embedded
// thumbnail made from them as a camera makes it, the stored size as the pixel dimensions.
// Quality 100, no chroma subsampling.
std::vector<uint8_t> OrientedQuadrantsJpeg(int orientation, int uprightWidth, int uprightHeight,
                                           EmbeddedThumbnail thumbnail = EmbeddedThumbnail::None);

// Where `image` shows a different color than `want` at the middle of each quarter of `rect`
// (each channel within `tolerance`); empty when all four match.
std::string QuadrantMismatch(const imaging::Image &image, const QRect &rect,
                             const std::array<uint32_t, 4> &want, int tolerance = 40);

} // namespace quorvix::testing
