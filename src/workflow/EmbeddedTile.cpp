#include "workflow/EmbeddedTile.h"

#include "imaging/DecodeMemory.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegProbe.h"
#include "imaging/Reduce.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvix::workflow {

namespace {

// A band row or column: dark on average. The row next to the picture may carry some of the
// picture's ringing from the shared 8 x 8 block and still count as band.
constexpr int kBlackMean = 24;
// Rounding by the camera and the thumbnail's own size: one pixel each way, plus the ringing row.
constexpr double kSlack = 1.5;

int MaxChannel(uint32_t p) {
  return std::max({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)});
}

long RowSum(const imaging::Image &image, int y) {
  const uint32_t *row = image.row(y);
  long sum = 0;
  for (int x = 0; x < image.width(); ++x)
    sum += MaxChannel(row[x]);
  return sum;
}

long ColumnSum(const imaging::Image &image, int x) {
  long sum = 0;
  for (int y = 0; y < image.height(); ++y)
    sum += MaxChannel(image.row(y)[x]);
  return sum;
}

// The leading and trailing band lines of `n` lines of `length` pixels each (sum(i): the line's
// sum of channel maxima); at most n - 1 in all. The line where band and picture share a JPEG
// block is a blend of both: when the picture part comes out longer than `fit` (its length
// from the proportions, rounded), the darker of the lines next to a band goes to the band,
// one line a side at most.
template <class Sum> std::pair<int, int> Bands(int n, int length, double fit, Sum sum) {
  const long black = long(kBlackMean) * length;
  int lead = 0;
  while (lead < n - 1 && sum(lead) <= black)
    ++lead;
  int trail = 0;
  while (lead + trail < n - 1 && sum(n - 1 - trail) <= black)
    ++trail;
  const int target = std::max(1, int(std::lround(fit)));
  bool leadBlend = lead > 0, trailBlend = trail > 0;
  while (n - lead - trail > target && (leadBlend || trailBlend) && lead + trail < n - 2) {
    const bool takeLead = leadBlend && (!trailBlend || sum(lead) <= sum(n - 1 - trail));
    if (takeLead) {
      ++lead;
      leadBlend = false;
    } else {
      ++trail;
      trailBlend = false;
    }
  }
  return {lead, trail};
}

// The largest thumbnail taken: kMaxEmbeddedSide a side, three components.
imaging::JpegInfo LargestEmbedded() {
  imaging::JpegInfo info;
  info.width = info.height = kMaxEmbeddedSide;
  info.components = 3;
  info.precision = 8;
  info.colorClass = imaging::JpegColorClass::Rgb24;
  info.progressive = true;
  return info;
}

// What libjpeg may take for the decode of a thumbnail that passed the size check.
uint64_t EmbeddedDecoderBytes() {
  const imaging::JpegInfo info = LargestEmbedded();
  return imaging::DecoderWorkingBytes(info, imaging::FullResolutionCoefficientBytes(info));
}

imaging::Image Crop(const imaging::Image &source, const ContentRect &r) {
  imaging::Image out(r.width, r.height, source.format());
  if (out.isNull())
    return out;
  for (int y = 0; y < r.height; ++y)
    std::memcpy(out.row(y), source.row(r.top + y) + r.left, std::size_t(r.width) * 4);
  return out;
}

} // namespace

uint64_t EmbeddedTileBytes() {
  // An APP1 segment holds at most 65533 bytes; the thumbnail is read out of it.
  constexpr uint64_t kExifBlock = 65533;
  const imaging::JpegInfo info = LargestEmbedded();
  return imaging::EstimateDecodeBytes(info, kExifBlock, 1,
                                      imaging::FullResolutionCoefficientBytes(info));
}

