#pragma once
// The crop frame of the current image and the placement of the image under it.
//
// The frame has the proportions of the chosen size preset and sits fixed in the centre of the
// preview area; the user moves, turns and scales the image beneath it. Every change of the
// placement goes through the Set* functions, which keep the frame covered by the image.
//
// All coordinates are preview-area pixels relative to the area's top-left corner. The edit
// session owns one CropFrame for the current image and uses it on the user-interface thread;
// it is a plain value, so the export job takes a copy to another thread.

#include "framing/CropLayout.h"
#include "framing/PresetValues.h"

#include <QTransform>

#include <cstdint>
#include <optional>

namespace quorvix::framing {

// An integer rectangle: left/top edge and size.
struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;

  friend bool operator==(const Rect &, const Rect &) = default;
};

struct CropFrame {
  // The quarter turn and where the user has put the turned image.
  CropLayout layout;
  // Width-to-height ratio of the frame in the source orientation.
  float aspect = 1.0f;
  // Where the quarter-turned image is drawn with no layout applied; w x h is the displayed
  // size after the quarter turn. x or y is negative when the image exceeds the area.
  Rect imageRect;
  // The crop frame.
  Rect frameRect;
  // The preview-area size the two rectangles were fitted to (set by FitFrame); the view
  // transform scales about its centre.
  int32_t areaWidth = 0;
  int32_t areaHeight = 0;

  // Sets `aspect` for the selected size preset, or for "auto" (no preset: the image's own
  // proportions), and the source size iw x ih. Only the preset's sides count, not their
  // unit; they carry no orientation: a preset on a portrait source gives a portrait frame. A
  // preset whose sides are not finite and positive frames like "auto".
  void ComputeAspect(const std::optional<SizePresetValue> &preset, uint32_t iw, uint32_t ih);

  // Sets `frameRect` and `imageRect` for a preview area of areaW x areaH pixels, `aspect`,
  // the quarter turn and the source size iw x ih: the frame as large as the margins allow, the
  // image scaled to just cover it, both centred.
  void FitFrame(int32_t areaW, int32_t areaH, uint32_t iw, uint32_t ih);

  // angle 0, no pan, zoom 1; the quarter turn stays.
  void ResetLayout();

  // The matrix (row-vector convention, as QTransform and QPainter use it) that maps
  // image-display coordinates, those of `imageRect`, to preview-area coordinates: turn by
  // l.angle about the centre of imageRect, scale by l.zoom about the centre of the area, shift
  // by the pan. The quarter turn is not part of it (imageRect is already turned).
  QTransform ViewTransform(const CropLayout &l) const;
  QTransform ViewTransform() const { return ViewTransform(layout); }

  // Whether the frame is covered by the image placed with the layout l (its quarter turn is
  // not read). Corners on the image's edge count as covered.
  bool FrameFits(const CropLayout &l) const;

  // Each tries to move one layout value to v and returns true if the value changed (callers
  // redraw only then). A request that would uncover the frame is shortened to the last
  // whole step that keeps it covered, or refused.
  bool SetPanX(float v);
  bool SetPanY(float v);
  // Refused when the change exceeds 90 degrees; shortened in steps of 0.1 degree.
  bool SetAngle(float v);
  // Refused for values above 4, for 0, negative and non-finite values. Growing is always
  // allowed; shrinking stops where the frame is just covered.
  bool SetZoom(float v);

  // After the preview area has settled at a new size: refit, then scale the pan with the
  // displayed image size so that the framed picture stays the same. Angle and zoom are kept;
  // the result is not tested for containment.
  void Relayout(int32_t areaW, int32_t areaH, uint32_t iw, uint32_t ih);

private:
  // Whether the frame stays covered with one value of the layout changed to v.
  bool FitsWith(float CropLayout::*value, float v) const {
    CropLayout candidate = layout;
    candidate.*value = v;
    return FrameFits(candidate);
  }
};

} // namespace quorvix::framing
