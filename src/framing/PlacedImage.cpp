#include "framing/PlacedImage.h"

#include "imaging/Affine.h"
#include "imaging/Drawing.h"
#include "imaging/Parallel.h"

#include <algorithm>

namespace quorvix::framing {

PlacementCorners CornersForQuarterTurn(QuarterTurn rot, const Rect &r) {
  const int x = r.x;
  const int y = r.y;
  const int x1 = r.x + r.w;
  const int y1 = r.y + r.h;
  // The picture's edges go onto the rectangle's edges, so each pixel centre lands on a pixel
  // centre and a turn at one screen pixel per image pixel is an exact copy.
  switch (rot) {
  case QuarterTurn::Clockwise: // the top edge ends up on the right
    return {{x1, y}, {x1, y1}, {x, y}};
  case QuarterTurn::CounterClockwise: // the top edge ends up on the left
    return {{x, y1}, {x, y}, {x1, y1}};
  case QuarterTurn::Half:
    return {{x1, y1}, {x, y1}, {x1, y}};
  case QuarterTurn::None:
    break;
  }
  return {{x, y}, {x1, y}, {x, y1}};
}

bool DrawPlacedImage(imaging::Image &target, const imaging::Image &preview, const CropFrame &frame,
                     int threads, double devicePixelRatio) {
  if (target.isNull() || preview.isNull()) {
    return false;
  }
  // White behind the image, filled in bands on the same threads as the drawing.
  imaging::ParallelRows(target.height(), threads, [&target](int begin, int end) {
    for (int y = begin; y < end; ++y)
      std::fill_n(target.row(y), target.width(), 0xFFFFFFFFu);
  });
  const PlacementCorners c = CornersForQuarterTurn(frame.layout.rot, frame.imageRect);
  const imaging::Affine world =
      imaging::Affine::FromQTransform(frame.ViewTransform()) *
      imaging::Affine::Scaling(devicePixelRatio, devicePixelRatio); // screen to buffer pixels
  imaging::DrawParallelogram(target, preview, world, QPointF(c.topLeft), QPointF(c.topRight),
                             QPointF(c.bottomLeft), imaging::Interpolation::Bilinear, threads);
  return true;
}

} // namespace quorvix::framing
