#pragma once
// Red-eye retouch: the pixel formula, the soft brush, the 128 x 128 loupe and the
// full-resolution correction layer. Everything here runs on the user-interface thread, except
// that a finished layer is handed to the export worker, which then owns it.

#include "framing/CropLayout.h"
#include "imaging/Image.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>

namespace quorvix::color {
struct ToneTables;
class ColorTransform;
} // namespace quorvix::color

namespace quorvix::retouch {

constexpr int kLoupeSize = 128;

// The brush diameters in image pixels, smallest first; 13 at start.
constexpr std::array<int, 5> kBrushSizes = {7, 9, 13, 19, 27};
constexpr int kDefaultBrushSize = 13;

// Next brush size for a wheel step: a positive delta takes the next larger size, zero or
// negative the next smaller, both wrapping around.
int NextBrushSize(int brushSize, int wheelDelta);

// The corrected color of one reddish pixel, 0xAARRGGBB in and out; 0 (transparent) when the
// pixel is not reddish.
uint32_t CorrectRedEyePixel(uint32_t argb);

// Dab strength at (i, j) of a brush box of `brushSize` pixels; -1 outside the round brush.
int BrushStrength(int brushSize, int i, int j);

// The source rectangle A and the loupe rectangle B for a loupe centred on source pixel
// (ix, iy) of an IW x IH image; both have the same size (possibly empty at the far border).
struct LoupeRects {
  QRect a;
  QRect b;
};
LoupeRects ComputeLoupeRects(int ix, int iy, int iw, int ih);

// Undoes the quarter turn: u is the offset from the image display rectangle's top-left
// (Wd x Hd on screen), the result a source pixel of the IW x IH image. Unsigned arithmetic
// with truncated quotients, as the display mapping uses.
QPoint UnturnDisplayPoint(QPoint u, framing::QuarterTurn rot, int wd, int hd, int iw, int ih);

// The brush centre in loupe coordinates for a pointer offset `delta` from the press point,
// with the loupe's turn (rot, angle) undone.
QPoint BrushCentre(QPoint delta, framing::QuarterTurn rot, float angle);

// Paints one dab into `mask` (Argb32, loupe-sized) when the brush box lies wholly inside `b`;
// returns false when it was skipped. Adding keeps the stronger alpha; removing caps it.
bool PaintDab(imaging::Image &mask, const QRect &b, QPoint centre, int brushSize, bool add);

// After every paint: within `b`, each mask pixel with alpha becomes the corrected color of the
// loupe source pixel under it (alpha kept); the rest of `b` becomes 0.
void CorrectionPass(imaging::Image &mask, const imaging::Image &loupeSource, const QRect &b);

// The loupe: three 128 x 128 images that live as long as the tool that holds them.
struct RedEyeLoupe {
  RedEyeLoupe();
  imaging::Image loupeSource; // Rgb24
  imaging::Image loupeMask;   // Argb32
  imaging::Image loupeView;   // Rgb24
};

// Copies rectangle `a` of `from` into rectangle `b` (same size) of `to`, one to one, alpha
// included; both images must have the same pixel layout width (4 bytes).
void CopyRect(const imaging::Image &from, const QRect &a, imaging::Image &to, const QRect &b);

// Draws the finished loupe: the mask over the source (when `overlay`), the tone tables, grey
// outside `b`, converted for the screen by `display` when given, turned by rot and angle. The
// result is left in loupe.loupeSource, ready to be drawn centred on the loupe's point.
void RenderLoupe(RedEyeLoupe &loupe, const QRect &b, bool overlay, const color::ToneTables &tables,
                 framing::QuarterTurn rot, float angle,
                 const color::ColorTransform *display = nullptr);

} // namespace quorvix::retouch
