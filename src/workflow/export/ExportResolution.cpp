#include "workflow/export/ExportResolution.h"

#include <algorithm>
#include <cmath>

namespace quorvix::workflow {

ExportResolution ComputeExportResolution(const ExportRequest &request) {
  ExportResolution r;
  if (request.sourceWidth < 1 || request.sourceHeight < 1)
    return r;
  const ExportGeometry written = ComputeExportGeometry(request);
  // The same frame under "自动": the source pixels it covers.
  ExportRequest own = request;
  own.size.reset();
  own.dpi.reset();
  const ExportGeometry covered = ComputeExportGeometry(own);

  r.status = written.status;
  r.sourceLongSide = std::max(covered.width, covered.height);
  r.outputLongSide = std::max(written.width, written.height);
  r.outputPixels = written.pixels;
  r.enlargement = static_cast<double>(r.outputLongSide) / r.sourceLongSide;

  if (written.printLongSideInches > 0.0) {
    r.effectiveDpi = r.sourceLongSide / written.printLongSideInches;
    const long shown = std::lround(*r.effectiveDpi);
    r.caption = ResolutionCaption::EffectiveDpi;
    r.captionFigure = shown;
    // Under "自动" the file takes the frame's own pixels: it is never below itself.
    r.warning = request.dpi && *request.dpi >= 1.0f && shown < *request.dpi;
  } else {
    // The caption and its warning both come from the figure shown, in tenths.
    const long shown = std::lround(r.enlargement * 10.0);
    if (shown >= 11) {
      r.caption = ResolutionCaption::Enlargement;
      r.captionFigure = shown;
    }
    r.warning = shown > std::lround(kEnlargementWarning * 10.0);
  }
  return r;
}

ExportResolution
ComputeExportResolution(const framing::CropFrame &frame, int32_t sourceWidth, int32_t sourceHeight,
                        const std::optional<framing::SizePresetValue> &size,
                        const std::optional<framing::ResolutionPresetValue> &resolution) {
  // The source's own resolution changes only the dpi written under "自动", not a pixel count.
  return ComputeExportResolution(
      MakeExportRequest(frame, sourceWidth, sourceHeight, 96.0f, 96.0f, size, resolution));
}

} // namespace quorvix::workflow
