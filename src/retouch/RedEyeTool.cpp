/*
 * Keeps one correction layer for the current picture and runs each pointer update through the
 * loupe. An update finds the source pixel under the loupe's point, copies the surroundings in,
 * then paints, stores or loads the mask, and finally draws the loupe. The mask lives on between
 * updates, which is how separate dabs build one stroke before it is stored. Each store widens
 * dirty_, and that rectangle later tells which part of the preview must be redrawn when the layer
 * is taken or discarded.
 */
#include "retouch/RedEyeTool.h"

#include "color/ToneCurves.h"
#include "imaging/Blend.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvix::retouch {

// Storing uses the press point as painting does, so the mask goes into the layer over the pixels
// it was painted on, even if the pointer has moved since.
QPoint RedEyeTool::LoupePoint(const RedEyeInput &in) {
  return (in.add || in.remove || in.commitPending) ? in.press : in.pointer;
}

QPoint RedEyeTool::SourcePixel(QPoint p, const framing::CropFrame &frame, int iw, int ih) {
  const framing::Rect &r = frame.imageRect;
  QPoint u = p - QPoint(r.x, r.y);
  // The view transform works on preview-area points, so p is mapped back before the image corner
  // is subtracted. If it has no inverse, the plain offset stays in use.
  if (!frame.layout.untouched()) {
    bool invertible = false;
    const QTransform inverse = frame.ViewTransform().inverted(&invertible);
    if (invertible) {
      const QPointF m = inverse.map(QPointF(p));
      u = QPoint(static_cast<int>(std::lround(m.x())), static_cast<int>(std::lround(m.y()))) -
          QPoint(r.x, r.y);
    }
  }
  return UnturnDisplayPoint(u, frame.layout.rot, r.w, r.h, iw, ih);
}

void RedrawPreviewRegion(const imaging::Image &source, const imaging::Image *layer,
                         imaging::Image &preview, int factor, const QRect &sourceRect,
                         imaging::Orientation orientation) {
  if (preview.isNull() || factor < 1 || sourceRect.isEmpty())
    return;
  const QSize upright = imaging::UprightSize(source.width(), source.height(), orientation);
  // Both ends round down to whole preview pixels, and each is then computed from its full block.
  // With factor 4, source columns 10 to 17 touch preview columns 2 to 4, which read source columns
  // 8 to 19.
  const int x0 = std::max(0, sourceRect.left() / factor);
  const int y0 = std::max(0, sourceRect.top() / factor);
  const int x1 = std::min(preview.width() - 1, sourceRect.right() / factor);
  const int y1 = std::min(preview.height() - 1, sourceRect.bottom() / factor);
  if (x1 < x0 || y1 < y0)
    return;
  // The blocks read, in upright pixels; a turned source is copied out upright first (a few
  // blocks around a stroke), so the sums below read rows either way.
  const QRect blocks =
      QRect(x0 * factor, y0 * factor, (x1 - x0 + 1) * factor, (y1 - y0 + 1) * factor) &
      QRect(QPoint(0, 0), upright);
  if (blocks.isEmpty())
    return;
  const imaging::Image *pixels = &source;
  QPoint origin(0, 0); // where `pixels` starts in the upright picture
  imaging::Image turned;
  if (orientation != imaging::Orientation::Normal) {
    turned = imaging::Image(blocks.width(), blocks.height(), imaging::PixelFormat::Rgb24);
    if (turned.isNull())
      return;
    imaging::CopyUprightRect(source, orientation, blocks, turned, QPoint(0, 0));
    pixels = &turned;
    origin = blocks.topLeft();
  }
  for (int py = y0; py <= y1; ++py) {
    uint32_t *out = preview.row(py);
    // Blocks are clipped to the source: a strip narrower than the factor has a partial block.
    const int sy0 = py * factor, sy1 = std::min(sy0 + factor, upright.height());
    for (int px = x0; px <= x1; ++px) {
      const int sx0 = px * factor, sx1 = std::min(sx0 + factor, upright.width());
      uint32_t sum[3] = {0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy) {
        // The copied-out pixels start at `origin`, while the layer covers the whole upright
        // picture and is indexed without it.
        const uint32_t *s = pixels->row(sy - origin.y());
        const uint32_t *l = layer ? layer->row(sy) : nullptr;
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint32_t p = s[sx - origin.x()];
          const uint32_t v = l ? imaging::BlendOver(p, l[sx]) : p;
          sum[0] += v & 0xFF;
          sum[1] += (v >> 8) & 0xFF;
          sum[2] += (v >> 16) & 0xFF;
        }
      }
      // n counts the pixels really summed, so a partial block is not darkened. Adding n / 2 rounds
      // to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3.
      const uint32_t n = uint32_t(std::max(sx1 - sx0, 1)) * uint32_t(std::max(sy1 - sy0, 1));
      out[px] = 0xFF000000u | (((sum[2] + n / 2) / n) << 16) | (((sum[1] + n / 2) / n) << 8) |
                ((sum[0] + n / 2) / n);
    }
  }
}

