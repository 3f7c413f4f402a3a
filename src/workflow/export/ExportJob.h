#pragma once
// Everything the export worker needs, filled on the user-interface thread before the worker
// starts. From then on the worker owns the job; the user-interface thread reads `fileName`
// again only after the worker has ended (ExportRun::Finished).

#include "color/ColorTransform.h"
#include "color/ToneCurves.h"
#include "imaging/Image.h"
#include "imaging/Metadata.h"
#include "imaging/Orientation.h"
#include "workflow/export/ExportEncoder.h"
#include "workflow/export/ExportGeometry.h"
#include "workflow/journal/Journal.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace quorvix::workflow {

struct ExportJob {
  QString folder;   // the output folder
  QString fileName; // the strip item's text; emptied by the worker when nothing was written
  // Set by the worker as it empties fileName, when the file system refused the file: its
  // error (none when the picture could not be made or encoded).
  std::error_code writeError;
  // The source's name in its folder, byte for byte, which the text may not spell (a name that
  // is not UTF-8). Empty: the text's UTF-8. The output is named after it (OutputEntryName).
  std::filesystem::path entry;
  // The source file as listed (the working directory's entry). Its metadata is read from it,
  // and the output is never written over it.
  std::filesystem::path sourcePath;
  imaging::SharedImage source; // full resolution, Rgb24, as stored; only read
  // How the source shows upright; sizes, the frame and the layer are the upright picture's.
  imaging::Orientation orientation = imaging::Orientation::Normal;
  // The source's metadata read when it was decoded; when absent it is read from sourcePath.
  std::shared_ptr<const imaging::Metadata> metadata;
  // The red-eye layer (Argb32, upright source size), handed over by the window; the worker frees
  // it.
  std::unique_ptr<imaging::Image> layer;
  color::ToneTables tables; // copies of lutRed, lutGreen, lutBlue in force
  // From the file's profile to sRGB, applied after the tables (and so after the layer); the
  // file then carries an sRGB profile instead of the source's. Null: the numbers are written
  // as they are, with the source's profile.
  std::shared_ptr<const color::ColorTransform> toSrgb;
  OutputFormat format = OutputFormat::Jpeg; // the file's format; its encoder writes it

  // The quarter turn and the angle to draw; the pan and the zoom are in the offsets and the
  // scale.
  framing::CropLayout layout;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float scale = 1.0f;
  float dpi = 96.0f;
  int32_t outputWidth = 0; // output size in the source orientation
  int32_t outputHeight = 0;

  // The folder's journal and what records this save (no file: nothing is recorded): once the
  // file is in place the worker gives journalEntry the file's stamp and appends journalHead
  // and the entry's line under journalKey (FolderJournal). journalError tells when it could
  // not; the entry is the user-interface thread's again once the worker has ended.
  std::filesystem::path journalFile;
  std::string journalHead;
  std::string journalKey;
  std::optional<JournalEntry> journalEntry;
  std::error_code journalError;

  // Fills the layout, scale, dpi, the offsets and the output size; the caller has checked the
  // status.
  void SetGeometry(const ExportGeometry &g) {
    layout = g.layout;
    offsetX = g.offsetX;
    offsetY = g.offsetY;
    scale = g.scale;
    dpi = g.dpi;
    outputWidth = g.width;
    outputHeight = g.height;
  }

  // OutputEntryName of the entry inside folder (one separator between them, as JoinPath).
  std::filesystem::path TargetPath() const;
};

} // namespace quorvix::workflow
