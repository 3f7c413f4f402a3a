#include "framing/CropFrame.h"

#include <cmath>
#include <numbers>

namespace quorvix::framing {

namespace {

bool FinitePositive(float v) {
  return std::isfinite(v) && v > 0.0f;
}

// The six entries of the view transform, row-vector convention:
// x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct Matrix {
  double m11, m12, m21, m22, dx, dy;
  double cosA, sinA; // of the angle, kept for the inverse
};

Matrix BuildMatrix(const CropFrame &f, const CropLayout &l) {
  const float angle = l.angle;
  const Rect &r = f.imageRect;
  const double cx = r.x + r.w / 2.0;
  const double cy = r.y + r.h / 2.0;
  const double kx = f.areaWidth / 2.0;
  const double ky = f.areaHeight / 2.0;
  const double radians = static_cast<double>(angle) * (std::numbers::pi / 180.0);
  const double cosA = angle == 0.0f ? 1.0 : std::cos(radians);
  const double sinA = angle == 0.0f ? 0.0 : std::sin(radians);
  const double z = l.zoom;
  // T(-c) . R(angle) . T(c): the turn about c; then S: the scale about k and the pan.
  const double turnDx = cx - (cx * cosA - cy * sinA);
  const double turnDy = cy - (cx * sinA + cy * cosA);
  Matrix m;
  m.m11 = z * cosA;
  m.m12 = z * sinA;
  m.m21 = -z * sinA;
  m.m22 = z * cosA;
  m.dx = z * turnDx + kx + l.panX - z * kx;
  m.dy = z * turnDy + ky + l.panY - z * ky;
  m.cosA = cosA;
  m.sinA = sinA;
  return m;
}

// Moves `value` to the first candidate from v back toward the current value, in whole steps,
// that `fits` accepts. Candidates are single-precision values.
template <class Fits> bool StepToward(float &value, float v, double step, Fits fits) {
  const float current = value;
  if (v == current || !std::isfinite(v)) {
    return false;
  }
  const bool up = v > current;
  float c = v;
  while (up ? c > current : c < current) {
    if (fits(c)) {
      value = c;
      return true;
    }
    const float next = static_cast<float>(up ? c - step : c + step);
    if (next == c) {
      // The step is below the precision of c: no candidate between here and the current
      // value can be reached.
      return false;
    }
    c = next;
  }
  return false;
}

} // namespace

void CropFrame::ComputeAspect(const std::optional<SizePresetValue> &preset, uint32_t iw,
                              uint32_t ih) {
  if (iw == 0 || ih == 0) {
    aspect = 1.0f;
    return;
  }
  if (preset && FinitePositive(preset->longSide) && FinitePositive(preset->shortSide)) {
    // Landscape and square sources take the long side across.
    aspect = iw >= ih ? preset->longSide / preset->shortSide : preset->shortSide / preset->longSide;
    if (FinitePositive(aspect)) {
      return;
    }
  }
  aspect = static_cast<float>(static_cast<double>(iw) / static_cast<double>(ih));
}

void CropFrame::FitFrame(int32_t areaW, int32_t areaH, uint32_t iw, uint32_t ih) {
  areaWidth = areaW;
  areaHeight = areaH;
  const int32_t margin = 2 * (((areaW + areaH) / 100) + 10);
  const int32_t aw = areaW - margin > 0 ? areaW - margin : 0;
  const int32_t ah = areaH - margin > 0 ? areaH - margin : 0;
  const double ratio = FinitePositive(aspect) ? aspect : 1.0;
  const bool turned = layout.turned();

  // Frame: as tall as the area allows, unless that makes it too wide. Comparing before the
  // truncation keeps huge ratios out of integer range; trunc(d) > aw is d >= aw + 1.
  const double wide = turned ? ah / ratio : ah * ratio;
  int32_t fw;
  int32_t fh;
  if (wide >= aw + 1.0) {
    fw = aw;
    fh = static_cast<int32_t>(turned ? aw * ratio : aw / ratio);
  } else {
    fw = static_cast<int32_t>(wide);
    fh = ah;
  }

  frameRect = {(areaW - fw) / 2, (areaH - fh) / 2, fw, fh};
  if (iw == 0 || ih == 0) {
    imageRect = frameRect;
    return;
  }

  // Displayed image size in unsigned 32-bit arithmetic: just covering the frame, touching it
  // on two opposite sides.
  const uint32_t ufw = static_cast<uint32_t>(fw);
  const uint32_t ufh = static_cast<uint32_t>(fh);
  const uint32_t across = turned ? ih : iw;
  const uint32_t down = turned ? iw : ih;
  uint32_t wd = ufh * across / down;
  uint32_t hd;
  if (wd < ufw) {
    wd = ufw;
    hd = ufw * down / across;
  } else {
    hd = ufh;
  }
  const int32_t swd = static_cast<int32_t>(wd);
  const int32_t shd = static_cast<int32_t>(hd);
  imageRect = {(areaW - swd) / 2, (areaH - shd) / 2, swd, shd};
}

