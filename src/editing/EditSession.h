#pragma once
// The current image's edit state, below any window: its crop frame, its color state and tone
// tables, and the three buffers of the preview area (the placed image, the composed preview
// and the histogram panel) with the level counts a color step reuses. Operations change the
// state; Recompose draws it. Nothing here shows anything: the window hands the composed
// preview to its preview widget afterwards.
//
// The area, the frame and every point are screen (logical) pixels; the buffers hold the
// screen's device pixels, devicePixelRatio() of them for each, so a high-density screen shows
// the picture at its own resolution. While a drag moves the frame there, a step may be drawn
// at screen pixels instead (RecomposeMoving) and the device pixels follow at its rest.
//
// One session serves the program for its whole run, owned by the window that edits with it;
// user-interface thread only.

#include "color/ColorPolicy.h"
#include "color/ColorTransform.h"
#include "color/PreviewComposition.h"
#include "color/ToneCurves.h"
#include "editing/Selections.h"
#include "framing/CropFrame.h"
#include "framing/PointerDrag.h"
#include "imaging/Image.h"

#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>

namespace quorvix::editing {

class EditSession {
public:
  EditSession();

  // The screen's size in screen pixels (empty: not known). An area is taken at most this
  // large: a window larger than its screen (a size edited into the store) frames and draws the
  // part of its area that a screen can show, from the top-left corner, so no buffer holds more
  // pixels than the screen has.
  void SetScreenSize(QSize screen) { screen_ = screen; }
  // The preview area's current size, which frames are fitted to from now on. The buffers
  // keep theirs until Resize, once the size has settled.
  void SetArea(int areaWidth, int areaHeight);
  // The settled size: the buffers are made anew at it (blank until the next Recompose), at
  // `devicePixelRatio` pixels for each of its own, and a loaded image's frame follows it.
  void Resize(int areaWidth, int areaHeight, double devicePixelRatio = 1.0);
  QSize areaSize() const { return area_; }
  double devicePixelRatio() const { return ratio_; }

  // ---- the choices each image starts from
  const Selections &selections() const { return selections_; }
  // The whole set at once (the remembered ones at start, or a restore): it takes effect from
  // the next image or Refit on; the current frame stays as it is.
  void SetSelections(const Selections &selections) { selections_ = selections; }
  // The size list chose `entry`, whose preset is `size`: the current image is framed for it
  // anew, its quarter turn kept. False when no image is loaded (the choice is still taken).
  bool ChooseSize(int entry, const std::optional<framing::SizePresetValue> &size);

  // A new current image: `preview` is its reduced copy, which the caller keeps alive and in
  // place until the next NewImage or Release (red-eye strokes redraw it there); the source is
  // sourceWidth x sourceHeight. The frame starts over for the size preset, its quarter turn
  // held or back to the source's, and the color policy applies. Returns true when the colors
  // changed (the bars must follow).
  bool NewImage(const imaging::Image &preview, int sourceWidth, int sourceHeight);
  // The same image starts over as if new (Save/Next on the last image).
  bool StartOver();
  // No image any more: the buffers are freed; the frame and colors stay for the next one.
  void Release();
  bool hasImage() const { return preview_ != nullptr; }
  const imaging::Image *preview() const { return preview_; }

  // ---- the crop frame; each is false, changing nothing, while no image is loaded.
  // Layout back to none, refitted for the size preset; the quarter turn back to the source's
  // unless held (the presets were replaced).
  bool Refit() { return ResetFrame(selections_.holdQuarterTurn); }
  // An absolute quarter turn: the layout starts over.
  bool SetQuarterTurn(framing::QuarterTurn rot);
  // The quarter turn the first image starts with, before any image is loaded.
  void SetStartQuarterTurn(framing::QuarterTurn rot) { frame_.layout.rot = rot; }
  // The layout as it can be kept beyond this window: the pan as a fraction of the displayed
  // picture's width and height, so it means the same in an area of another size.
  framing::CropLayout PortableLayout() const;
  // Puts back a layout kept by PortableLayout (its quarter turn included) over the fitted
  // frame; false, changing nothing, when it would uncover the frame or no image is loaded.
  bool RestorePortableLayout(const framing::CropLayout &kept);
  // True when the layout changed.
  bool ApplyFrameKey(framing::FrameKey key);
  // One pointer update in normal mode over the preview area `area` (client pixels).
  framing::DragResult ApplyPointer(framing::PointerState &state, const framing::PointerInput &in,
                                   const QRect &area);

