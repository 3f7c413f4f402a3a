#include "imaging/Orientation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

Orientation Compose(Orientation first, Orientation then) {
  // Final to stored coordinates: through `then` to the upright picture of `first`, then
  // through `first`. Only the linear part tells the orientations apart.
  const Affine a = UprightToStored(then, 2, 3) * UprightToStored(first, 2, 3);
  for (int v = 1; v <= 8; ++v) {
    const Affine b = UprightToStored(static_cast<Orientation>(v), 2, 3);
    if (a.m11 == b.m11 && a.m12 == b.m12 && a.m21 == b.m21 && a.m22 == b.m22)
      return static_cast<Orientation>(v);
  }
  return Orientation::Normal; // not reached: the eight form a group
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

UprightCorners StoredCornersFor(Orientation o, int storedWidth, int storedHeight, QPointF tl,
                                QPointF tr, QPointF bl) {
  const QSize upright = UprightSize(storedWidth, storedHeight, o);
  const Affine place = Affine::FromParallelogram(upright.width(), upright.height(), tl, tr, bl);
  const UprightCorners k = StoredCornersUpright(o, storedWidth, storedHeight);
  return {place.Map(k.topLeft), place.Map(k.topRight), place.Map(k.bottomLeft)};
}

void CopyUprightRect(const Image &stored, Orientation o, const QRect &from, Image &to, QPoint at) {
  if (from.isEmpty())
    return;
  if (o == Orientation::Normal) {
    for (int v = 0; v < from.height(); ++v)
      std::memcpy(to.row(at.y() + v) + at.x(), stored.row(from.y() + v) + from.x(),
                  static_cast<std::size_t>(from.width()) * 4);
    return;
  }
  // The map of pixel centres, (u + 0.5, v + 0.5) to (x + 0.5, y + 0.5), in whole pixels:
  // x = x0 + u xu + v xv and y = y0 + u yu + v yv; as a step through memory, one pixel to the
  // right in the upright picture is `stepU` bytes in the stored one, one row down `stepV`.
  const Affine a = UprightToStored(o, stored.width(), stored.height());
  const int xu = int(a.m11), xv = int(a.m21), yu = int(a.m12), yv = int(a.m22);
  const int x0 = int(a.dx) + (xu + xv - 1) / 2, y0 = int(a.dy) + (yu + yv - 1) / 2;
  const std::ptrdiff_t stepU = xu * 4 + yu * stored.stride();
  const std::ptrdiff_t stepV = xv * 4 + yv * stored.stride();
  const uint8_t *origin = stored.bits() + (y0 + from.y() * yv + from.x() * yu) * stored.stride() +
                          (x0 + from.x() * xu + from.y() * xv) * std::ptrdiff_t(4);
  // In square tiles, so that a turn reads a few stored rows at a time instead of one pixel of
  // every row for each upright row.
  constexpr int kTile = 64;
  for (int tv = 0; tv < from.height(); tv += kTile) {
    const int tv1 = std::min(tv + kTile, from.height());
    for (int tu = 0; tu < from.width(); tu += kTile) {
      const int n = std::min(kTile, from.width() - tu);
      for (int v = tv; v < tv1; ++v) {
        const uint8_t *s = origin + v * stepV + tu * stepU;
        uint32_t *d = to.row(at.y() + v) + at.x() + tu;
        for (int u = 0; u < n; ++u)
          std::memcpy(d + u, s + u * stepU, 4);
      }
    }
  }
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
  CopyUprightRect(stored, o, QRect(QPoint(0, 0), size), out, QPoint(0, 0));
  return out;
}

} // namespace quorvix::imaging
