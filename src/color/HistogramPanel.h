#pragma once
// The 109 x 109 histogram panel: grey bars of the corrected values inside the crop frame and
// the three tone curves over them. The caller owns the panel image (the edit session keeps it
// for its whole life, and the window shows it as it is between drawings); user-interface thread.

#include "color/PreviewComposition.h"
#include "color/ToneCurves.h"
#include "imaging/Image.h"

#include <QPoint>

#include <array>
#include <cstdint>

namespace quorvix::color {

inline constexpr int kHistogramSide = 109;
// The panel is laid out only from this client height on.
inline constexpr int kHistogramMinClientHeight = 685;
// One level is this many panel pixels (109 / 256, exact in single precision).
inline constexpr float kHistogramScale = 109.0f / 256.0f;

// Whether a composition counts and draws the panel: a high enough window, an image loaded,
// the histogram option on and Shift not held (Shift is the red-eye mode).
bool HistogramActive(int clientHeight, bool imageLoaded, bool histoOption, bool shiftHeld);

// Where the panel is drawn in the main window's client area.
inline QPoint HistogramPanelOrigin(int clientWidth, int clientHeight) {
  return {clientWidth - 126, (clientHeight - kHistogramMinClientHeight) / 2 + 167};
}

// One thousandth of the frame's pixel count; 0 for frames below 1000 pixels.
int32_t HistogramDivisor(int32_t fw, int32_t fh);

// The 128 bar heights: the values of the three channels on levels i and i + 1 (i even) over
// the divisor, cut at the panel height. A divisor of 0 gives no bars (all 0).
std::array<int, 128> HistogramBars(const Histograms &h, int32_t divisor);

// The side of the panel's image on a screen of this device pixel ratio: the panel always
// covers 109 x 109 screen pixels, drawn at the screen's own density.
int HistogramPanelPixels(double devicePixelRatio);

// Redraws the whole panel (a square Rgb24 image of HistogramPanelPixels(ratio), ratio >= 1):
// light grey, the bars without anti-aliasing, then the curves anti-aliased, red, green and
// blue for each segment in turn, all in the panel's 109-pixel units scaled to its side. fw x fh
// is the frame in the pixels the histograms counted. Returns false (nothing drawn) for a panel
// of another shape, below 109 pixels or of another format.
bool DrawHistogramPanel(imaging::Image &panel, const Histograms &histograms,
                        const ToneTables &tables, int32_t fw, int32_t fh);

} // namespace quorvix::color