  // ---- colors
  // The colors remembered from the last run, as the policy takes them: hold restores the
  // current ones, store the stored ones (the first image then starts with them).
  void RestoreColors(color::ColorPolicy policy, const color::ColorSettings &current,
                     const color::ColorSettings &stored);
  // The bars moved to `positions`.
  void SetColors(const color::ColorSettings &positions);
  // One keypad step of a control; false (nothing changes) at the end of its range.
  bool ApplyColorStep(color::ColorControl control, int direction);
  // The correction toggle; false when there was nothing to switch off.
  bool ToggleCorrection();
  // The store button: the current colors become the stored ones and the policy is "store",
  // or "reset" when they are all zero. Returns the policy to show.
  color::ColorPolicy StoreColors();

  // ---- display
  // How the current picture's colours reach the screen: its profile converted to the
  // screen's, or null (no profile, sRGB, unusable) to show the numbers as they are. The
  // composed preview converts as its last step; what is counted and corrected stays the
  // file's. Kept until changed; the caller sets it with each new image.
  void SetDisplayTransform(std::shared_ptr<const color::ColorTransform> display) {
    display_ = std::move(display);
  }
  const color::ColorTransform *displayTransform() const { return display_.get(); }

  // ---- drawing
  // Draws the placed image anew when `place` (a frame change; a color change leaves it),
  // then the composed preview; with `histogram` the panel as well. False when there is
  // nothing to draw (no image or no buffers).
  bool Recompose(bool place, bool histogram);
  // The red-eye paths: the placed image redrawn from the (retouched) preview, and the
  // composed preview without counting levels.
  void DrawPlaced();
  void ComposeWithoutCounts();
  // One step of a drag that moved the frame. On a dense screen (ratio above 1) the placed
  // image and the preview are drawn at screen pixels and repeated onto the device pixels, and
  // the histogram panel keeps what it showed, so the picture keeps up with the pointer; the
  // session is then moving() until the next Recompose, which draws at device pixels again
  // (placing the image even for a color step). At ratio 1 the same as Recompose(true,
  // histogram). False when there is nothing to draw.
  bool RecomposeMoving(bool histogram);
  // The composed preview was last drawn by a drag step at screen pixels: the drag's rest must
  // draw it again with Recompose(true, histogram).
  bool moving() const { return moving_; }

  const framing::CropFrame &frame() const { return frame_; }
  const color::ColorState &color() const { return color_; }
  const color::ToneTables &tables() const { return tables_; }
  const imaging::Image &placed() const { return placed_; }
  imaging::Image &composed() { return composed_; }
  const imaging::Image &composed() const { return composed_; }
  // The composed preview to paint on in screen pixels (its device pixel ratio set): what is
  // drawn there at 128 screen pixels covers 128 of them on any density.
  QImage composedView();
  const imaging::Image &histogramPanel() const { return histogram_; }
  const color::LevelCounts &levels() const { return levels_; }
  // The frame in the buffers' (device) pixels.
  QRect frameRect() const;

private:
  bool ResetFrame(bool keepQuarterTurn);
  void ApplyColorPolicy(color::ColorPolicy policy, bool *changed);
  const imaging::Image &MovingLevel();

  Selections selections_;
  framing::CropFrame frame_;
  color::ColorState color_;
  color::ToneTables tables_ = color::IdentityToneTables();
  std::shared_ptr<const color::ColorTransform> display_;
  const imaging::Image *preview_ = nullptr;
  uint32_t sourceWidth_ = 0;
  uint32_t sourceHeight_ = 0;
  QSize area_;
  QSize screen_;
  double ratio_ = 1.0;
  imaging::Image placed_;    // preview-area size in device pixels
  imaging::Image composed_;  // preview-area size in device pixels
  imaging::Image histogram_; // kHistogramSide screen pixels square, for the window's whole life
  color::Histograms histograms_;
  // The placed image's levels inside the frame from the last counting composition; invalid
  // whenever the placed image has been drawn since.
  color::LevelCounts levels_;
  // A drag's drawing at screen pixels, made on the first drag step on a dense screen; while
  // moving_ the device-pixel placed image is out of date.
  imaging::Image placedSmall_;
  imaging::Image composedSmall_;
  bool moving_ = false;
  // The preview halved, which a drag step samples when the preview has two or more of its
  // pixels for each screen pixel; made on a drag's first step, dropped with every full
  // placement, since red-eye strokes redraw the preview in place.
  imaging::Image previewHalf_;
};

} // namespace quorvix::editing
