/*
 * Converts the user's choices for one picture into a job the export worker can run. The geometry
 * is computed first, and the job is filled only if that succeeds.
 */
#include "workflow/export/SaveJob.h"

#include "workflow/export/ExportGeometry.h"

namespace quorvix::workflow {

SavedPicture PictureOf(const ImageSlot &slot) {
  return {.source = slot.source,
          .orientation = slot.orientation,
          .metadata = slot.metadata,
          .width = slot.sourceWidth,
          .height = slot.sourceHeight,
          .dpiX = slot.sourceDpiX,
          .dpiY = slot.sourceDpiY};
}

SaveJob MakeSaveJob(const SaveJobRequest &r) {
  const SavedPicture &p = r.picture;
  const ExportRequest request =
      MakeExportRequest(r.frame, p.width, p.height, p.dpiX, p.dpiY, r.size, r.resolution);
  const ExportGeometry g = ComputeExportGeometry(request);

  SaveJob out;
  out.status = g.status;
  // On failure the job stays default-constructed, so callers must check the status before using
  // it.
  if (g.status != GeometryStatus::Ok)
    return out;
  ExportJob &job = out.job;
  job.folder = r.folder;
  job.fileName = r.fileName;
  job.entry = r.entry;
  job.sourcePath = r.sourcePath;
  job.source = p.source;
  job.orientation = p.orientation;
  job.metadata = p.metadata;
  job.tables = r.tables;
  // Without metadata there is no profile to convert from, so toSrgb stays unset and the encoder
  // leaves the pixels and profile unconverted.
  if (r.convertToSrgb && p.metadata)
    job.toSrgb =
        color::ColorTransform::Between(p.metadata->iccProfile(), QColorSpace(QColorSpace::SRgb));
  job.SetGeometry(g);
  return out;
}

} // namespace quorvix::workflow
