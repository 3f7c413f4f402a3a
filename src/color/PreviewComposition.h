#pragma once
// The composed preview: the placed image corrected through the tone tables inside the crop
// frame, at half brightness outside it, with a one-pixel hatched ring just outside the frame.
// While the histogram display is active the corrected values inside the frame are counted in
// the same pass.
//
// Both images are owned by the caller (the edit session keeps them);
// call on the thread that owns them. The work may be split over `threads` threads internally.

#include "color/ToneCurves.h"
#include "imaging/Image.h"

#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>

namespace quorvix::color {

class ColorTransform;

// Count v of a channel: the pixels inside the frame whose corrected value in that channel is v.
struct Histograms {
  std::array<int32_t, 256> histRed{};
  std::array<int32_t, 256> histGreen{};
  std::array<int32_t, 256> histBlue{};
};

// The placed image's own levels inside the frame, as last counted. A color step changes
// neither the placed image nor the frame, so the caller may keep one of these beside the two
// images and let color steps reuse it instead of counting again.
struct LevelCounts {
  std::array<int32_t, 256> red{};
  std::array<int32_t, 256> green{};
  std::array<int32_t, 256> blue{};
  QRect frame;
  QSize size;
  bool valid = false;
};

// Writes every pixel of `composed` from `placed` (both Rgb24, the same size) and `frame`
// (left, top, fw, fh in the images' pixels). With `histograms` (the display active) the three
// histograms are zeroed and filled with the values written inside the frame; without, nothing
// is counted. `composed` does not depend on its previous contents. Returns false, and changes
// nothing, when the images are null or differ in size or format.
// threads <= 0: all hardware threads; the result is the same for every thread count.
//
// With `levels`, the counting is remembered there. With `reuseLevels` as well, and counts of
// the same frame and size at hand, the histograms are made from them without counting: pass
// it only when the placed image has not been drawn since (a color step); the result is the
// same as counting.
//
// `ringScale` is the images' pixels per screen pixel (a high-density screen has 2): the ring
// is that many pixels wide and its hatch is drawn in cells of that size, so it looks the same
// on every screen.
//
// With `display`, each finished row (corrected, dimmed and ringed) is converted from the
// file's profile to the screen's as the last step; the histograms still count the file's own
// corrected numbers.
bool ComposePreview(const imaging::Image &placed, imaging::Image &composed, const QRect &frame,
                    const ToneTables &tables, Histograms *histograms, int threads = 1,
                    LevelCounts *levels = nullptr, bool reuseLevels = false, int ringScale = 1,
                    const ColorTransform *display = nullptr);

} // namespace quorvix::color
