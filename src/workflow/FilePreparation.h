#pragma once
// One file of a folder being opened: what its information line tells and its 100 x 100 strip tile
// (the picture centred, grey bars beside it, a light edge top-left and a dark one
// bottom-right). PrepareFile is safe to call from several threads at once for different
// files; the rest is pure.

#include "color/ColorTransform.h"
#include "imaging/Image.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>

namespace quorvix::workflow {

constexpr int kTileSize = 100;
constexpr uint32_t kTileLight = 0xFFC0C0C0;
constexpr uint32_t kTileDark = 0xFF404040;
constexpr uint32_t kTileGrey = 0xFF808080;
// The dialog's button face on the usual desktop theme; shows beside pictures smaller than 98.
constexpr uint32_t kDefaultTileBackground = 0xFFF0F0F0;

struct ThumbnailSize {
  int width = 0;
  int height = 0;
  bool operator==(const ThumbnailSize &) const = default;
};

// Pictures up to 98 x 98 keep their size; larger ones fit 98 x 98 keeping their proportions,
// in integer arithmetic (sides truncated).
ThumbnailSize FitThumbnail(int width, int height);

struct TilePlacement {
  int x0 = 0, y0 = 0, tw = 0, th = 0;
  bool operator==(const TilePlacement &) const = default;
};
TilePlacement PlaceThumbnail(int width, int height);

// The DCT scale (8, 4, 2 or 1) of the smallest decode of a width x height picture that still
// covers its tile picture.
int TileDecodeScale(int width, int height, const TilePlacement &p);

struct TileRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TileRect &) const = default;
};
struct TileBars {
  TileRect first, second; // either may be empty (width or height <= 0)
};
TileBars ThumbnailBars(const TilePlacement &p);

// The finished tile: background, `picture` (tw x th, already reduced) at (x0, y0), the grey
// bars, then the frame. A picture of another size is drawn clipped at (x0, y0).
imaging::Image ComposeTile(const imaging::Image &picture, const TilePlacement &p,
                           uint32_t background = kDefaultTileBackground);

// The tile of a listed file whose picture turned out not to decode: the raised frame around
// the strip's grey, a dark cross in the middle.
imaging::Image UnreadableTile();

// ceil(bytes / 1024) in floating point, kept as single precision (printed with "%g").
float SizeInKb(std::uintmax_t bytes);

// What a file's information line tells besides its name.
struct FileFacts {
  unsigned width = 0, height = 0; // of the upright picture
  float sizeKb = 0.0f;            // SizeInKb of the file's length
  std::time_t modified = 0;
  bool operator==(const FileFacts &) const = default;
};

struct PreparedFile {
  QString name;                // as the listing shows it (ListedName::shown)
  std::filesystem::path entry; // as the folder holds it (ListedName::entry)
  bool listed = false;         // false: not 24-bit RGB, does not decode, a folder, or cancelled
  // The data ended before the last row (a copy cut short): listed, the decoder fills the rest
  // with grey, and the information line says so.
  bool incomplete = false;
  // The tile was made from the embedded thumbnail; the picture itself was not decoded (so
  // neither `incomplete` nor a decode failure is known yet).
  bool fromEmbedded = false;
  FileFacts facts;     // when listed
  imaging::Image tile; // kTileSize x kTileSize Rgb24 when listed
  // The file's colour profile, as far as the decode read it (none from the embedded thumbnail).
  color::ProfileSummary profile;
};

struct PrepareOptions {
  uint32_t background = kDefaultTileBackground;
  // Take the tile picture from the embedded EXIF thumbnail when it shows the picture's
  // proportions (see EmbeddedTile.h) instead of decoding the picture.
  bool embeddedFirst = false;
  // The screen's profile: a decoded tile picture is converted from the file's profile to it
  // (nothing for files without a profile or with sRGB).
  QColorSpace display = QColorSpace(QColorSpace::SRgb);
};

// Everything one file of a folder needs: header probe (size, color class, orientation),
// DCT-scaled decode (or the embedded thumbnail, see PrepareOptions), high-quality reduction to
// the tile picture turned upright by the EXIF Orientation and converted for the screen, tile
// and the information line's facts (with the upright size). A folder, a file that is not
// 24-bit RGB or whose data does not decode at all gives listed == false. Any thread; returns
// promptly once `cancel` is raised.
PreparedFile PrepareFile(const std::filesystem::path &file, const QString &name,
                         const std::atomic<bool> &cancel, const PrepareOptions &options);
inline PreparedFile PrepareFile(const std::filesystem::path &file, const QString &name,
                                const std::atomic<bool> &cancel,
                                uint32_t background = kDefaultTileBackground) {
  return PrepareFile(file, name, cancel, PrepareOptions{background, false});
}

} // namespace quorvix::workflow
