/*
 * Turns a picture file into a slot holding an upright preview and, after a full load, the source
 * pixels too. Both loaders count as foreground work while they run, empty the slot first, ask the
 * SlotDecoder for pixels in stored orientation, size the preview from the upright dimensions with
 * PreviewScale, and turn it last. The slot's fields are written only after the last step that can
 * fail, so a false return leaves it empty. The quick load gives an early preview without a source;
 * a later full load into the same slot replaces it.
 */
#include "workflow/ImageSlot.h"
#include "workflow/ForegroundWork.h"

#include "imaging/Drawing.h"
#include "imaging/MpfPreview.h"
#include "imaging/PictureDecoder.h"
#include "imaging/Reduce.h"

#include <algorithm>

namespace quorvix::workflow {

// Doubles the factor until one more halving would fit the rows. For 6000 x 4000 on a 1080-row
// screen, rows is 820: 2000 is too many, so the factor becomes 2; 4000 / 4 = 1000 is still too
// many, so it becomes 4; 4000 / 8 = 500 fits and the loop stops, giving 1500 x 1000. With rows at
// 0 the loop still ends, once the division reaches 0.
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
  // Written only on success, so after a failure the caller's own initial value stands.
  if (orientation)
    *orientation = decoded.info.orientation;
  return std::move(decoded.image);
}

imaging::Image JpegSlotDecoder::ReducePreview(const imaging::Image &source, int factor) {
  return imaging::BoxReduce(source, factor, 0);
}

QuickPicture JpegSlotDecoder::DecodeQuick(const std::filesystem::path &file, int screenHeight) {
  const imaging::ProbeResult probe = imaging::ProbeJpegFile(file);
  const imaging::JpegInfo &info = probe.info;
  if (probe.status != imaging::ProbeStatus::Ok || info.format != imaging::PictureFormat::Jpeg ||
      info.colorClass != imaging::JpegColorClass::Rgb24)
    return {};
  // The preview's rows are measured on the picture as it will be seen, so a quarter turn has to be
  // applied before the factor is chosen.
  const QSize upright = imaging::UprightSize(info.width, info.height, info.orientation);
  const PreviewSize size = PreviewScale(upright.width(), upright.height(), screenHeight);
  if (size.factor == 1)
    return {}; // the full picture is the preview
  QuickPicture quick{{}, info.width, info.height, info.orientation, false, info.dpiX, info.dpiY};
  if (std::optional<imaging::MpfPreview> preview =
          imaging::ReadMpfPreview(file, info, size.height)) {
    // An embedded preview that fails to decode is no failure of the whole: control falls through
    // to the scaled decode below.
    imaging::DecodeResult decoded = imaging::DecodeJpeg(preview->jpeg.data(), preview->jpeg.size());
    if (decoded.status == imaging::DecodeStatus::Ok && !decoded.image.isNull()) {
      quick.image = std::move(decoded.image);
      quick.embedded = true;
      return quick;
    }
  }
  // The coarsest DCT scale whose rows still cover the preview's.
  const int storedRows = imaging::SwapsSides(info.orientation) ? info.width : info.height;
  // Tries 1/8, then 1/4, then 1/2. With 4000 rows and a preview of 1000, 1/8 gives 500, which is
  // too few, and 1/4 gives 1000, which is enough. The side compared is the one that becomes the
  // upright height, hence the width for a quarter-turned picture.
  int denom = 8;
  while (denom > 1 && imaging::ScaledSide(storedRows, denom) < size.height)
    denom /= 2;
  // Only full scale would cover the rows, and that is no quicker than the full decode.
  if (denom == 1)
    return {};
  imaging::DecodeOptions options;
  options.scaleDenom = denom;
  imaging::DecodeResult decoded = imaging::DecodeJpegFile(file, options);
  if (decoded.status != imaging::DecodeStatus::Ok || decoded.image.isNull())
    return {};
  quick.image = std::move(decoded.image);
  return quick;
}

