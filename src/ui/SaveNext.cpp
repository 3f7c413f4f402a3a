#include "ui/SaveNext.h"

#include "workflow/ExportGeometry.h"

namespace quorvix::ui {

QString OversizeMessage() {
  return QStringLiteral("\nSize of output image exceeds 20 megapixels. Decrease size and/or "
                        "resolution.          \n\n");
}

SaveJob MakeSaveJob(const SaveJobRequest &r) {
  const workflow::ImageSlot &slot = *r.slot;
  const std::optional<settings::SizePreset> size = r.presets->EffectiveSize(r.sizeEntry);
  const std::optional<settings::ResolutionPreset> res =
      r.presets->EffectiveResolution(r.resolutionEntry);
  const workflow::ExportRequest request = workflow::MakeExportRequest(
      *r.frame, slot.sourceWidth, slot.sourceHeight, slot.source->dpiX(), slot.source->dpiY(),
      size ? &*size : nullptr, res ? &*res : nullptr);
  const workflow::ExportGeometry g = workflow::ComputeExportGeometry(request);

  SaveJob out;
  out.status = g.status;
  if (g.status != workflow::GeometryStatus::Ok)
    return out;
  workflow::ExportJob &job = out.job;
  job.folder = r.folder;
  job.fileName = r.fileName;
  job.sourcePath = r.sourcePath;
  job.source = slot.source;
  job.metadata = slot.metadata;
  job.tables = *r.tables;
  job.SetGeometry(g, r.frame->angle);
  return out;
}

} // namespace quorvix::ui
