#pragma once
// The strip's tile picture taken from a file's embedded EXIF thumbnail instead of its picture:
// a 160 x 120 JPEG costs a fraction of a millisecond to decode where the 1/8 decode of a 24 MP
// picture costs tens. A thumbnail is used only when it shows the picture's proportions, either
// filling it or between the black bands cameras add to fit their 160 x 120 box; anything else
// (another crop, another shape) is left to the decode. A thumbnail is a small picture: one
// claiming more than kMaxEmbeddedSide a side is left to the decode too, before it is decoded,
// since its decode could cost what the picture's does. Pure functions: any thread.

#include "imaging/Image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quorvix::workflow {

constexpr int kMaxEmbeddedSide = 1024;

// The most memory EmbeddedTilePicture takes: a thumbnail of kMaxEmbeddedSide a side,
// progressive with every component at full resolution, as large as an EXIF block holds,
// decoded whole. Its decode holds libjpeg to its share of it.
uint64_t EmbeddedTileBytes();

struct ContentRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ContentRect &) const = default;
};

// Where a picture of pictureWidth x pictureHeight lies in `thumbnail`: all of it when the
// proportions agree within rounding, else the part between black bands (on either side or
// both) when that part has the picture's proportions. nullopt otherwise.
std::optional<ContentRect> EmbeddedContent(const imaging::Image &thumbnail, int pictureWidth,
                                           int pictureHeight);

// The embedded thumbnail `jpeg` of a pictureWidth x pictureHeight picture, cropped to its
// content and reduced to width x height as the decoded picture is reduced; a null image when
// it is larger than kMaxEmbeddedSide a side, does not decode, does not show the picture's
// proportions or is smaller than that.
imaging::Image EmbeddedTilePicture(std::span<const uint8_t> jpeg, int pictureWidth,
                                   int pictureHeight, int width, int height);
// The same for a thumbnail decoded already (a HEIF's thumbnail item).
imaging::Image EmbeddedTilePicture(imaging::Image thumbnail, int pictureWidth, int pictureHeight,
                                   int width, int height);

} // namespace quorvix::workflow