bool LoadQuickIntoSlot(ImageSlot &slot, int index, const std::filesystem::path &file,
                       SlotDecoder &decoder, int screenHeight) {
  const ForegroundWork::Scope shown(ForegroundWork::Decodes());
  ReleaseSlot(slot);
  QuickPicture quick = decoder.DecodeQuick(file, screenHeight);
  if (quick.image.isNull() || quick.width < 1 || quick.height < 1)
    return false;
  const QSize upright = imaging::UprightSize(quick.width, quick.height, quick.orientation);
  const PreviewSize size = PreviewScale(upright.width(), upright.height(), screenHeight);
  // UprightSize is used backwards here: swapping the sides twice restores them, so an upright 1500
  // x 1000 with a quarter turn becomes 1000 x 1500 as stored.
  const QSize stored = imaging::UprightSize(size.width, size.height, quick.orientation);
  imaging::Image preview;
  if (quick.image.width() == stored.width() && quick.image.height() == stored.height()) {
    preview = std::move(quick.image);
  } else {
    // Shown only until the full picture is in, and wanted at once: bilinear on all cores
    // rather than the area reduction the strip's tiles get.
    preview = imaging::Image(stored.width(), stored.height(), imaging::PixelFormat::Rgb24);
    if (!preview.isNull())
      imaging::DrawParallelogram(preview, quick.image, imaging::Affine::Identity(), QPointF(0, 0),
                                 QPointF(stored.width(), 0), QPointF(0, stored.height()),
                                 imaging::Interpolation::Bilinear, 0);
  }
  if (!preview.isNull() && quick.orientation != imaging::Orientation::Normal)
    preview = imaging::OrientImage(preview, quick.orientation);
  if (preview.isNull())
    return false;
  // The index goes in only now, past the last failing return, since a non-negative index is what
  // makes the slot count as filled.
  slot.index = index;
  slot.orientation = quick.orientation;
  slot.sourceWidth = upright.width();
  slot.sourceHeight = upright.height();
  const bool swapped = imaging::SwapsSides(quick.orientation);
  const float dpiX = swapped ? quick.dpiY : quick.dpiX, dpiY = swapped ? quick.dpiX : quick.dpiY;
  // A header without a resolution gives 0; the slot then keeps the 96 that ReleaseSlot set.
  if (dpiX > 0 && dpiY > 0) {
    slot.sourceDpiX = dpiX;
    slot.sourceDpiY = dpiY;
  }
  slot.previewFactor = size.factor;
  slot.preview = std::move(preview);
  return true;
}

bool LoadIntoSlot(ImageSlot &slot, int index, const std::filesystem::path &file,
                  SlotDecoder &decoder, int screenHeight, const std::atomic<bool> *cancel) {
  const ForegroundWork::Scope shown(ForegroundWork::Decodes()); // background pools step aside
  ReleaseSlot(slot);
  auto metadata = std::make_shared<imaging::Metadata>();
  imaging::Orientation orientation = imaging::Orientation::Normal;
  // The orientation stays Normal and the metadata empty when a decoder relies on the base class's
  // default version of this call.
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
    // A picture 3 wide with factor 4 has no whole block across, while PreviewScale promises one
    // pixel; reducing to the exact size keeps the preview in step with the recorded sizes.
    if (preview.isNull() || preview.width() != stored.width() ||
        preview.height() != stored.height()) // a side below the factor
      preview = imaging::ReduceToSize(source, stored.width(), stored.height());
    if (orientation != imaging::Orientation::Normal)
      preview = imaging::OrientImage(preview, orientation);
  } else {
    // The source is moved into the slot below, so an unreduced, unturned preview needs an image of
    // its own.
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
  // Read before the source is moved away. A quarter turn exchanges the two resolutions just as it
  // exchanges the sides.
  slot.sourceDpiX = swapped ? source.dpiY() : source.dpiX();
  slot.sourceDpiY = swapped ? source.dpiX() : source.dpiY();
  slot.previewFactor = size.factor;
  slot.preview = std::move(preview);
  slot.source = std::make_shared<const imaging::Image>(std::move(source));
  slot.metadata = std::move(metadata);
  return true;
}

// Puts back the defaults of a fresh slot. Both loaders build on this: they set only what they know
// and leave the rest, such as the quick load's null source, as it is here.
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
