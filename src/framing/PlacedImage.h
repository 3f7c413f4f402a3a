#pragma once
// Drawing the current image, quarter-turned and placed by the crop frame, into the
// placed-image buffer of the preview area. The caller owns both images (the edit session keeps
// the buffer at the preview area's size); call on the thread that owns the target.
//
// Stored red-eye corrections reach the preview by being drawn into the preview image itself
// before this is called.

#include "framing/CropFrame.h"
#include "imaging/Image.h"

#include <QPoint>

namespace quorvix::framing {

// Where the preview image's top-left, top-right and bottom-left corners go for the quarter
// turn `rot`: onto the corners of imageRect, the picture's edges on the rectangle's edges.
struct PlacementCorners {
  QPoint topLeft;
  QPoint topRight;
  QPoint bottomLeft;
};
PlacementCorners CornersForQuarterTurn(QuarterTurn rot, const Rect &imageRect);

// Clears `target` (the placed-image buffer, Rgb24) to opaque white, then draws `preview`
// bilinearly into the parallelogram of CornersForQuarterTurn under the frame's view transform.
// The frame is in screen (logical) pixels; the target has `devicePixelRatio` pixels for each,
// so on a high-density screen the image is sampled at every device pixel. Returns false
// (target untouched) for a null target or preview.
// threads <= 0: all hardware threads; the result is the same for every thread count.
bool DrawPlacedImage(imaging::Image &target, const imaging::Image &preview, const CropFrame &frame,
                     int threads = 1, double devicePixelRatio = 1.0);

} // namespace quorvix::framing
