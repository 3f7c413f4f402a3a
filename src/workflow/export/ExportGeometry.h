#pragma once
// The output size, scale, pan and resolution of an export, from the source size, the crop
// frame and the two preset selections. A pure function of plain values: any thread.
//
// Arithmetic: the inputs are the stored single-precision values; every product and quotient
// is formed in double from them and truncated toward zero where a whole number is needed, so
// 2000 x 1.504f gives 3007, not 3008. Results that are single precision (scale, dpi, offsets)
// are rounded once, at the end of their own expression.

#include "framing/CropFrame.h"
#include "framing/PresetValues.h"

#include <cstdint>
#include <optional>

namespace quorvix::workflow {

// The framing values of the current image at the moment Save/Next is confirmed.
struct ExportFraming {
  framing::CropLayout layout;
  float aspect = 1.0f; // frame width / height in the source orientation
  // Where the quarter-turned image is shown at zoom 1 (preview pixels): the pan is measured
  // against its size.
  framing::Rect imageRect;
};

struct ExportRequest {
  int32_t sourceWidth = 0; // the decoded source, in pixels
  int32_t sourceHeight = 0;
  float sourceDpiX = 96.0f;
  float sourceDpiY = 96.0f;
  ExportFraming framing;
  std::optional<framing::SizePresetValue> size; // none: "自动"; its name is not read
  std::optional<float> dpi; // the resolution preset's dots per inch; none: "自动"
};

inline constexpr int64_t kMaxExportPixels = 20'000'000;

enum class GeometryStatus {
  Ok,
  TooLarge, // more than kMaxExportPixels output pixels: refuse with the size message
  Empty,    // a side of less than one pixel: nothing can be written; refuse likewise
};

struct ExportGeometry {
  GeometryStatus status = GeometryStatus::Ok;
  // Output size in the source orientation (saturated to the int range when absurd).
  int32_t width = 0, height = 0;
  int64_t pixels = 0;                   // width x height without overflow
  float scale = 1.0f;                   // output pixels per source pixel
  float dpi = 96.0f;                    // written into the file
  float offsetX = 0.0f, offsetY = 0.0f; // the pan in output pixels
  // The layout exported: its quarter turn and angle are drawn as they stand, its pan and zoom
  // are in the offsets and the scale.
  framing::CropLayout layout;
  // For a print size (inches, cm) as read: the print's long side in inches; otherwise 0.
  double printLongSideInches = 0.0;

  // The written file's size: turned by a quarter for quarter turns 1 and 2.
  int32_t fileWidth() const { return layout.turned() ? height : width; }
  int32_t fileHeight() const { return layout.turned() ? width : height; }
};

// Sizes follow the frame's orientation: for a source taller than wide, a pixel, inch or
// centimetre preset gives a portrait file (width from the short side, height from the long
// side) and the automatic resolution divides the output's long side (its height) by the
// preset's long side. A landscape or square source gets the preset as it stands.
//
// Presets are read defensively: sides that are not finite and positive frame like "自动", a
// resolution below 1 counts as "自动".
ExportGeometry ComputeExportGeometry(const ExportRequest &request);

// The request as Save/Next has it: the current frame, the source's size and resolution, the
// chosen presets (none: "自动").
ExportRequest MakeExportRequest(const framing::CropFrame &frame, int32_t sourceWidth,
                                int32_t sourceHeight, float sourceDpiX, float sourceDpiY,
                                const std::optional<framing::SizePresetValue> &size,
                                const std::optional<framing::ResolutionPresetValue> &resolution);

} // namespace quorvix::workflow
