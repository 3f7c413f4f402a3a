/*
 * Keeps the crop frame, the color state and the pictures of one edit in step. Frame and color
 * changes only update state and tables; the composing methods later place the image and correct it
 * through the tables. levels_ says whether counts of the placed image may be reused, and moving_
 * that placed_ is behind the frame. After a frame or image change Recompose needs place set, or
 * the old placed image is composed again.
 */
#include "editing/EditSession.h"

#include "color/HistogramPanel.h"
#include "framing/PlacedImage.h"
#include "imaging/Enlarge.h"
#include "imaging/Reduce.h"

#include <algorithm>
#include <cmath>

namespace quorvix::editing {

namespace {

// The drawing functions split their rows over every hardware thread.
constexpr int kAllThreads = 0;

int DevicePixels(int logical, double ratio) {
  return static_cast<int>(std::lround(logical * ratio));
}

// The ring around the frame is this many buffer pixels wide: one screen pixel.
int RingScale(double ratio) {
  return std::max(1, static_cast<int>(std::lround(ratio)));
}

} // namespace

EditSession::EditSession()
    : histogram_(color::kHistogramSide, color::kHistogramSide, imaging::PixelFormat::Rgb24) {
  histogram_.view().fill(QColor(192, 192, 192));
}

void EditSession::SetArea(int areaWidth, int areaHeight) {
  area_ = QSize(std::max(0, areaWidth), std::max(0, areaHeight));
  if (!screen_.isEmpty())
    area_ = area_.boundedTo(screen_);
}

void EditSession::Resize(int areaWidth, int areaHeight, double devicePixelRatio) {
  SetArea(areaWidth, areaHeight);
  // A ratio below 1, or NaN, fails this comparison and becomes 1.
  ratio_ = devicePixelRatio >= 1.0 ? devicePixelRatio : 1.0;
  const int w = DevicePixels(area_.width(), ratio_), h = DevicePixels(area_.height(), ratio_);
  placed_ = imaging::Image(w, h, imaging::PixelFormat::Rgb24);
  composed_ = imaging::Image(w, h, imaging::PixelFormat::Rgb24);
  placedSmall_ = imaging::Image();
  composedSmall_ = imaging::Image();
  // Nothing is drawn into the new buffers yet, and moving_ no longer forces a placing, so the next
  // Recompose must be given place.
  moving_ = false;
  previewHalf_ = imaging::Image();
  const int panel = color::HistogramPanelPixels(ratio_);
  if (histogram_.width() != panel) {
    histogram_ = imaging::Image(panel, panel, imaging::PixelFormat::Rgb24);
    histogram_.view().fill(QColor(192, 192, 192));
  }
  levels_.valid = false;
  if (hasImage())
    frame_.Relayout(area_.width(), area_.height(), sourceWidth_, sourceHeight_);
}

bool EditSession::ChooseSize(int entry, const std::optional<framing::SizePresetValue> &size) {
  selections_.sizeEntry = entry;
  selections_.size = size;
  return ResetFrame(true);
}

// Only the preview's address is kept, so the preview must stay alive until the next NewImage or
// Release. The source sizes are set before Resize, whose layout reads them.
bool EditSession::NewImage(const imaging::Image &preview, int sourceWidth, int sourceHeight) {
  preview_ = &preview;
  previewHalf_ = imaging::Image();
  sourceWidth_ = static_cast<uint32_t>(sourceWidth);
  sourceHeight_ = static_cast<uint32_t>(sourceHeight);
  if (placed_.isNull() || composed_.isNull())
    Resize(area_.width(), area_.height(), ratio_);
  return StartOver();
}

bool EditSession::StartOver() {
  if (!ResetFrame(selections_.holdQuarterTurn))
    return false;
  bool changed = false;
  ApplyColorPolicy(selections_.colorPolicy, &changed);
  return changed;
}

// The layout, selections and colors stay, so a held quarter turn can carry over to the next image.
void EditSession::Release() {
  preview_ = nullptr;
  sourceWidth_ = sourceHeight_ = 0;
  placed_ = imaging::Image();
  composed_ = imaging::Image();
  placedSmall_ = imaging::Image();
  composedSmall_ = imaging::Image();
  moving_ = false;
  previewHalf_ = imaging::Image();
  levels_.valid = false;
}

bool EditSession::ResetFrame(bool keepQuarterTurn) {
  if (!hasImage())
    return false;
  frame_.layout =
      framing::CropLayout{.rot = keepQuarterTurn ? frame_.layout.rot : framing::QuarterTurn::None};
  frame_.ComputeAspect(selections_.size, sourceWidth_, sourceHeight_);
  frame_.FitFrame(area_.width(), area_.height(), sourceWidth_, sourceHeight_);
  return true;
}

// Pan, zoom and angle return to their defaults, but unlike in ResetFrame the aspect is not worked
// out again.
bool EditSession::SetQuarterTurn(framing::QuarterTurn rot) {
  if (!hasImage())
    return false;
  frame_.layout = framing::CropLayout{.rot = rot};
  frame_.FitFrame(area_.width(), area_.height(), sourceWidth_, sourceHeight_);
  return true;
}

// Pan becomes a fraction of the shown image, so it survives another window size: 50 on a width of
// 400 is kept as 0.125 and returns as 100 on 800.
framing::CropLayout EditSession::PortableLayout() const {
  framing::CropLayout kept = frame_.layout;
  const framing::Rect &shown = frame_.imageRect;
  kept.panX = shown.w > 0 ? kept.panX / static_cast<float>(shown.w) : 0.0f;
  kept.panY = shown.h > 0 ? kept.panY / static_cast<float>(shown.h) : 0.0f;
  return kept;
}

bool EditSession::RestorePortableLayout(const framing::CropLayout &kept) {
  // The zoom test is negated so that a NaN zoom is refused too.
  if (!hasImage() || !(kept.zoom > 0.0f) || kept.zoom > framing::kMaxZoom ||
      !std::isfinite(kept.angle) || std::abs(kept.angle) > 360.0f)
    return false;
  // The work is done on a copy, so a refused layout leaves frame_ as it was. Fitting without pan
  // first gives the image rectangle that the kept fractions are multiplied by.
  framing::CropFrame candidate = frame_;
  candidate.layout = framing::CropLayout{.rot = kept.rot};
  candidate.FitFrame(area_.width(), area_.height(), sourceWidth_, sourceHeight_);
  framing::CropLayout placed = kept;
  placed.panX = kept.panX * static_cast<float>(candidate.imageRect.w);
  placed.panY = kept.panY * static_cast<float>(candidate.imageRect.h);
  if (!std::isfinite(placed.panX) || !std::isfinite(placed.panY) || !candidate.FrameFits(placed))
    return false;
  candidate.layout = placed;
  frame_ = candidate;
  return true;
}

bool EditSession::ApplyFrameKey(framing::FrameKey key) {
  return hasImage() && framing::ApplyFrameKey(key, frame_);
}

framing::DragResult EditSession::ApplyPointer(framing::PointerState &state,
                                              const framing::PointerInput &in, const QRect &area) {
  return framing::NormalPointer(state, in, area, frame_);
}

// Hold brings back the working colors and so needs new tables; Store only fills the stored set,
// which leaves the tables alone until a policy is applied.
void EditSession::RestoreColors(color::ColorPolicy policy, const color::ColorSettings &current,
                                const color::ColorSettings &stored) {
  switch (policy) {
  case color::ColorPolicy::Reset:
    break;
  case color::ColorPolicy::Hold:
    color_.current = current;
    color::ComputeToneTables(color_.current, tables_);
    break;
  case color::ColorPolicy::Store:
    color_.stored = stored;
    break;
  }
}

void EditSession::SetColors(const color::ColorSettings &positions) {
  color::OnColorScroll(color_, positions);
  color::ComputeToneTables(color_.current, tables_);
}

bool EditSession::ApplyColorStep(color::ColorControl control, int direction) {
  const std::optional<int32_t> next =
      color::StepColorPosition(color::Field(color_.current, control), direction);
  if (!next)
    return false;
  color::ColorSettings positions = color_.current;
  color::Field(positions, control) = *next;
  SetColors(positions);
  return true;
}

bool EditSession::ToggleCorrection() {
  if (!color::ToggleCorrection(color_))
    return false;
  color::ComputeToneTables(color_.current, tables_);
  return true;
}

color::ColorPolicy EditSession::StoreColors() {
  selections_.colorPolicy = color::StoreColorSettings(color_, color_.current);
  return selections_.colorPolicy;
}

void EditSession::ApplyColorPolicy(color::ColorPolicy policy, bool *changed) {
  *changed = color::ApplyColorPolicy(color_, policy);
  if (*changed)
    color::ComputeToneTables(color_.current, tables_);
}

// Both edges are rounded and the size is their difference. At ratio 1.5, x 1 and w 1 give edges 2
// and 3, so width 1; rounding w alone would give 2.
QRect EditSession::frameRect() const {
  const framing::Rect &f = frame_.frameRect;
  const int left = DevicePixels(f.x, ratio_), top = DevicePixels(f.y, ratio_);
  return QRect(left, top, DevicePixels(f.x + f.w, ratio_) - left,
               DevicePixels(f.y + f.h, ratio_) - top);
}

QImage EditSession::composedView() {
  QImage view = composed_.view();
  view.setDevicePixelRatio(ratio_);
  return view;
}

bool EditSession::Recompose(bool place, bool histogram) {
  if (!hasImage() || preview_->isNull() || placed_.isNull() || composed_.isNull())
    return false;
  place = place || moving_; // after a drag step the device-pixel placed image is out of date
  if (place)
    DrawPlaced();
  // A color step leaves the placed image as it was: its level counts are folded through the
  // new tables instead of counted again.
  const QRect frame = frameRect();
  // Counts are reused only while levels_ is valid and matches this frame and size; otherwise
  // ComposePreview counts again and refills it. Without histogram, levels_ is left untouched.
  color::ComposePreview(placed_, composed_, frame, tables_, histogram ? &histograms_ : nullptr,
                        kAllThreads, &levels_, !place, RingScale(ratio_), display_.get());
  if (histogram)
    color::DrawHistogramPanel(histogram_, histograms_, tables_, frame.width(), frame.height());
  return true;
}

void EditSession::DrawPlaced() {
  if (!hasImage())
    return;
  framing::DrawPlacedImage(placed_, *preview_, frame_, kAllThreads, ratio_);
  // Panning can move the picture under an unchanged frame, so matching frame and size would not
  // reveal that the old counts are stale.
  levels_.valid = false;
  moving_ = false;
  previewHalf_ = imaging::Image();
}

// Picks the halved preview while it still has at least one pixel per shown pixel. A 1600 x 1200
// preview shown at 800 x 600 has exactly 4 times the pixels, so the half serves; at zoom 1.1 the
// full one does. The half is made once and kept through the drag.
const imaging::Image &EditSession::MovingLevel() {
  const framing::Rect &r = frame_.imageRect;
  const double shown = double(r.w) * r.h * frame_.layout.zoom * frame_.layout.zoom;
  if (double(preview_->width()) * preview_->height() < 4.0 * shown)
    return *preview_;
  if (previewHalf_.isNull())
    previewHalf_ = imaging::BoxReduce(*preview_, 2, kAllThreads, imaging::EdgeBlocks::Kept);
  return previewHalf_.isNull() ? *preview_ : previewHalf_;
}

// Above ratio 1 a drag step is composed at screen pixels and enlarged, a quarter of the pixels at
// ratio 2. Nothing is counted there, so the histogram panel keeps its last drawing.
bool EditSession::RecomposeMoving(bool histogram) {
  if (ratio_ <= 1.0)
    return Recompose(true, histogram);
  if (!hasImage() || preview_->isNull() || placed_.isNull() || composed_.isNull())
    return false;
  const int w = area_.width(), h = area_.height();
  if (placedSmall_.width() != w || placedSmall_.height() != h) {
    placedSmall_ = imaging::Image(w, h, imaging::PixelFormat::Rgb24);
    composedSmall_ = imaging::Image(w, h, imaging::PixelFormat::Rgb24);
  }
  // The frame at screen pixels, a one-pixel ring: repeated onto the device pixels it lands
  // where the device-pixel frame and its ring are.
  const framing::Rect &f = frame_.frameRect;
  framing::DrawPlacedImage(placedSmall_, MovingLevel(), frame_, kAllThreads, 1.0);
  color::ComposePreview(placedSmall_, composedSmall_, QRect(f.x, f.y, f.w, f.h), tables_, nullptr,
                        kAllThreads, nullptr, false, 1, display_.get());
  imaging::EnlargeNearest(composedSmall_, composed_, kAllThreads);
  levels_.valid = false;
  // placed_ was not redrawn, so the next full drawing has to place the image first, whatever its
  // caller asks.
  moving_ = true;
  return true;
}

// Passing no counts keeps levels_ usable for a later color step, unless an earlier drag step calls
// for a new placing.
void EditSession::ComposeWithoutCounts() {
  if (moving_)
    DrawPlaced();
  color::ComposePreview(placed_, composed_, frameRect(), tables_, nullptr, kAllThreads, nullptr,
                        false, RingScale(ratio_), display_.get());
}

} // namespace quorvix::editing
