/*
 * Builds, combines, inverts and applies 2 x 3 matrices for row vectors. As points stand on the
 * left, a product applies its left factor first, and the in-place operations rely on this by
 * putting the new step on the left of the current matrix.
 */
#include "imaging/Affine.h"

#include <cmath>
#include <numbers>

namespace quorvix::imaging {

Affine Affine::Rotation(double degrees) {
  // Exact values for quarter turns, so quarter-turned drawing lands on whole pixels.
  double c, s;
  const double turns = degrees / 90.0;
  if (turns == std::floor(turns)) {
    static constexpr double kCos[4] = {1, 0, -1, 0};
    static constexpr double kSin[4] = {0, 1, 0, -1};
    // The double fmod brings negative turns into 0 to 3: -90 degrees is -1 turn, then 3, giving
    // cosine 0 and sine -1.
    const int q = static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
    c = kCos[q];
    s = kSin[q];
  } else {
    const double r = degrees * std::numbers::pi / 180.0;
    c = std::cos(r);
    s = std::sin(r);
  }
  // Row vectors: (x, y) -> (x cos - y sin, x sin + y cos); with y down that turns clockwise.
  return {c, s, -s, c, 0.0, 0.0};
}

Affine Affine::FromParallelogram(double w, double h, QPointF tl, QPointF tr, QPointF bl) {
  // Each row is an edge vector per source unit, so w and h must not be zero. With w = 200, tl.x =
  // 10 and tr.x = 110, m11 is 0.5 and x = 200 maps to 110.
  return {(tr.x() - tl.x()) / w,
          (tr.y() - tl.y()) / w,
          (bl.x() - tl.x()) / h,
          (bl.y() - tl.y()) / h,
          tl.x(),
          tl.y()};
}

Affine operator*(const Affine &a, const Affine &b) {
  // The offset of a passes through b's linear part: a shift by 5 followed by a scale of 2 ends as
  // 10, while the reverse order keeps 5.
  return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

void Affine::Translate(double x, double y) {
  *this = Translation(x, y) * *this;
}
void Affine::Rotate(double degrees) {
  *this = Rotation(degrees) * *this;
}
void Affine::Scale(double sx, double sy) {
  *this = Scaling(sx, sy) * *this;
}

void Affine::Multiply(const Affine &other, Order order) {
  *this = order == Order::Prepend ? other * *this : *this * other;
}

bool Affine::IsInvertible() const {
  const double det = Determinant();
  // A tiny determinant such as 1e-310 is not zero, yet its reciprocal overflows to infinity.
  return std::isfinite(det) && det != 0.0 && std::isfinite(1.0 / det);
}

bool Affine::Invert() {
  if (!IsInvertible())
    return false;
  const double inv = 1.0 / Determinant();
  // Built apart from *this because every entry needs the old values. Scale 2 with dx = 10 has
  // determinant 4 and inverts to scale 0.5 with dx = -20 / 4 = -5.
  const Affine r{m22 * inv,
                 -m12 * inv,
                 -m21 * inv,
                 m11 * inv,
                 (m21 * dy - m22 * dx) * inv,
                 (m12 * dx - m11 * dy) * inv};
  *this = r;
  return true;
}

bool Affine::IsIdentity() const {
  return *this == Affine{};
}

QPoint Affine::MapRounded(QPointF p) const {
  const QPointF q = Map(p);
  // floor(x + 0.5) sends 2.5 to 3 and -2.5 to -2, whereas std::round would give -3.
  return {static_cast<int>(std::floor(q.x() + 0.5)), static_cast<int>(std::floor(q.y() + 0.5))};
}

Affine Affine::FromQTransform(const QTransform &t) {
  // The projective column of the QTransform is dropped, so only an affine one survives unchanged.
  return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

} // namespace quorvix::imaging
