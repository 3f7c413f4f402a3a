#include "workflow/export/ExportGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvix::workflow {

namespace {

// Inches per centimetre and centimetres per inch, as single-precision constants.
constexpr float kInchPerCm = 0.39370078f;
constexpr float kCmPerInch = 2.54f;

// Truncation toward zero that cannot overflow: values past the int range saturate (they are
// refused by the pixel limit anyway), NaN gives 0.
int32_t Trunc(double v) {
  if (std::isnan(v))
    return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool UsableSide(float v) {
  return std::isfinite(v) && v > 0.0f;
}

} // namespace

ExportGeometry ComputeExportGeometry(const ExportRequest &request) {
  const ExportFraming &f = request.framing;
  const double sourceWidth = request.sourceWidth;
  const double sourceHeight = request.sourceHeight;
  const double aspect = f.aspect;
  const double zoom = f.layout.zoom;

  ExportGeometry g;
  g.layout = f.layout;

  // The frame in source pixels: the full width when the frame is wider than the source,
  // otherwise the full height, divided by the zoom.
  const bool widerThanSource = Trunc(sourceHeight * aspect) > request.sourceWidth;
  if (widerThanSource) {
    g.width = Trunc(sourceWidth / zoom);
    g.height = Trunc(sourceWidth / aspect / zoom);
  } else {
    g.width = Trunc(sourceHeight * aspect / zoom);
    g.height = Trunc(sourceHeight / zoom);
  }
  // The frame covers at least one source pixel across: a one-pixel strip keeps its column
  // where the single-precision aspect puts height x aspect a hair below 1, or a zoom below one
  // pixel. The scale then follows the other side, which the frame still spans.
  bool widthGivesScale = widerThanSource;
  if (request.sourceWidth >= 1 && request.sourceHeight >= 1) {
    if (g.height < 1)
      widthGivesScale = true;
    else if (g.width < 1)
      widthGivesScale = false;
    g.width = std::max(g.width, 1);
    g.height = std::max(g.height, 1);
  }

  std::optional<double> chosenDpi;
  if (request.dpi && *request.dpi >= 1.0f)
    chosenDpi = *request.dpi;

  int kind = 0; // 0: the frame's own source pixels, else the preset's unit by number
  double presetLong = 0.0, presetShort = 0.0;
  if (request.size && request.size->unit != framing::SizeUnit::Ratio &&
      UsableSide(request.size->longSide) && UsableSide(request.size->shortSide)) {
    kind = static_cast<int>(request.size->unit);
    presetLong = request.size->longSide;
    presetShort = request.size->shortSide;
  }
  const bool portrait = request.sourceWidth < request.sourceHeight;
  if (kind == 2 || kind == 3)
    g.printLongSideInches = std::max(presetLong, presetShort) * (kind == 3 ? kInchPerCm : 1.0);

  // The preset's long side goes where the frame's long side is.
  auto setSize = [&](int32_t longPixels, int32_t shortPixels) {
    g.width = portrait ? shortPixels : longPixels;
    g.height = portrait ? longPixels : shortPixels;
  };
  if (kind == 1) {
    setSize(Trunc(presetLong), Trunc(presetShort));
  } else if (kind == 2 && chosenDpi) {
    setSize(Trunc(presetLong * *chosenDpi), Trunc(presetShort * *chosenDpi));
  } else if (kind == 3 && chosenDpi) {
    setSize(Trunc(presetLong * *chosenDpi * kInchPerCm),
            Trunc(presetShort * *chosenDpi * kInchPerCm));
  }

  if (kind != 0)
    widthGivesScale = widerThanSource;
  g.scale = widthGivesScale ? static_cast<float>(g.width / sourceWidth * zoom)
                            : static_cast<float>(g.height / sourceHeight * zoom);

  const double outputLong = portrait ? g.height : g.width;
  if (chosenDpi) {
    g.dpi = static_cast<float>(*chosenDpi);
  } else if (kind == 2) {
    g.dpi = static_cast<float>(outputLong / presetLong);
  } else if (kind == 3) {
    g.dpi = static_cast<float>(outputLong / presetLong * kCmPerInch);
  } else {
    g.dpi = std::max(request.sourceDpiX, request.sourceDpiY);
  }

  // The pan in preview pixels, measured against the shown image, becomes source pixels of the
  // turned image, then output pixels.
  const bool turned = f.layout.turned();
  const double turnedWidth = turned ? sourceHeight : sourceWidth;
  const double turnedHeight = turned ? sourceWidth : sourceHeight;
  const double scale = g.scale;
  g.offsetX = static_cast<float>(turnedWidth / f.imageRect.w / zoom * f.layout.panX * scale);
  g.offsetY = static_cast<float>(turnedHeight / f.imageRect.h / zoom * f.layout.panY * scale);
  if (f.layout.panX == 0.0f)
    g.offsetX = 0.0f; // also when the shown image is empty: no pan, no offset
  if (f.layout.panY == 0.0f)
    g.offsetY = 0.0f;

  g.pixels = static_cast<int64_t>(g.width) * static_cast<int64_t>(g.height);
  if (g.width < 1 || g.height < 1)
    g.status = GeometryStatus::Empty;
  else if (g.pixels > kMaxExportPixels)
    g.status = GeometryStatus::TooLarge;
  return g;
}

ExportRequest MakeExportRequest(const framing::CropFrame &frame, int32_t sourceWidth,
                                int32_t sourceHeight, float sourceDpiX, float sourceDpiY,
                                const std::optional<framing::SizePresetValue> &size,
                                const std::optional<framing::ResolutionPresetValue> &resolution) {
  ExportRequest r;
  r.sourceWidth = sourceWidth;
  r.sourceHeight = sourceHeight;
  r.sourceDpiX = sourceDpiX;
  r.sourceDpiY = sourceDpiY;
  r.framing = {frame.layout, frame.aspect, frame.imageRect};
  r.size = size;
  if (resolution)
    r.dpi = static_cast<float>(resolution->dpi);
  return r;
}

} // namespace quorvix::workflow
