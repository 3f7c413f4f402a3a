#pragma once
// Save/Next's job: the export geometry from the crop frame and the two preset selections,
// and the job filled from it. The caller checks the output folder first and hands the job to
// ExportRun. User-interface thread; the job then belongs to the worker.

#include "color/ToneCurves.h"
#include "framing/CropFrame.h"
#include "settings/PresetTables.h"
#include "workflow/ImageSlot.h"
#include "workflow/export/ExportJob.h"

#include <QString>

#include <filesystem>

namespace quorvix::workflow {

struct SaveJobRequest {
  const framing::CropFrame *frame = nullptr;
  const ImageSlot *slot = nullptr;
  const settings::PresetTables *presets = nullptr;
  int sizeEntry = 0;       // 0: "自动"
  int resolutionEntry = 0; // 0: "自动"
  QString folder;
  QString fileName;                 // as the strip shows it
  std::filesystem::path entry;      // as the folder holds it; the output is written under it
  std::filesystem::path sourcePath; // absolute, so a later change of folder cannot move it
  const color::ToneTables *tables = nullptr;
};

struct SaveJob {
  GeometryStatus status = GeometryStatus::Ok;
  ExportJob job; // filled when status is Ok; the layer is the caller's to add
};

SaveJob MakeSaveJob(const SaveJobRequest &request);

} // namespace quorvix::workflow