void CropFrame::ResetLayout() {
  layout = CropLayout{.rot = layout.rot};
}

QTransform CropFrame::ViewTransform(const CropLayout &l) const {
  const Matrix m = BuildMatrix(*this, l);
  return QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
}

bool CropFrame::FrameFits(const CropLayout &l) const {
  const Rect &img = imageRect;
  const Rect &fr = frameRect;
  if (l.angle == 0.0f && l.zoom == 1.0f) {
    // Axis-aligned: compared in single precision, edges count as covered.
    const float left = static_cast<float>(img.x) + l.panX;
    const float top = static_cast<float>(img.y) + l.panY;
    return left <= static_cast<float>(fr.x) && top <= static_cast<float>(fr.y) &&
           static_cast<float>(fr.x + fr.w) <= left + static_cast<float>(img.w) &&
           static_cast<float>(fr.y + fr.h) <= top + static_cast<float>(img.h);
  }
  // A frame corner is covered when it maps back into imageRect; the inverse of a turn and a
  // uniform scale needs no general inversion. Corners in order, the first one outside ends it.
  const Matrix m = BuildMatrix(*this, l);
  const double inv = 1.0 / static_cast<double>(l.zoom);
  const double x0 = img.x;
  const double y0 = img.y;
  const double x1 = static_cast<double>(img.x) + img.w;
  const double y1 = static_cast<double>(img.y) + img.h;
  const double cornersX[4] = {static_cast<double>(fr.x), static_cast<double>(fr.x) + fr.w,
                              static_cast<double>(fr.x), static_cast<double>(fr.x) + fr.w};
  const double cornersY[4] = {static_cast<double>(fr.y), static_cast<double>(fr.y),
                              static_cast<double>(fr.y) + fr.h, static_cast<double>(fr.y) + fr.h};
  for (int i = 0; i < 4; ++i) {
    const double qx = (cornersX[i] - m.dx) * inv;
    const double qy = (cornersY[i] - m.dy) * inv;
    const double u = qx * m.cosA + qy * m.sinA;
    const double v = -qx * m.sinA + qy * m.cosA;
    // Written so that NaN (a zero zoom) counts as outside.
    if (!(u >= x0 && u <= x1 && v >= y0 && v <= y1)) {
      return false;
    }
  }
  return true;
}

bool CropFrame::SetPanX(float v) {
  return StepToward(layout.panX, v, 1.0,
                    [this](float c) { return FitsWith(&CropLayout::panX, c); });
}

bool CropFrame::SetPanY(float v) {
  return StepToward(layout.panY, v, 1.0,
                    [this](float c) { return FitsWith(&CropLayout::panY, c); });
}

bool CropFrame::SetAngle(float v) {
  if (std::fabs(v - layout.angle) > 90.0f) {
    return false;
  }
  return StepToward(layout.angle, v, 0.1,
                    [this](float c) { return FitsWith(&CropLayout::angle, c); });
}

bool CropFrame::SetZoom(float v) {
  // 0, negative and undefined requests come from a scale drag over the exact centre; the
  // search below would never reach a fitting value from them.
  float &zoom = layout.zoom;
  if (!(v > 0.0f) || !std::isfinite(v) || v == zoom || v > kMaxZoom) {
    return false;
  }
  if (v > zoom) {
    zoom = v;
    return true;
  }
  float c = v;
  bool fits = FitsWith(&CropLayout::zoom, c);
  while (!fits && c < zoom) {
    const float next = static_cast<float>(static_cast<double>(c) * 1.005);
    if (next == c) {
      return false; // below the smallest steps of a float
    }
    c = next;
    fits = FitsWith(&CropLayout::zoom, c);
  }
  if (fits && c < zoom) {
    zoom = c;
    return true;
  }
  return false;
}

void CropFrame::Relayout(int32_t areaW, int32_t areaH, uint32_t iw, uint32_t ih) {
  const int32_t oldWd = imageRect.w;
  const int32_t oldHd = imageRect.h;
  FitFrame(areaW, areaH, iw, ih);
  if (oldWd > 0) {
    layout.panX = layout.panX * static_cast<float>(imageRect.w) / static_cast<float>(oldWd);
  }
  if (oldHd > 0) {
    layout.panY = layout.panY * static_cast<float>(imageRect.h) / static_cast<float>(oldHd);
  }
}

} // namespace quorvix::framing