std::optional<ContentRect> EmbeddedContent(const imaging::Image &thumbnail, int pictureWidth,
                                           int pictureHeight) {
  const int tw = thumbnail.width(), th = thumbnail.height();
  if (thumbnail.isNull() || tw < 2 || th < 2 || pictureWidth <= 0 || pictureHeight <= 0)
    return std::nullopt;
  const double aspect = double(pictureWidth) / pictureHeight;
  // The picture fitted into the thumbnail: across its whole width (bands above and below) or
  // its whole height (bands left and right).
  const double fitHeight = tw / aspect, fitWidth = th * aspect;
  const auto [top, bottom] =
      Bands(th, tw, std::min<double>(th, fitHeight), [&](int y) { return RowSum(thumbnail, y); });
  const auto [left, right] =
      Bands(tw, th, std::min<double>(tw, fitWidth), [&](int x) { return ColumnSum(thumbnail, x); });
  const int height = th - top - bottom, width = tw - left - right;
  // A thumbnail of the picture's own proportions has no bands to remove; a dark edge of the
  // picture itself is left to the decode rather than guessed at.
  if (std::abs(fitHeight - th) <= kSlack || std::abs(fitWidth - tw) <= kSlack) {
    if (top + bottom > 1 || left + right > 1)
      return std::nullopt;
    return ContentRect{0, 0, tw, th};
  }
  if (fitHeight < th) {
    if (left + right > 1 || std::abs(height - fitHeight) > kSlack)
      return std::nullopt;
    return ContentRect{0, top, tw, height};
  }
  if (top + bottom > 1 || std::abs(width - fitWidth) > kSlack)
    return std::nullopt;
  return ContentRect{left, 0, width, th};
}

imaging::Image EmbeddedTilePicture(std::span<const uint8_t> jpeg, int pictureWidth,
                                   int pictureHeight, int width, int height) {
  if (width <= 0 || height <= 0)
    return {};
  const imaging::ProbeResult probe = imaging::ProbeJpeg(jpeg.data(), jpeg.size());
  if (probe.status != imaging::ProbeStatus::Ok ||
      probe.info.colorClass != imaging::JpegColorClass::Rgb24 ||
      probe.info.width > kMaxEmbeddedSide || probe.info.height > kMaxEmbeddedSide)
    return {};
  // The smallest DCT-scaled decode whose picture part still covers the tile picture (a large
  // thumbnail need not be decoded whole).
  const double aspect = double(pictureWidth) / pictureHeight;
  const int contentW = int(std::min<double>(probe.info.width, probe.info.height * aspect));
  const int contentH = int(std::min<double>(probe.info.height, probe.info.width / aspect));
  int denom = 8;
  while (denom > 1 && (imaging::ScaledSide(contentW, denom) < width ||
                       imaging::ScaledSide(contentH, denom) < height))
    denom /= 2;
  imaging::DecodeOptions options;
  options.scaleDenom = denom;
  // Whatever libjpeg reads in the header, it takes no more than a thumbnail that passed.
  options.maxMemory = EmbeddedDecoderBytes();
  imaging::DecodeResult decoded = imaging::DecodeJpeg(jpeg.data(), jpeg.size(), options);
  if (decoded.status != imaging::DecodeStatus::Ok || decoded.incomplete)
    return {};
  return EmbeddedTilePicture(std::move(decoded.image), pictureWidth, pictureHeight, width, height);
}

imaging::Image EmbeddedTilePicture(imaging::Image thumbnail, int pictureWidth, int pictureHeight,
                                   int width, int height) {
  if (width <= 0 || height <= 0 || thumbnail.width() > kMaxEmbeddedSide ||
      thumbnail.height() > kMaxEmbeddedSide)
    return {};
  const std::optional<ContentRect> content =
      EmbeddedContent(thumbnail, pictureWidth, pictureHeight);
  // A thumbnail smaller than the tile picture would show blurred: left to the decode.
  if (!content || content->width < width || content->height < height)
    return {};
  imaging::Image cropped = *content == ContentRect{0, 0, thumbnail.width(), thumbnail.height()}
                               ? std::move(thumbnail)
                               : Crop(thumbnail, *content);
  if (cropped.isNull())
    return {};
  if (cropped.width() == width && cropped.height() == height)
    return cropped;
  return imaging::ReduceToSize(cropped, width, height);
}

} // namespace quorvix::workflow
