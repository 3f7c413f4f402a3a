/*
 * Draws on images along two routes: straight writes into pixel rows, and Qt painting through a
 * QPainter. The overloads that take an Image as target clip to its bounds first, and hand an image
 * source that is not Rgb24 to a painter so that its alpha is blended. High-quality drawing shrinks
 * the source beforehand and then draws the smaller copy bilinearly, falling back to the full
 * source when no copy comes back. The hit tests work the other way round: they carry the point
 * back through the inverse matrix and test it against the unmapped shape.
 */
#include "imaging/Drawing.h"

#include "imaging/BilinearSampler.h"
#include "imaging/Parallel.h"
#include "imaging/Reduce.h"

#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvix::imaging {

namespace {

QColor ToColor(uint32_t argb) {
  return QColor::fromRgba(argb);
}

// An Rgb24 image keeps its top byte at 0xFF, so 0x00102030 is stored as 0xFF102030; other formats
// take the value with its alpha as given.
uint32_t StoredValue(const Image &image, uint32_t argb) {
  return image.format() == PixelFormat::Rgb24 ? (argb | 0xFF000000u) : argb;
}

QRect Bounds(const Image &image) {
  return QRect(0, 0, image.width(), image.height());
}

// The box pre-reduction of the source before a drawing under m.
int PreReduction(const Affine &m) {
  // The smaller of the two axis scales: bilinear aliases along the axis shrunk the most.
  const double sx = std::hypot(m.m11, m.m12), sy = std::hypot(m.m21, m.m22);
  // hypot takes the length of each mapped axis, so rotation does not count as shrinking: m11 = 0.3
  // and m12 = 0.4 give 0.5.
  return PreReductionFactor(std::min(sx, sy));
}

// setTransform replaces the painter's transform instead of adding to it, so m must lead all the
// way from source pixels to the device. The caller's clip still applies, and save and restore give
// its transform back.
void DrawMapped(QPainter &painter, const Image &source, const Affine &m) {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.setTransform(m.ToQTransform());
  painter.drawImage(QPointF(0.0, 0.0), source.view());
  painter.restore();
}

} // namespace

// --- DrawingContext ----------------------------------------------------------------------------

DrawingContext::DrawingContext(Image &target) : target_(target), view_(target.view()) {
  // With a null view the painter is never begun, which is why the destructor asks whether it is
  // active.
  if (!view_.isNull()) {
    painter_.begin(&view_);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.setRenderHint(QPainter::Antialiasing, false);
  }
}

DrawingContext::~DrawingContext() {
  if (painter_.isActive())
    painter_.end();
}

void DrawingContext::SetTransform(const Affine &world) {
  painter_.setTransform(world.ToQTransform());
}
void DrawingContext::ResetTransform() {
  painter_.resetTransform();
}
Affine DrawingContext::Transform() const {
  return Affine::FromQTransform(painter_.transform());
}
// Only records the mode; the painter's render hints stay as they are.
void DrawingContext::SetInterpolation(Interpolation mode) {
  interpolation_ = mode;
}

// --- Clear and fills ---------------------------------------------------------------------------

void Clear(Image &image, uint32_t argb) {
  FillRect(image, Bounds(image), argb);
}

void Clear(QPainter &painter, uint32_t argb) {
  QPaintDevice *device = painter.device();
  if (!device)
    return;
  painter.save();
  painter.resetTransform();
  // A clip left by the caller would keep the fill off part of the device, and the default
  // source-over mode would mix a translucent color with the old pixels.
  painter.setClipping(false);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRect(0, 0, device->width(), device->height()), ToColor(argb));
  painter.restore();
}

void FillRect(QPainter &painter, const QRectF &rect, uint32_t argb) {
  painter.fillRect(rect, ToColor(argb));
}

void FillRect(Image &image, const QRect &rect, uint32_t argb) {
  const QRect r = rect.normalized() & Bounds(image);
  if (r.isEmpty())
    return;
  const uint32_t v = StoredValue(image, argb);
  // QRect::bottom() is the last row inside the rectangle, not one past it, hence the inclusive
  // loop.
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::fill_n(image.row(y) + r.left(), r.width(), v);
}

void FillHatch(Image &image, const QRect &rect) {
  const QRect r = rect.normalized() & Bounds(image);
  if (r.isEmpty())
    return;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    uint32_t *p = image.row(y);
    for (int x = r.left(); x <= r.right(); ++x)
      p[x] = HatchIsBlack(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
  }
}

