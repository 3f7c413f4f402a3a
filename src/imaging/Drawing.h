#pragma once
// Drawing on images and painters: clear, scaled and one-to-one image drawing, the image drawn
// into a parallelogram under a world transform, hit tests, one-pixel lines, solid and hatched
// fills. Coordinates are pixels with the y axis down; a pixel (x, y) covers [x, x+1) x [y, y+1).
//
// Threads: a QPainter, a DrawingContext and the image it paints on belong to one thread. The
// functions taking an Image target may split the work over threads themselves (`threads`);
// sources are only read, so one const source may feed several threads.

#include "imaging/Affine.h"
#include "imaging/Image.h"

#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <array>
#include <cstdint>

namespace quorvix::imaging {

enum class Interpolation {
  Bilinear,    // QPainter::SmoothPixmapTransform
  HighQuality, // bilinear after a box pre-reduction, so strong reductions do not alias
};

enum class LineSmoothing {
  Fast,      // no anti-aliasing: each pixel fully on or off
  AntiAlias, // coverage-weighted; a line through pixel centres covers them fully
};

// A painter on an Image with the defaults the program's drawing relies on: bilinear image
// drawing, no anti-aliasing, no world transform. The image must outlive the context and must
// not be moved while it lives. Owned by one thread.
class DrawingContext {
public:
  explicit DrawingContext(Image &target);
  ~DrawingContext();
  DrawingContext(const DrawingContext &) = delete;
  DrawingContext &operator=(const DrawingContext &) = delete;

  QPainter &painter() { return painter_; }
  Image &target() { return target_; }

  void SetTransform(const Affine &world);
  void ResetTransform();
  Affine Transform() const;
  void SetInterpolation(Interpolation mode);
  Interpolation interpolation() const { return interpolation_; }
  void SetSmoothing(LineSmoothing mode) { smoothing_ = mode; }
  LineSmoothing smoothing() const { return smoothing_; }

private:
  Image &target_;
  QImage view_;
  QPainter painter_;
  Interpolation interpolation_ = Interpolation::Bilinear;
  LineSmoothing smoothing_ = LineSmoothing::Fast;
};

// --- Clear and fills -------------------------------------------------------------------------

// Fills the whole image with `argb` (0xAARRGGBB); an Rgb24 image gets alpha 0xFF.
void Clear(Image &image, uint32_t argb);
// Fills the painter's whole device with `argb`, replacing what is there (no blending, no
// world transform).
void Clear(QPainter &painter, uint32_t argb);

// A solid fill of `rect` (under the painter's world transform), source-over.
void FillRect(QPainter &painter, const QRectF &rect, uint32_t argb);
// Writes `argb` into the pixels of `rect` (clipped to the image); Rgb24 gets alpha 0xFF.
void FillRect(Image &image, const QRect &rect, uint32_t argb);

// The hatch: short black/white diagonal runs rising to the right, anchored at the image
// origin (so adjacent fills line up): pixel (x, y) is black when ((x + y) & 3) < 2.
inline bool HatchIsBlack(int x, int y) {
  return ((x + y) & 3) < 2;
}
// Fills `rect` (clipped) with the hatch, opaque black on opaque white.
void FillHatch(Image &image, const QRect &rect);
// The same through a painter; the pattern is anchored at the device origin (the painter's
// world transform must be the identity or a whole-pixel translation).
void FillHatch(QPainter &painter, const QRectF &rect);

// --- Lines -----------------------------------------------------------------------------------

// A one-pixel line from a to b in `argb` (source-over), endpoints included. Fast: the pixels
// whose centres lie on the line's Bresenham path; AntiAlias: coverage-weighted, with a line
// at integer coordinates lighting those pixels fully.
void DrawLine(QPainter &painter, QPointF a, QPointF b, uint32_t argb, LineSmoothing smoothing);

// --- Images ----------------------------------------------------------------------------------

// The whole image scaled into `target` (under the painter's transform); Argb32 sources are
// blended source-over.
void DrawScaled(QPainter &painter, const Image &source, const QRectF &target,
                Interpolation interpolation = Interpolation::Bilinear);

// Pixels of `sourceRect` drawn one to one with its top-left at `at`. The source rectangle may
// reach beyond the image: only its part inside the image is drawn and the rest of the target
// stays untouched. Argb32 sources blend source-over.
void DrawPart(QPainter &painter, const Image &source, QPoint at, const QRect &sourceRect);
// The same straight into an image (no world transform); an Rgb24 source is copied row by row.
void DrawPart(Image &target, const Image &source, QPoint at, const QRect &sourceRect);

// The image drawn into the parallelogram whose corners receive its top-left, top-right and
// bottom-left corners (tl, tr, bl; the fourth follows), the whole under `world` (a point goes
// through the parallelogram mapping first, then `world`; `world` stands in for the painter's
// own transform during the call). Argb32 sources blend source-over; outside the
// parallelogram the target is untouched. The painter's clip is respected.
void DrawParallelogram(QPainter &painter, const Image &source, const Affine &world, QPointF tl,
                       QPointF tr, QPointF bl,
                       Interpolation interpolation = Interpolation::Bilinear);
// The same onto an image, cut into horizontal bands on `threads` threads (<= 0: all hardware
// threads; 1: the calling thread). The result is the same for every thread count. An Rgb24
// source is sampled straight into the target (bilinear as QPainter's smooth transform: pixel
// centres inside the parallelogram, edges clamped, 8-bit weights); an Argb32 source is
// blended through one QPainter per band, clipped to its rows.
void DrawParallelogram(Image &target, const Image &source, const Affine &world, QPointF tl,
                       QPointF tr, QPointF bl,
                       Interpolation interpolation = Interpolation::Bilinear, int threads = 1);

// --- Hit tests -------------------------------------------------------------------------------
// True when p lies in the filled shape after the shape has been mapped by `matrix` (none: the
// identity). A singular matrix hits nothing.

// Contains the left and top edges, not the right and bottom ones.
bool HitRect(const QRectF &rect, QPointF p, const Affine *matrix = nullptr);
// The ellipse inscribed in `box`, its boundary included.
bool HitEllipse(const QRectF &box, QPointF p, const Affine *matrix = nullptr);
// A quadrilateral given by its corners in order (either winding); even-odd rule.
bool HitQuad(const std::array<QPointF, 4> &corners, QPointF p, const Affine *matrix = nullptr);
// The parallelogram of three corners (top-left, top-right, bottom-left).
bool HitParallelogram(QPointF tl, QPointF tr, QPointF bl, QPointF p,
                      const Affine *matrix = nullptr);

} // namespace quorvix::imaging
