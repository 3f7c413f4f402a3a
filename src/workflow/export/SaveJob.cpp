#include "workflow/export/SaveJob.h"

#include "workflow/export/ExportGeometry.h"

namespace quorvix::workflow {

SaveJob MakeSaveJob(const SaveJobRequest &r) {
  const ImageSlot &slot = *r.slot;
  const std::optional<framing::SizePresetValue> size = r.presets->EffectiveSize(r.sizeEntry);
  const std::optional<framing::ResolutionPresetValue> res =
      r.presets->EffectiveResolution(r.resolutionEntry);
  const ExportRequest request =
      MakeExportRequest(*r.frame, slot.sourceWidth, slot.sourceHeight, slot.sourceDpiX,
                        slot.sourceDpiY, size ? &*size : nullptr, res ? &*res : nullptr);
  const ExportGeometry g = ComputeExportGeometry(request);

  SaveJob out;
  out.status = g.status;
  if (g.status != GeometryStatus::Ok)
    return out;
  ExportJob &job = out.job;
  job.folder = r.folder;
  job.fileName = r.fileName;
  job.entry = r.entry;
  job.sourcePath = r.sourcePath;
  job.source = slot.source;
  job.orientation = slot.orientation;
  job.metadata = slot.metadata;
  job.tables = *r.tables;
  job.SetGeometry(g);
  return out;
}

} // namespace quorvix::workflow