void FillHatch(QPainter &painter, const QRectF &rect) {
  // The pattern depends on (x + y) & 3 and so repeats every 4 pixels both ways: row 0 is black,
  // black, white, white, and row 1 black, white, white, black. The tile is built once, on the
  // first call.
  static const QImage tile = [] {
    QImage t(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        t.setPixel(x, y, HatchIsBlack(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
    return t;
  }();
  painter.save();
  painter.setBrushOrigin(0, 0);
  painter.fillRect(rect, QBrush(tile));
  painter.restore();
}

// --- Lines -------------------------------------------------------------------------------------

void DrawLine(QPainter &painter, QPointF a, QPointF b, uint32_t argb, LineSmoothing smoothing) {
  painter.save();
  QPen pen(ToColor(argb));
  pen.setWidth(1);
  if (smoothing == LineSmoothing::Fast) {
    pen.setCapStyle(Qt::SquareCap); // keeps the end point
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.drawLine(a, b);
  } else {
    // Pixel centres are at half coordinates; shift so a line through integer coordinates
    // covers its pixels fully instead of two half-lit rows.
    pen.setCapStyle(Qt::FlatCap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.drawLine(a + QPointF(0.5, 0.5), b + QPointF(0.5, 0.5));
  }
  painter.restore();
}

// --- Images ------------------------------------------------------------------------------------

void DrawScaled(QPainter &painter, const Image &source, const QRectF &target,
                Interpolation interpolation) {
  if (source.isNull() || target.isEmpty())
    return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (interpolation == Interpolation::HighQuality) {
    // Reduce to the size it will have on the device, then draw nearly one to one.
    const QRectF device = painter.transform().mapRect(target);
    // A side under half a pixel rounds to 0; at least 1 is asked for so the reduction never gets
    // an empty size. Under a rotation the size is that of the bounding box.
    const int w = std::max(1, static_cast<int>(std::lround(device.width())));
    const int h = std::max(1, static_cast<int>(std::lround(device.height())));
    if (w < source.width() || h < source.height()) {
      const Image reduced = ReduceToSize(source, w, h);
      if (!reduced.isNull()) {
        painter.drawImage(target, reduced.view());
        painter.restore();
        return;
      }
    }
  }
  painter.drawImage(target, source.view());
  painter.restore();
}

void DrawPart(QPainter &painter, const Image &source, QPoint at, const QRect &sourceRect) {
  const QRect s = sourceRect.normalized() & Bounds(source);
  if (s.isEmpty())
    return;
  // Whatever is cut off at the left or top moves the destination by the same amount: a source
  // rectangle starting at (-3, 0) and drawn at (10, 10) starts at (13, 10).
  painter.drawImage(at + (s.topLeft() - sourceRect.normalized().topLeft()), source.view(), s);
}

void DrawPart(Image &target, const Image &source, QPoint at, const QRect &sourceRect) {
  if (source.format() != PixelFormat::Rgb24) {
    QImage view = target.view();
    if (view.isNull())
      return;
    QPainter painter(&view);
    DrawPart(painter, source, at, sourceRect);
    return;
  }
  const QRect src = sourceRect.normalized();
  QRect s = src & Bounds(source);
  // Also clip against the target, moving the source rectangle along.
  const QPoint shift = at - src.topLeft();
  // The target's bounds are brought into source coordinates by the opposite shift. With the source
  // corner at (5, 5) and `at` (2, 0), shift is (-3, -5), so target pixel (0, 0) limits the source
  // to start at (3, 5).
  s &= Bounds(target).translated(-shift);
  if (s.isEmpty())
    return;
  // memcpy needs separate memory, so source and target must not share the pixels being copied.
  for (int y = s.top(); y <= s.bottom(); ++y)
    std::memcpy(target.row(y + shift.y()) + s.left() + shift.x(), source.row(y) + s.left(),
                static_cast<size_t>(s.width()) * 4);
}

void DrawParallelogram(QPainter &painter, const Image &source, const Affine &world, QPointF tl,
                       QPointF tr, QPointF bl, Interpolation interpolation) {
  if (source.isNull())
    return;
  const Affine m = Affine::FromParallelogram(source.width(), source.height(), tl, tr, bl) * world;
  if (!m.IsInvertible())
    return;
  const int f = interpolation == Interpolation::HighQuality ? PreReduction(m) : 1;
  if (f > 1) {
    // Each reduced pixel stands for f x f source pixels where they lie: the edge blocks are
    // kept, so the picture keeps its place and size.
    const Image reduced = BoxReduce(source, f, 0, EdgeBlocks::Kept);
    if (!reduced.isNull()) {
      // The left factor applies first: with f = 3, reduced pixel (10, 4) goes to source position
      // (30, 12), and m takes it on from there.
      DrawMapped(painter, reduced, Affine::Scaling(f, f) * m);
      return;
    }
  }
  DrawMapped(painter, source, m);
}

void DrawParallelogram(Image &target, const Image &source, const Affine &world, QPointF tl,
                       QPointF tr, QPointF bl, Interpolation interpolation, int threads) {
  if (source.isNull() || target.isNull())
    return;
  Affine m = Affine::FromParallelogram(source.width(), source.height(), tl, tr, bl) * world;
  if (!m.IsInvertible())
    return;
  // `use` and m change together, since m must map the pixels of whichever image is drawn.
  // `reduced` is declared out here so that it outlives the bands reading it through the pointer.
  const Image *use = &source;
  Image reduced;
  const int f = interpolation == Interpolation::HighQuality ? PreReduction(m) : 1;
  if (f > 1) {
    reduced = BoxReduce(source, f, threads, EdgeBlocks::Kept); // in place, as above
    if (!reduced.isNull()) {
      use = &reduced;
      m = Affine::Scaling(f, f) * m;
    }
  }
  // Only the rows the parallelogram touches are banded.
  const QPointF c[4] = {m.Map({0, 0}), m.Map({double(use->width()), 0}),
                        m.Map({0, double(use->height())}),
                        m.Map({double(use->width()), double(use->height())})};
  double top = c[0].y(), bottom = c[0].y();
  for (const QPointF &p : c) {
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  // One spare row is kept on each side, and y1 is exclusive: a top of 10.4 and a bottom of 20.2
  // give rows 9 to 21. Clamping y1 from y0 leaves an empty range when the shape lies wholly above
  // or below the target.
  const int y0 = std::clamp(static_cast<int>(std::floor(top)) - 1, 0, target.height());
  const int y1 = std::clamp(static_cast<int>(std::ceil(bottom)) + 1, y0, target.height());
  if (y1 <= y0)
    return;
  const Image &src = *use;
  if (src.format() == PixelFormat::Rgb24) {
    // Opaque source: sampled straight into the target, row by row.
    Affine inv = m;
    // The sampler gets the mapping from target back to source. Bands are counted from 0, so y0 is
    // added to reach target rows.
    if (!inv.Invert())
      return;
    ParallelRows(
        y1 - y0, threads,
        [&](int b0, int b1) { SampleBilinearRows(target, src, inv, y0 + b0, y0 + b1); }, 16);
    return;
  }
  // Straight alpha blends through Qt. Each band paints through its own painter on its own view
  // of the whole target, clipped to its rows: the same transform for every band, so the
  // pixels match a single-thread draw.
  ParallelRows(
      y1 - y0, threads,
      [&](int b0, int b1) {
        QImage view = target.view();
        QPainter painter(&view);
        // Set while the painter's transform is still the identity, so the clip is in target rows;
        // DrawMapped changes the transform only afterwards.
        painter.setClipRect(QRect(0, y0 + b0, target.width(), b1 - b0));
        DrawMapped(painter, src, m);
      },
      32);
}

// --- Hit tests ---------------------------------------------------------------------------------

namespace {

// p taken back through the inverse of `matrix`; false when it is singular.
bool Unmap(const Affine *matrix, QPointF &p) {
  if (!matrix)
    return true;
  Affine inv = *matrix;
  if (!inv.Invert())
    return false;
  p = inv.Map(p);
  return true;
}

} // namespace

bool HitRect(const QRectF &rect, QPointF p, const Affine *matrix) {
  if (!Unmap(matrix, p))
    return false;
  const QRectF r = rect.normalized();
  // Half-open on both axes, so two rectangles sharing an edge never both claim a point on it, and
  // an empty one is never hit.
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

bool HitEllipse(const QRectF &box, QPointF p, const Affine *matrix) {
  if (!Unmap(matrix, p))
    return false;
  const QRectF r = box.normalized();
  const double rx = r.width() / 2, ry = r.height() / 2;
  // Rules out division by zero for a flat box; the negated form also rejects NaN.
  if (!(rx > 0) || !(ry > 0))
    return false;
  const double u = (p.x() - r.center().x()) / rx, v = (p.y() - r.center().y()) / ry;
  // For a 10 x 4 box at the origin, point (8, 3) gives u = 0.6 and v = 0.5, a sum of 0.61, so it
  // is inside.
  return u * u + v * v <= 1.0;
}

bool HitQuad(const std::array<QPointF, 4> &corners, QPointF p, const Affine *matrix) {
  if (!Unmap(matrix, p))
    return false;
  // Crossing test with half-open edges, so shared edges count once.
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    const QPointF a = corners[i], b = corners[j];
    // A horizontal edge has both ends on the same side and is skipped, so the division below never
    // meets a zero height. Each edge crossed to the right of p flips the result: in a square from
    // 0 to 10, point (4, 5) has only the edge at x = 10 to its right and ends up inside.
    if ((a.y() > p.y()) != (b.y() > p.y())) {
      const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
      if (p.x() < x)
        inside = !inside;
    }
  }
  return inside;
}

// The fourth corner goes between tr and bl to keep the outline in order: (0, 0), (4, 1) and (1, 3)
// give (5, 4).
bool HitParallelogram(QPointF tl, QPointF tr, QPointF bl, QPointF p, const Affine *matrix) {
  return HitQuad({tl, tr, tr + (bl - tl), bl}, p, matrix);
}

} // namespace quorvix::imaging
