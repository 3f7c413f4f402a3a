#include "workflow/ImageSlot.h"
#include "workflow/ForegroundWork.h"

#include "imaging/PictureDecoder.h"
#include "imaging/Reduce.h"

#include <algorithm>

namespace quorvix::workflow {

PreviewSize PreviewScale(int width, int height, int screenHeight) {
  // Below 260 rows of screen there is no room at all; treat it as none instead of looping.
  const int rows = std::max(screenHeight - 260, 0);
  int factor = 1;
  if (height / 2 > rows) {
    factor = 2;
    while (height / (2 * factor) > rows)
      factor *= 2;
  }
  // A strip narrower than the factor still gets a preview one pixel wide (or high).
  return {factor, std::max(width / factor, 1), std::max(height / factor, 1)};
}

imaging::Image JpegSlotDecoder::DecodeFull(const std::filesystem::path &file,
                                           const std::atomic<bool> *cancel) {
  return DecodeFullWithMetadata(file, cancel, nullptr, nullptr);
}

imaging::Image JpegSlotDecoder::DecodeFullWithMetadata(const std::filesystem::path &file,
                                                       const std::atomic<bool> *cancel,
                                                       imaging::Metadata *metadata,
                                                       imaging::Orientation *orientation) {
  imaging::DecodeOptions options;
  options.metadata = metadata;
  options.cancel = cancel; // full size, pixels as stored: no color profile applied
  imaging::DecodeResult decoded = imaging::DecodePictureFile(file, options);
  if (decoded.status != imaging::DecodeStatus::Ok)
    return {};
  if (orientation)
    *orientation = decoded.info.orientation;
  return std::move(decoded.image);
}

imaging::Image JpegSlotDecoder::ReducePreview(const imaging::Image &source, int factor) {
  return imaging::BoxReduce(source, factor, 0);
}

bool LoadIntoSlot(ImageSlot &slot, int index, const std::filesystem::path &file,
                  SlotDecoder &decoder, int screenHeight, const std::atomic<bool> *cancel) {
  const ForegroundWork::Scope shown(ForegroundWork::Decodes()); // background pools step aside
  ReleaseSlot(slot);
  auto metadata = std::make_shared<imaging::Metadata>();
  imaging::Orientation orientation = imaging::Orientation::Normal;
  imaging::Image source =
      decoder.DecodeFullWithMetadata(file, cancel, metadata.get(), &orientation);
  if (source.isNull() || source.width() < 1 || source.height() < 1)
    return false;
  const QSize upright = imaging::UprightSize(source.width(), source.height(), orientation);
  const PreviewSize size = PreviewScale(upright.width(), upright.height(), screenHeight);
  // Reduced as stored, then turned: the turn then costs a copy of the small preview only.
  const QSize stored = imaging::UprightSize(size.width, size.height, orientation);
  imaging::Image preview;
  if (size.factor > 1) {
    preview = decoder.ReducePreview(source, size.factor);
    if (preview.isNull() || preview.width() != stored.width() ||
        preview.height() != stored.height()) // a side below the factor
      preview = imaging::ReduceToSize(source, stored.width(), stored.height());
    if (orientation != imaging::Orientation::Normal)
      preview = imaging::OrientImage(preview, orientation);
  } else {
    preview = orientation == imaging::Orientation::Normal
                  ? source.clone()
                  : imaging::OrientImage(source, orientation);
  }
  if (preview.isNull())
    return false;
  slot.index = index;
  slot.orientation = orientation;
  slot.sourceWidth = upright.width();
  slot.sourceHeight = upright.height();
  const bool swapped = imaging::SwapsSides(orientation);
  slot.sourceDpiX = swapped ? source.dpiY() : source.dpiX();
  slot.sourceDpiY = swapped ? source.dpiX() : source.dpiY();
  slot.previewFactor = size.factor;
  slot.preview = std::move(preview);
  slot.source = std::make_shared<const imaging::Image>(std::move(source));
  slot.metadata = std::move(metadata);
  return true;
}

void ReleaseSlot(ImageSlot &slot) {
  slot.index = -1;
  slot.source.reset();
  slot.orientation = imaging::Orientation::Normal;
  slot.metadata.reset();
  slot.preview = imaging::Image();
  slot.previewFactor = 1;
  slot.sourceWidth = 0;
  slot.sourceHeight = 0;
  slot.sourceDpiX = slot.sourceDpiY = 96.0f;
}

} // namespace quorvix::workflow
