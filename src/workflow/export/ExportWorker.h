#pragma once
// The export worker: places the framed picture at output resolution, draws it on demand,
// maps it through the tone tables while the rows go to the output format's encoder
// (ExportEncoder), and writes the file atomically.
//
// The picture is drawn and encoded in strips of rows, one strip per thread at a time
// (ExportStrips), so no full-size canvas is ever held and the encode uses every core.
//
// Threads: ExportWorker runs on the export thread (ExportRun); the threads it starts inherit
// that thread's lowered priority. The job's source is only read, so the user-interface thread
// may keep it in a slot meanwhile. PlaceExport is pure.

#include "color/ToneMap.h"
#include "imaging/Affine.h"
#include "imaging/Image.h"
#include "imaging/JpegEncoder.h"
#include "workflow/export/ExportJob.h"
#include "workflow/export/ExportStrips.h"

#include <QPointF>

#include <array>
#include <functional>
#include <optional>

namespace quorvix::workflow {

enum class ExportStatus {
  Written,
  NoSource,     // no source image, or an empty size
  SameAsSource, // the target is the source file itself (by file identity): never written
  RenderFailed, // memory for the picture could not be had
  WriteFailed,  // the encoder or the file system failed; no partial file is left
};

struct ExportOptions {
  int threads = 0;   // 0: every core
  int stripRows = 0; // rows drawn and encoded at a time; 0: chosen for the thread count
};

// Points of an export at which its step hook is called, on the export thread.
enum class ExportStep {
  Started,            // the job was accepted; nothing drawn or written yet
  TemporaryFileOpen,  // the file is encoded and its temporary file exists beside the target
  Renamed,            // the file is in place; its journal lines are not written yet
  JournalHalfWritten, // half of the journal lines are written
  Journaled,          // the journal lines are on disk
};
// Empty in the program. Tests hold the export at a step (on a gate) to change the file system
// under it.
using ExportStepHook = std::function<void(ExportStep)>;

// Placement of the source on the canvas, in canvas pixels (a pixel covers [x, x + 1)).
struct ExportPlacement {
  int canvasWidth = 0; // the output height for quarter turns 1 and 2, otherwise its width
  int canvasHeight = 0;
  int dx = 0, dy = 0; // centring of the unscaled source
  // The extent of the upright picture after the quarter turn: [dx, dx + width) x
  // [dy, dy + height) before M.
  int extentWidth = 0, extentHeight = 0;
  // Where the upright picture's top-left, top-right and bottom-left corners go before M (the
  // layer is drawn there): onto the extent's corners, its edges on the extent's edges.
  std::array<QPointF, 3> corners;
  // The same for the source as stored: `corners` with the file's orientation composed in.
  std::array<QPointF, 3> sourceCorners;
  // M: scale about the canvas centre, turned by angle, then shifted by the offsets.
  imaging::Affine view;
  // Angle 0, offsets 0 and scale 1.0, compared exactly: pixels copied one to one, through the
  // quarter turn and the file's orientation, which together are one orientation (`shown`);
  // the layer is copied through the quarter turn alone.
  bool identity = false;
  imaging::Orientation shown = imaging::Orientation::Normal;
};

ExportPlacement PlaceExport(const ExportJob &job);

// The picture of an export, drawn on demand in bands of rows. The identity placement reads
// the turned source's output-sized rectangle at (-dx, -dy) one to one (black outside the
// source) with the layer blended over; otherwise the source is drawn bilinearly into its
// parallelogram under M on a black canvas, then the layer with the same placement. When the
// scale is 1/2 or less the source and the layer are first reduced by the largest power of two
// not above 1 / scale with a box filter (imaging::PreReductionFactor; the layer's weighted by
// alpha), so the result does not alias. The job must outlive this object and stay unchanged; Render
// and Rows may be called from several threads at once.
class ExportPicture {
public:
  ExportPicture(const ExportJob &job, const ExportPlacement &placement, int threads = 0);

  // Rows [first, first + band.height()) before the tables into `band` (canvas width, Rgb24).
  void Render(int first, imaging::Image &band, int threads = 1) const;
  // The rows [first, first + count) as the encoder is fed them, through the tone tables and
  // the job's conversion to sRGB (if any) when `applyTables`. May draw into scratch.band; valid
  // until the next call with that scratch.
  imaging::RowSource Rows(int first, int count, StripScratch &scratch,
                          bool applyTables = true) const;

  const ExportPlacement &placement() const { return placement_; }
  // The source as it is drawn (reduced when the scale is below 1/2) and the layer (or null),
  // each with the corners it is drawn into before M: the placement's, or for a reduced image
  // those of the f times larger rectangle its pixels stand for (its edge blocks are kept, so
  // that rectangle reaches a little past the picture's right and bottom edges).
  const imaging::Image &drawnSource() const { return *source_; }
  const imaging::Image *drawnLayer() const { return layer_; }
  const std::array<QPointF, 3> &drawnSourceCorners() const { return sourceCorners_; }
  const std::array<QPointF, 3> &drawnLayerCorners() const { return layerCorners_; }
  // The job's tables as they correct the rows.
  const color::ToneMap &tones() const { return tones_; }

private:
  const ExportJob &job_;
  ExportPlacement placement_;
  color::ToneMap tones_;
  // The tables and the conversion to sRGB in one pass, when the job converts.
  std::optional<color::ColorTransform> tonedToSrgb_;
  imaging::Image reducedSource_, reducedLayer_;
  const imaging::Image *source_ = nullptr;
  const imaging::Image *layer_ = nullptr;
  std::array<QPointF, 3> sourceCorners_, layerCorners_;
};

// The whole picture before the tone tables (Rgb24, canvas size), drawn in bands of
// options.stripRows rows (0: one band). For tests and tools.
imaging::Image RenderExportPicture(const ExportJob &job, const ExportOptions &options = {});

// Save/Next's worker: removes the temporary files that stopped exports left in the output
// folder, then renders, tags and writes job.TargetPath(), and appends the job's journal lines
// once the file is in place. Always returns; on any failure job.fileName is emptied (a journal
// that cannot be written leaves the export written, with journalError set). The layer is
// freed.
ExportStatus ExportWorker(ExportJob &job, const ExportOptions &options = {},
                          const ExportStepHook &reached = {});

// Lowers the calling thread below normal priority (nice +10 on Linux).
void LowerThreadPriority();

} // namespace quorvix::workflow
