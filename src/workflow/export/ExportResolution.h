#pragma once
// How much of the source the frame puts into the written file: the resolution guard shown
// while framing. A pure function of plain values built on ComputeExportGeometry, so it always
// agrees with what Save/Next writes. Any thread.

#include "framing/CropFrame.h"
#include "framing/PresetValues.h"
#include "workflow/export/ExportGeometry.h"

#include <cstdint>
#include <optional>

namespace quorvix::workflow {

// Above this enlargement the written file is soft enough to warn about.
inline constexpr double kEnlargementWarning = 1.1;

enum class ResolutionCaption {
  None,
  EffectiveDpi, // of a print size
  Enlargement,  // of the written file over the source pixels it covers
};

struct ExportResolution {
  GeometryStatus status = GeometryStatus::Empty; // of the export Save/Next would start
  int32_t sourceLongSide = 0; // source pixels the frame covers along its long side
  int32_t outputLongSide = 0; // pixels of the written file along its long side
  int64_t outputPixels = 0;   // of the written file; above kMaxExportPixels it is refused
  double enlargement = 1.0;   // outputLongSide / sourceLongSide
  // Print sizes (inches, cm): sourceLongSide per inch of the print's long side.
  std::optional<double> effectiveDpi;
  // What the information line adds: the effective resolution of a print size, rounded to
  // whole dpi; for other sizes the enlargement in tenths (16 for 1.6) when it shows as 1.1 or
  // more; nothing otherwise, so an image written at or below its own pixels adds nothing.
  ResolutionCaption caption = ResolutionCaption::None;
  long captionFigure = 0; // whole dpi, or tenths of the enlargement
  // Drawn in the warning color: a print size whose effective resolution, as shown, is below
  // the chosen resolution; any other size whose enlargement, as shown (to a tenth), is above
  // kEnlargementWarning. Judged on the shown figure, so one figure always looks the same.
  bool warning = false;
};

// From the framing values, the source size and dpi and the selected presets (as in an
// ExportRequest). A request without a source gives the default: no caption, no warning.
ExportResolution ComputeExportResolution(const ExportRequest &request);

// The same from the window's values: the current frame, the upright source's size and the
// chosen presets (none: "自动").
ExportResolution
ComputeExportResolution(const framing::CropFrame &frame, int32_t sourceWidth, int32_t sourceHeight,
                        const std::optional<framing::SizePresetValue> &size,
                        const std::optional<framing::ResolutionPresetValue> &resolution);

} // namespace quorvix::workflow