RedEyeTool::Outcome RedEyeTool::Update(const RedEyeInput &in, const framing::CropFrame &frame,
                                       const RedEyeImage &image, const color::ToneTables &tables,
                                       QImage &composed,
                                       const std::function<void()> &redrawPlaced) {
  const imaging::Image &source = *image.source;
  const QSize upright = imaging::UprightSize(source.width(), source.height(), image.orientation);
  const QPoint p = LoupePoint(in);
  const QPoint ip = SourcePixel(p, frame, upright.width(), upright.height());
  const LoupeRects rects = ComputeLoupeRects(ip.x(), ip.y(), upright.width(), upright.height());
  // This copy is needed on each update, because the last RenderLoupe left its finished picture in
  // loupeSource.
  imaging::CopyUprightRect(source, image.orientation, rects.a, loupe_.loupeSource,
                           rects.b.topLeft());

  Outcome outcome = Outcome::Hover;
  // A held button wins over a pending store, so nothing is stored while a stroke is still being
  // painted.
  if (in.add || in.remove) {
    outcome = Outcome::Painted;
    const QPoint centre = BrushCentre(in.pointer - in.press, frame.layout.rot, frame.layout.angle);
    PaintDab(loupe_.loupeMask, rects.b, centre, brushSize_, in.add);
    // This runs even when PaintDab skipped the dab; it then just recomputes the colours from the
    // same source pixels.
    CorrectionPass(loupe_.loupeMask, loupe_.loupeSource, rects.b);
  } else if (in.commitPending) {
    outcome = Outcome::Stored;
    if (!layer_) {
      layer_ = std::make_unique<imaging::Image>(upright.width(), upright.height(),
                                                imaging::PixelFormat::Argb32);
      // Dropping the empty image keeps hasLayer() false, and a later store tries the allocation
      // again.
      if (layer_->isNull()) { // out of memory: the stroke cannot be kept
        layer_.reset();
        return outcome;
      }
    }
    // Transparent mask pixels are copied as well, which is how a removed correction disappears
    // from the layer.
    CopyRect(loupe_.loupeMask, rects.b, *layer_, rects.a);
    dirty_ = dirty_.united(rects.a);
    if (image.preview)
      RedrawPreviewRegion(source, layer_.get(), *image.preview, image.previewFactor, rects.a,
                          image.orientation);
    // Runs after the preview redraw, so a picture built from the preview includes the new
    // correction.
    if (redrawPlaced)
      redrawPlaced();
  } else if (layer_) {
    // Loading the stored correction while hovering lets the next stroke add to it or take from it.
    // Without a layer the mask is left as it is.
    CopyRect(*layer_, rects.a, loupe_.loupeMask, rects.b);
  }

  // When hovering without a layer the mask is not drawn, whatever it still holds.
  RenderLoupe(loupe_, rects.b, layer_ || in.add || in.remove, tables, frame.layout.rot,
              frame.layout.angle, image.display);
  if (!composed.isNull()) {
    QPainter painter(&composed);
    painter.drawImage(p - QPoint(kLoupeSize / 2, kLoupeSize / 2),
                      std::as_const(loupe_.loupeSource).view());
  }
  return outcome;
}

// The preview must be redrawn before dirty_ is emptied, since dirty_ limits the redraw. `image`
// has to be the picture the layer was painted on. Without a layer the result is null.
std::unique_ptr<imaging::Image> RedEyeTool::TakeLayer(const RedEyeImage &image) {
  if (layer_ && image.source && image.preview)
    RedrawPreviewRegion(*image.source, nullptr, *image.preview, image.previewFactor, dirty_,
                        image.orientation);
  dirty_ = QRect();
  return std::move(layer_);
}

// Follows the same order as TakeLayer, but frees the layer here instead of handing it over.
void RedEyeTool::DiscardLayer(const RedEyeImage &image) {
  if (layer_ && image.source && image.preview)
    RedrawPreviewRegion(*image.source, nullptr, *image.preview, image.previewFactor, dirty_,
                        image.orientation);
  layer_.reset();
  dirty_ = QRect();
}

// Hovering without a layer does not reset the mask, so an unstored stroke would otherwise be
// carried into the next one.
void RedEyeTool::ClearMask() {
  loupe_.loupeMask.view().fill(0u);
}

} // namespace quorvix::retouch
