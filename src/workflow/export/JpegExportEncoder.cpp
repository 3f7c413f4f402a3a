/*
 * Produces the complete JPEG bytes for an export, including its metadata and a fresh thumbnail.
 * Encode first settles the metadata, because the markers have to be ready before the strips are
 * coded, and then lets the strip encoder pull rows from the shared ExportPicture. The thumbnail is
 * drawn from that same picture and placement, so it shows the same framing as the file.
 */
#include "workflow/export/JpegExportEncoder.h"

#include "imaging/Drawing.h"
#include "imaging/Metadata.h"
#include "imaging/Reduce.h"
#include "workflow/export/ExportJob.h"
#include "workflow/export/ExportMetadata.h"
#include "workflow/export/ExportStrips.h"
#include "workflow/export/ExportWorker.h"

#include <algorithm>

namespace quorvix::workflow {

namespace {

using imaging::Image;
using imaging::PixelFormat;

constexpr int kQuality = 100;
constexpr int kThumbnailQuality = 90;

// Largest power of two f with side / f >= target (at least 1).
int ReductionFor(int side, int target) {
  // With side 6000 and target 320, f doubles up to 16 because 6000 / 16 = 375, and stops there
  // because 6000 / 32 = 187. The target must be above 0, or the loop condition would never turn
  // false.
  int f = 1;
  while (side / (f * 2) >= target)
    f *= 2;
  return f;
}

// The embedded thumbnail, drawn from the same placement at a small size (the picture the
// file shows, not the source's old thumbnail), then area-reduced and mapped by the tables
// (and converted as the picture is).
std::vector<uint8_t> MakeThumbnail(const ExportJob &job, const ExportPicture &picture,
                                   int threads) {
  const ExportPlacement &p = picture.placement();
  const ThumbnailExtent extent = ExportThumbnailExtent(p.canvasWidth, p.canvasHeight);
  // An empty result means no thumbnail; the failures below return the same, and Encode goes on
  // without one.
  if (extent.width <= 0)
    return {};
  // The intermediate picture keeps its longer side at about twice the thumbnail's or more where
  // the canvas allows, which leaves the final reduction several pixels to average. Its size is
  // rounded up: 6001 columns at g = 16 give 376, so the last column is not lost.
  const int g = ReductionFor(std::max(p.canvasWidth, p.canvasHeight), 2 * kExportThumbnailSide);
  Image small((p.canvasWidth + g - 1) / g, (p.canvasHeight + g - 1) / g, PixelFormat::Rgb24);
  if (small.isNull())
    return {};
  const imaging::Affine world = p.view * imaging::Affine::Scaling(1.0 / g, 1.0 / g);
  // The drawn source may already be reduced, so it has to be paired with its own corners rather
  // than with the placement's.
  const auto &s = picture.drawnSourceCorners();
  imaging::DrawParallelogram(small, picture.drawnSource(), world, s[0], s[1], s[2],
                             imaging::Interpolation::HighQuality, threads);
  const auto &c = picture.drawnLayerCorners();
  if (const Image *layer = picture.drawnLayer())
    imaging::DrawParallelogram(small, *layer, world, c[0], c[1], c[2],
                               imaging::Interpolation::HighQuality, threads);
  Image thumb = imaging::ReduceToSize(small, extent.width, extent.height);
  if (thumb.isNull())
    return {};
  const color::ColorTransform *toSrgb = job.toSrgb.get();
  for (int y = 0; y < thumb.height(); ++y) {
    // The tables come before the conversion, in the same order as for the picture's rows; swapping
    // them would give the thumbnail different colours.
    picture.tones().Row(thumb.row(y), thumb.row(y), thumb.width());
    if (toSrgb)
      toSrgb->Row(thumb.row(y), thumb.row(y), thumb.width());
  }
  std::vector<uint8_t> jpeg;
  imaging::EncodeSettings settings;
  settings.quality = kThumbnailQuality;
  if (!imaging::EncodeJpeg(thumb, jpeg, settings).ok())
    return {};
  return jpeg;
}

} // namespace

imaging::EncodeResult JpegExportEncoder::Encode(const EncodeRequest &request,
                                                std::vector<uint8_t> &out) const {
  const ExportJob &job = request.job;
  const ExportPicture &picture = request.picture;
  const ExportPlacement &p = picture.placement();
  // This is a copy, because the job's metadata is shared and constant while the tags and profile
  // below are changed.
  imaging::Metadata metadata =
      job.metadata ? *job.metadata : imaging::ReadMetadataFile(job.sourcePath);
  ExportTags tags;
  tags.fileWidth = p.canvasWidth;
  tags.fileHeight = p.canvasHeight;
  tags.dpi = job.dpi;
  tags.thumbnailJpeg = MakeThumbnail(job, picture, request.threads);
  TagForExport(metadata, tags);
  if (job.toSrgb) {
    // The pixels are sRGB now, and the profile says so.
    const QByteArray srgb = QColorSpace(QColorSpace::SRgb).iccProfile();
    metadata.setIccProfile(std::vector<uint8_t>(srgb.begin(), srgb.end()));
  }
  // Built only after the tags and the profile are final. The settings point into this object, so
  // it must live until the strips are encoded.
  const imaging::MetadataMarkers markers = imaging::BuildMarkers(metadata);

  StripSource strips;
  strips.width = p.canvasWidth;
  strips.height = p.canvasHeight;
  strips.dpi = job.dpi;
  // Called for several strips at once; each call gets its own scratch, and the picture is only
  // read.
  strips.strip = [&picture](int first, int count, StripScratch &scratch) {
    return picture.Rows(first, count, scratch, true);
  };
  imaging::EncodeSettings settings;
  settings.quality = kQuality;
  settings.markers = &markers.markers;
  return EncodeJpegStrips(strips, settings, request.threads, out, request.stripRows);
}

} // namespace quorvix::workflow
