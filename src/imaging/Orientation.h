#pragma once
// The EXIF Orientation of a picture and the pure pieces that show its stored pixels upright
// without an upright copy: the upright size, the affine maps between upright and stored
// coordinates, and the parallelogram the stored image is drawn into. Small images (tiles,
// thumbnails) may be turned outright with OrientImage.
//
// Coordinates are pixels with the y axis down; a pixel (x, y) covers [x, x+1) x [y, y+1), so
// the maps take each pixel's centre to the centre of the pixel it shows. Plain values and
// functions; any thread.

#include "imaging/Affine.h"
#include "imaging/Image.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace quorvix::imaging {

// How the stored rows and columns lie in the upright picture (the EXIF values).
enum class Orientation : uint8_t {
  Normal = 1,     // as stored
  MirrorH = 2,    // mirrored left to right
  Rotate180 = 3,  // turned half round
  MirrorV = 4,    // mirrored top to bottom
  Transpose = 5,  // mirrored across the top-left to bottom-right diagonal
  Rotate90 = 6,   // shown turned 90 degrees clockwise
  Transverse = 7, // mirrored across the other diagonal
  Rotate270 = 8,  // shown turned 90 degrees counter-clockwise
};

// The tag's value as an orientation: 1 to 8 as they are, anything else Normal.
Orientation OrientationFromTag(long value);

// True for the values that swap width and height (5 to 8).
constexpr bool SwapsSides(Orientation o) {
  return o >= Orientation::Transpose;
}

// The orientation of the picture that shows the upright picture of `first` as `then` (as if
// that upright picture were stored): how the stored pixels lie in the final picture. A
// quarter turn of an oriented file is one orientation, so it is copied as exactly.
Orientation Compose(Orientation first, Orientation then);

// The upright picture's width and height for a stored storedWidth x storedHeight.
QSize UprightSize(int storedWidth, int storedHeight, Orientation o);

// Upright coordinates to stored ones, and back, for a stored storedWidth x storedHeight.
Affine UprightToStored(Orientation o, int storedWidth, int storedHeight);
Affine StoredToUpright(Orientation o, int storedWidth, int storedHeight);

// Where the stored image's top-left, top-right and bottom-left corners lie in the upright
// picture: the parallelogram DrawParallelogram draws the stored pixels upright into (give it
// the upright picture's own world transform, e.g. the preview's placement).
struct UprightCorners {
  QPointF topLeft, topRight, bottomLeft;
};
UprightCorners StoredCornersUpright(Orientation o, int storedWidth, int storedHeight);

// The parallelogram to draw the stored image into so that its upright picture fills the one
// given for the upright picture (tl, tr, bl receive the upright picture's top-left, top-right
// and bottom-left corners). The answer depends only on the shape, so a box-reduced copy of the
// stored image may be drawn into it as well.
UprightCorners StoredCornersFor(Orientation o, int storedWidth, int storedHeight, QPointF tl,
                                QPointF tr, QPointF bl);

// Copies the upright rectangle `from` of the picture `stored` shows (upright coordinates,
// which must lie inside the upright picture) one to one into `to` with its top-left at `at`
// (the whole rectangle must fit). Pixels keep all four bytes.
void CopyUprightRect(const Image &stored, Orientation o, const QRect &from, Image &to, QPoint at);

// An upright copy of `stored` (same format; dpi swapped with the sides), for small images.
// A null image gives a null one.
Image OrientImage(const Image &stored, Orientation o);

} // namespace quorvix::imaging
