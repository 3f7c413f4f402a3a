#include "workflow/ExportGeometry.h"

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
  const double iw = request.sourceWidth;
  const double ih = request.sourceHeight;
  const double aspect = f.aspect;
  const double zoom = f.zoom;

  ExportGeometry g;
  g.rot = f.rot;

  const bool narrow = Trunc(ih * aspect) > request.sourceWidth;
  if (narrow) {
    g.W = Trunc(iw / zoom);
    g.H = Trunc(iw / aspect / zoom);
  } else {
    g.W = Trunc(ih * aspect / zoom);
    g.H = Trunc(ih / zoom);
  }
  // The frame covers at least one source pixel across: a one-pixel strip keeps its column
  // where the single-precision aspect puts ih x aspect a hair below 1, or a zoom below one
  // pixel. The scale then follows the other side, which the frame still spans.
  bool widthGivesScale = narrow;
  if (request.sourceWidth >= 1 && request.sourceHeight >= 1) {
    if (g.H < 1)
      widthGivesScale = true;
    else if (g.W < 1)
      widthGivesScale = false;
    g.W = std::max(g.W, 1);
    g.H = std::max(g.H, 1);
  }

  std::optional<double> dpiP;
  if (request.dpi && *request.dpi >= 1.0f)
    dpiP = *request.dpi;

  int kind = 0; // 0: the frame's own source pixels
  double a = 0.0, b = 0.0;
  if (request.size && request.size->kind >= 1 && request.size->kind <= 3 &&
      UsableSide(request.size->longSide) && UsableSide(request.size->shortSide)) {
    kind = request.size->kind;
    a = request.size->longSide;
    b = request.size->shortSide;
  }
  const bool portrait = request.sourceWidth < request.sourceHeight;

  // The preset's long side goes where the frame's long side is.
  auto setSize = [&](int32_t longPx, int32_t shortPx) {
    g.W = portrait ? shortPx : longPx;
    g.H = portrait ? longPx : shortPx;
  };
  if (kind == 1) {
    setSize(Trunc(a), Trunc(b));
  } else if (kind == 2 && dpiP) {
    setSize(Trunc(a * *dpiP), Trunc(b * *dpiP));
  } else if (kind == 3 && dpiP) {
    setSize(Trunc(a * *dpiP * kInchPerCm), Trunc(b * *dpiP * kInchPerCm));
  }

  if (kind != 0)
    widthGivesScale = narrow;
  g.scale =
      widthGivesScale ? static_cast<float>(g.W / iw * zoom) : static_cast<float>(g.H / ih * zoom);

  const double frameLong = portrait ? g.H : g.W;
  if (dpiP) {
    g.dpi = static_cast<float>(*dpiP);
  } else if (kind == 2) {
    g.dpi = static_cast<float>(frameLong / a);
  } else if (kind == 3) {
    g.dpi = static_cast<float>(frameLong / a * kCmPerInch);
  } else {
    g.dpi = std::max(request.sourceDpiX, request.sourceDpiY);
  }

  const bool turned = f.rot == 1 || f.rot == 2;
  const double ax = turned ? ih : iw;
  const double ay = turned ? iw : ih;
  const double scale = g.scale;
  g.offsetX = static_cast<float>(ax / f.Wd / zoom * f.panX * scale);
  g.offsetY = static_cast<float>(ay / f.Hd / zoom * f.panY * scale);
  if (f.panX == 0.0f)
    g.offsetX = 0.0f; // also when Wd is 0: no pan, no offset
  if (f.panY == 0.0f)
    g.offsetY = 0.0f;

  g.pixels = static_cast<int64_t>(g.W) * static_cast<int64_t>(g.H);
  if (g.W < 1 || g.H < 1)
    g.status = GeometryStatus::Empty;
  else if (g.pixels > kMaxExportPixels)
    g.status = GeometryStatus::TooLarge;
  return g;
}

ExportRequest MakeExportRequest(const framing::CropFrame &frame, int32_t sourceWidth,
                                int32_t sourceHeight, float sourceDpiX, float sourceDpiY,
                                const settings::SizePreset *size,
                                const settings::ResolutionPreset *resolution) {
  ExportRequest r;
  r.sourceWidth = sourceWidth;
  r.sourceHeight = sourceHeight;
  r.sourceDpiX = sourceDpiX;
  r.sourceDpiY = sourceDpiY;
  r.framing.rot = frame.rot;
  r.framing.angle = frame.angle;
  r.framing.aspect = frame.aspect;
  r.framing.zoom = frame.zoom;
  r.framing.panX = frame.panX;
  r.framing.panY = frame.panY;
  r.framing.X = frame.imageRect.x;
  r.framing.Y = frame.imageRect.y;
  r.framing.Wd = frame.imageRect.w;
  r.framing.Hd = frame.imageRect.h;
  if (size)
    r.size = ExportSize{size->kind, size->longSide, size->shortSide};
  if (resolution)
    r.dpi = static_cast<float>(resolution->dpi);
  return r;
}

} // namespace quorvix::workflow
