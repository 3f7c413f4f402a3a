#pragma once
// A 2 x 3 affine matrix acting on row vectors: (x, y) -> (x m11 + y m21 + dx, x m12 + y m22 + dy),
// the convention of QTransform. Plain value; any thread.

#include <QPoint>
#include <QPointF>
#include <QTransform>

namespace quorvix::imaging {

struct Affine {
  double m11 = 1.0, m12 = 0.0;
  double m21 = 0.0, m22 = 1.0;
  double dx = 0.0, dy = 0.0;

  static Affine Identity() { return {}; }
  static Affine Translation(double x, double y) { return {1.0, 0.0, 0.0, 1.0, x, y}; }
  // Turns by `degrees`, clockwise on screen (the y axis points down).
  static Affine Rotation(double degrees);
  static Affine Scaling(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
  // The matrix that maps (0,0), (w,0) and (0,h) to tl, tr and bl.
  static Affine FromParallelogram(double w, double h, QPointF tl, QPointF tr, QPointF bl);

  // Prepended operations: the new matrix applies the operation first, then this matrix.
  void Translate(double x, double y);
  void Rotate(double degrees);
  void Scale(double sx, double sy);
  // Prepend: this = other * this (other applies first). Append: this = this * other.
  enum class Order { Prepend, Append };
  void Multiply(const Affine &other, Order order = Order::Prepend);

  // a then b: the point goes through a first.
  friend Affine operator*(const Affine &a, const Affine &b);

  double Determinant() const { return m11 * m22 - m12 * m21; }
  bool IsInvertible() const;
  // Inverts in place; false (and unchanged) for a singular matrix.
  bool Invert();
  bool IsIdentity() const;

  QPointF Map(QPointF p) const {
    return {p.x() * m11 + p.y() * m21 + dx, p.x() * m12 + p.y() * m22 + dy};
  }
  // Maps and rounds each coordinate to the nearest integer (halves up).
  QPoint MapRounded(QPointF p) const;

  QTransform ToQTransform() const { return QTransform(m11, m12, m21, m22, dx, dy); }
  static Affine FromQTransform(const QTransform &t);

  friend bool operator==(const Affine &, const Affine &) = default;
};

} // namespace quorvix::imaging
