#include "workflow/FilePreparation.h"

#include "workflow/EmbeddedTile.h"

#include "imaging/ExifThumbnail.h"
#include "imaging/FileBytes.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegProbe.h"
#include "imaging/Orientation.h"
#include "imaging/PictureDecoder.h"
#include "imaging/Reduce.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvix::workflow {

namespace {

void FillRect(imaging::Image &image, int left, int top, int width, int height, uint32_t color) {
  const int x1 = std::min(left + width, image.width());
  const int y1 = std::min(top + height, image.height());
  left = std::max(left, 0);
  top = std::max(top, 0);
  for (int y = top; y < y1; ++y) {
    uint32_t *row = image.row(y);
    for (int x = left; x < x1; ++x)
      row[x] = color;
  }
}

} // namespace

ThumbnailSize FitThumbnail(int width, int height) {
  if (width <= 98 && height <= 98)
    return {width, height};
  const long long e = static_cast<long long>(width) * 98 / height;
  if (e > 98)
    return {98, static_cast<int>(static_cast<long long>(height) * 98 / width)};
  return {static_cast<int>(e), 98};
}

TilePlacement PlaceThumbnail(int width, int height) {
  const ThumbnailSize s = FitThumbnail(width, height);
  return {(kTileSize - s.width) / 2, (kTileSize - s.height) / 2, s.width, s.height};
}

int TileDecodeScale(int width, int height, const TilePlacement &p) {
  int denom = 8;
  while (denom > 1 &&
         (imaging::ScaledSide(width, denom) < p.tw || imaging::ScaledSide(height, denom) < p.th))
    denom /= 2;
  return denom;
}

TileBars ThumbnailBars(const TilePlacement &p) {
  if (p.x0 > p.y0)
    return {{1, 1, p.x0 - 1, 98}, {p.x0 + p.tw, 1, 99 - p.x0 - p.tw, 98}};
  return {{1, 1, 98, p.y0 - 1}, {1, p.y0 + p.th, 98, 99 - p.y0 - p.th}};
}

imaging::Image ComposeTile(const imaging::Image &picture, const TilePlacement &p,
                           uint32_t background) {
  imaging::Image tile(kTileSize, kTileSize, imaging::PixelFormat::Rgb24);
  if (tile.isNull())
    return tile;
  FillRect(tile, 0, 0, kTileSize, kTileSize, background);

  const int w = std::min({picture.width(), p.tw, kTileSize - p.x0});
  const int h = std::min({picture.height(), p.th, kTileSize - p.y0});
  for (int y = 0; y < h; ++y) {
    const uint32_t *src = picture.row(y);
    uint32_t *dst = tile.row(p.y0 + y) + p.x0;
    for (int x = 0; x < w; ++x)
      dst[x] = src[x] | 0xFF000000u;
  }

  const TileBars bars = ThumbnailBars(p);
  for (const TileRect &r : {bars.first, bars.second})
    FillRect(tile, r.left, r.top, r.width, r.height, kTileGrey);

  // Raised look: light left and top edges, dark right and bottom edges (drawn last).
  FillRect(tile, 0, 0, 1, 99, kTileLight);
  FillRect(tile, 1, 0, 98, 1, kTileLight);
  FillRect(tile, 99, 0, 1, 100, kTileDark);
  FillRect(tile, 0, 99, 99, 1, kTileDark);
  return tile;
}

imaging::Image UnreadableTile() {
  // The frame of a tile without a picture, grey inside the edges.
  imaging::Image tile = ComposeTile(imaging::Image(), {1, 1, 0, 0}, kTileGrey);
  if (tile.isNull())
    return tile;
  // A cross 3 pixels thick over the middle 40 x 40.
  for (int d = 0; d < 40; ++d) {
    FillRect(tile, 30 + d - 1, 30 + d, 3, 1, kTileDark);
    FillRect(tile, 69 - d - 1, 30 + d, 3, 1, kTileDark);
  }
  return tile;
}

float SizeInKb(std::uintmax_t bytes) {
  return static_cast<float>(std::ceil(static_cast<double>(bytes) / 1024.0));
}

