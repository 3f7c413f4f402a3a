#include "imaging/Orientation.h"

namespace quorvix::imaging {

Orientation OrientationFromTag(long value) {
  return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::Normal;
}

QSize UprightSize(int storedWidth, int storedHeight, Orientation o) {
  return SwapsSides(o) ? QSize(storedHeight, storedWidth) : QSize(storedWidth, storedHeight);
}

Affine UprightToStored(Orientation o, int storedWidth, int storedHeight) {
  // (x, y) = (u m11 + v m21 + dx, u m12 + v m22 + dy) for upright (u, v), stored W x H.
  const double w = storedWidth, h = storedHeight;
  switch (o) {
  case Orientation::Normal:
    break;
  case Orientation::MirrorH: // x = W - u
    return {-1, 0, 0, 1, w, 0};
  case Orientation::Rotate180: // x = W - u, y = H - v
    return {-1, 0, 0, -1, w, h};
  case Orientation::MirrorV: // y = H - v
    return {1, 0, 0, -1, 0, h};
  case Orientation::Transpose: // x = v, y = u
    return {0, 1, 1, 0, 0, 0};
  case Orientation::Rotate90: // x = v, y = H - u
    return {0, -1, 1, 0, 0, h};
  case Orientation::Transverse: // x = W - v, y = H - u
    return {0, -1, -1, 0, w, h};
  case Orientation::Rotate270: // x = W - v, y = u
    return {0, 1, -1, 0, w, 0};
  }
  return Affine::Identity();
}

Affine StoredToUpright(Orientation o, int storedWidth, int storedHeight) {
  // Each map is a whole-pixel permutation, so its inverse is exact.
  Affine a = UprightToStored(o, storedWidth, storedHeight);
  a.Invert();
  return a;
}

UprightCorners StoredCornersUpright(Orientation o, int storedWidth, int storedHeight) {
  const Affine a = StoredToUpright(o, storedWidth, storedHeight);
  return {a.Map(QPointF(0, 0)), a.Map(QPointF(storedWidth, 0)), a.Map(QPointF(0, storedHeight))};
}

Image OrientImage(const Image &stored, Orientation o) {
  if (stored.isNull())
    return Image();
  const QSize size = UprightSize(stored.width(), stored.height(), o);
  Image out(size.width(), size.height(), stored.format());
  if (out.isNull())
    return out;
  if (SwapsSides(o))
    out.setDpi(stored.dpiY(), stored.dpiX());
  else
    out.setDpi(stored.dpiX(), stored.dpiY());
  // The map of pixel centres, (u + 0.5, v + 0.5) to (x + 0.5, y + 0.5), in whole pixels:
  // x = x0 + u xu + v xv and y = y0 + u yu + v yv.
  const Affine a = UprightToStored(o, stored.width(), stored.height());
  const int xu = int(a.m11), xv = int(a.m21), yu = int(a.m12), yv = int(a.m22);
  const int x0 = int(a.dx) + (xu + xv - 1) / 2, y0 = int(a.dy) + (yu + yv - 1) / 2;
  for (int v = 0; v < out.height(); ++v) {
    uint32_t *row = out.row(v);
    for (int u = 0; u < out.width(); ++u)
      row[u] = stored.pixel(x0 + u * xu + v * xv, y0 + u * yu + v * yv);
  }
  return out;
}

} // namespace quorvix::imaging
