#pragma once
// The red-eye tool behind the brush over the preview: the loupe, the brush size and the
// correction layer of the current image, and the one update behind hovering, painting and
// storing.
// User-interface thread only; the layer leaves through TakeLayer() to the export worker.

#include "framing/CropFrame.h"
#include "imaging/Orientation.h"
#include "retouch/RedEye.h"

#include <QImage>

#include <functional>
#include <memory>

namespace quorvix::color {
struct ToneTables;
class ColorTransform;
} // namespace quorvix::color

namespace quorvix::retouch {

// Everything one update reads. Points are preview-area pixels (client point minus the preview
// area's top-left corner).
struct RedEyeInput {
  QPoint pointer;             // the current pointer position
  QPoint press;               // the press point of the current or last button press
  bool add = false;           // left button down: paint the correction in
  bool remove = false;        // right button down: take it away
  bool commitPending = false; // a button was released: store the loupe into the layer
};

// The image the tool works on. The tool works on the upright picture: the layer, the loupe
// and the preview are upright; the source is read through its orientation.
struct RedEyeImage {
  const imaging::Image *source = nullptr; // full resolution, Rgb24, as stored
  imaging::Image *preview = nullptr;      // the slot's reduced upright copy, redrawn at a store
  int previewFactor = 1; // preview = upright source / previewFactor (a power of two)
  imaging::Orientation orientation = imaging::Orientation::Normal; // how the source shows upright
  // How its colours reach the screen (the file's profile to the screen's); null: as they are.
  const color::ColorTransform *display = nullptr;
};

class RedEyeTool {
public:
  enum class Outcome { Hover, Painted, Stored };

  // The loupe's point: the press point while painting or storing, else the pointer.
  static QPoint LoupePoint(const RedEyeInput &in);

  // The upright source pixel under preview-area point p for the frame's current placement
  // (iw x ih: the upright source).
  static QPoint SourcePixel(QPoint p, const framing::CropFrame &frame, int iw, int ih);

  // One update: copies the source around the loupe's point into the loupe, then hovers (loads
  // the stored correction into the mask), stores (mask into the layer, creating it; the
  // preview is redrawn with the layer where it changed; then `redrawPlaced` runs) or paints a
  // dab plus the correction pass; finally draws the loupe centred on the loupe's point into
  // `composed`. The caller has composed the preview before, and shows it afterwards.
  Outcome Update(const RedEyeInput &in, const framing::CropFrame &frame, const RedEyeImage &image,
                 const color::ToneTables &tables, QImage &composed,
                 const std::function<void()> &redrawPlaced = {});

  int brushSize() const { return brushSize_; }
  void WheelBrush(int delta) { brushSize_ = NextBrushSize(brushSize_, delta); }

  bool hasLayer() const { return layer_ != nullptr; }
  const imaging::Image *layer() const { return layer_.get(); }
  // The layer for the export; the tool holds none afterwards. With an image, its preview is
  // first put back as the picture without the layer (what a second save would write).
  std::unique_ptr<imaging::Image> TakeLayer(const RedEyeImage &image = {});
  // On an image change: redraws the preview without the layer where it held corrections, then
  // drops the layer. `image` may name no preview (nothing is redrawn then).
  void DiscardLayer(const RedEyeImage &image);

  // Shift released: the mask is cleared so a stroke that was not stored leaves no trace.
  void ClearMask();

  RedEyeLoupe &loupe() { return loupe_; }

private:
  RedEyeLoupe loupe_;
  std::unique_ptr<imaging::Image> layer_;
  QRect dirty_; // source pixels the layer has touched
  int brushSize_ = kDefaultBrushSize;
};

// Recomputes the preview pixels that cover rectangle `sourceRect` of the upright source: the
// box mean of the upright source (`source` as stored, shown upright by `orientation`) with
// `layer` (upright, if any) blended over it, by `factor`.
void RedrawPreviewRegion(const imaging::Image &source, const imaging::Image *layer,
                         imaging::Image &preview, int factor, const QRect &sourceRect,
                         imaging::Orientation orientation = imaging::Orientation::Normal);

} // namespace quorvix::retouch