PreparedFile PrepareFile(const std::filesystem::path &file, const QString &name,
                         const std::atomic<bool> &cancel, const PrepareOptions &options) {
  PreparedFile out;
  out.name = name;
  // stat follows symbolic links; a folder named x.jpg is skipped like any non-JPEG.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return out;
  // A HEIF's thumbnail item is read with its header, from one read of the file's boxes.
  imaging::Image heifThumbnail;
  imaging::ProbeResult probe;
  if (options.embeddedFirst && imaging::SniffFileFormat(file) == imaging::PictureFormat::Heif) {
    imaging::HeifProbeAndThumbnail read =
        imaging::ProbeHeifFileWithThumbnail(file, kMaxEmbeddedSide);
    probe = read.probe;
    heifThumbnail = std::move(read.thumbnail);
  } else {
    probe = imaging::ProbePictureFile(file);
  }
  if (probe.status != imaging::ProbeStatus::Ok ||
      probe.info.colorClass != imaging::JpegColorClass::Rgb24)
    return out;
  // The stored picture; the tile and the information line show it upright.
  const int width = probe.info.width, height = probe.info.height;
  const imaging::Orientation orientation = probe.info.orientation;
  const QSize upright = imaging::UprightSize(width, height, orientation);
  const TilePlacement place = PlaceThumbnail(upright.width(), upright.height());
  // The tile picture is made in the stored orientation and turned last, while it is small.
  TilePlacement stored = place;
  if (imaging::SwapsSides(orientation))
    std::swap(stored.tw, stored.th);

  imaging::Image picture;
  if (options.embeddedFirst && place.tw > 0 && place.th > 0) {
    if (probe.info.format == imaging::PictureFormat::Heif) {
      // The thumbnail item is decoded with its own transformations, as the picture is.
      if (!heifThumbnail.isNull())
        picture =
            EmbeddedTilePicture(std::move(heifThumbnail), width, height, stored.tw, stored.th);
    } else {
      // The camera stores its thumbnail as it stores the picture, so the same tag turns it.
      const std::vector<uint8_t> embedded = imaging::ReadExifThumbnail(file);
      if (!embedded.empty())
        picture = EmbeddedTilePicture(embedded, width, height, stored.tw, stored.th);
    }
    out.fromEmbedded = !picture.isNull();
  }
  if (!out.fromEmbedded) {
    // The decoder refuses such a header too, but only after the file has been read.
    if (static_cast<long long>(width) * height > imaging::kMaxPixels)
      return out;
    imaging::FileBytes bytes;
    if (!bytes.Read(file))
      return out;
    imaging::DecodeOptions decode;
    decode.scaleDenom = TileDecodeScale(width, height, stored);
    decode.wantIccProfile = true;
    decode.cancel = &cancel;
    imaging::DecodeResult decoded = imaging::DecodePicture(bytes.data(), bytes.size(), decode);
    if (decoded.status != imaging::DecodeStatus::Ok || decoded.image.isNull())
      return out;
    if (place.tw > 0 && place.th > 0) {
      picture = decoded.image.width() == stored.tw && decoded.image.height() == stored.th
                    ? std::move(decoded.image)
                    : imaging::ReduceToSize(decoded.image, stored.tw, stored.th);
      if (picture.isNull())
        return out;
      // Converted once it is small: the tile's hundred rows, not the decode's.
      if (const auto display = color::ColorTransform::Between(decoded.iccProfile, options.display))
        for (int y = 0; y < picture.height(); ++y)
          display->Row(picture.row(y), picture.row(y), picture.width());
    }
    out.incomplete = decoded.incomplete;
    out.profile = color::DescribeProfile(decoded.iccProfile);
  }
  if (orientation != imaging::Orientation::Normal && !picture.isNull()) {
    picture = imaging::OrientImage(picture, orientation);
    if (picture.isNull())
      return out;
  }
  out.tile = ComposeTile(picture, place, options.background);
  if (out.tile.isNull())
    return out;

  out.facts = {static_cast<unsigned>(upright.width()), static_cast<unsigned>(upright.height()),
               SizeInKb(static_cast<std::uintmax_t>(st.st_size)), st.st_mtime};
  out.listed = true;
  return out;
}

} // namespace quorvix::workflow
