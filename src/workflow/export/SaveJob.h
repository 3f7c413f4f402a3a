#pragma once
// Save/Next's job: the export geometry from the crop frame and the two chosen presets, and the
// job filled from it. The caller checks the output folder first and hands the job to
// ExportRun. User-interface thread; the job then belongs to the worker.

#include "color/ToneCurves.h"
#include "framing/CropFrame.h"
#include "framing/PresetValues.h"
#include "imaging/Image.h"
#include "imaging/Metadata.h"
#include "imaging/Orientation.h"
#include "workflow/ImageSlot.h"
#include "workflow/export/ExportJob.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

namespace quorvix::workflow {

// The picture an export reads, as its slot holds it: shared and immutable, so a request can
// be copied and outlive the slot.
struct SavedPicture {
  imaging::SharedImage source; // as stored in the file
  imaging::Orientation orientation = imaging::Orientation::Normal;
  std::shared_ptr<const imaging::Metadata> metadata;
  int width = 0; // the upright picture's size and resolution
  int height = 0;
  float dpiX = 96.0f;
  float dpiY = 96.0f;
};
SavedPicture PictureOf(const ImageSlot &slot);

struct SaveJobRequest {
  SavedPicture picture;
  framing::CropFrame frame;
  std::optional<framing::SizePresetValue> size;             // none: "自动"
  std::optional<framing::ResolutionPresetValue> resolution; // none: "自动"
  color::ToneTables tables;
  QString folder;
  QString fileName;                 // as the strip shows it
  std::filesystem::path entry;      // as the folder holds it; the output is written under it
  std::filesystem::path sourcePath; // absolute, so a later change of folder cannot move it
  // The pixels of a file with a profile other than sRGB are written converted to sRGB.
  bool convertToSrgb = false;
};

struct SaveJob {
  GeometryStatus status = GeometryStatus::Ok;
  ExportJob job; // filled when status is Ok; the layer is the caller's to add
};

SaveJob MakeSaveJob(const SaveJobRequest &request);

} // namespace quorvix::workflow
