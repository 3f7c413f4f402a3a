#pragma once
// The export worker: renders the framed picture at output resolution, maps it through the
// tone tables while the rows go to the encoder, tags it and writes it atomically.
//
// Threads: ExportWorker runs on the export thread (ExportRun) and may split the render into
// bands over all cores; everything else here is pure and may be called from any thread. The
// job's source is only read, so the user-interface thread may keep it in a slot meanwhile.

#include "imaging/Affine.h"
#include "imaging/Image.h"
#include "imaging/JpegEncoder.h"
#include "workflow/ExportJob.h"

#include <QPointF>

#include <array>

namespace quorvix::workflow {

enum class ExportStatus {
  Written,
  NoSource,     // no source image, or an empty size
  SameAsSource, // the target is the source file itself (by file identity): never written
  RenderFailed, // the canvas could not be made
  WriteFailed,  // the encoder or the file system failed; no partial file is left
};

// Placement of the source on the canvas, in canvas pixels (a pixel covers [x, x + 1)).
struct ExportPlacement {
  int canvasWidth = 0; // Wc: H for rot 1 and 2, otherwise W
  int canvasHeight = 0;
  int dx = 0, dy = 0; // centring of the unscaled source
  // Where the source's top-left, top-right and bottom-left corners go before M.
  std::array<QPointF, 3> corners;
  // M: scale about the canvas centre, turned by angle, then shifted by the offsets.
  imaging::Affine view;
  // Source pixel coordinates to canvas coordinates: the parallelogram, then M.
  imaging::Affine sourceToCanvas;
  // rot 0, angle 0, offsets 0 and scale 1.0, compared exactly: pixels copied one to one.
  bool identity = false;
};

ExportPlacement PlaceExport(const ExportJob &job);

// The picture to read before the tone tables (Rgb24, canvas size): the source drawn under
// the placement, then the layer. Black where the source does not reach. For tests and tools;
// the worker renders the same picture but never holds an extra full-size copy for the
// identity case.
imaging::Image RenderExportPicture(const ExportJob &job, int threads = 0);

// The rows the encoder is fed, through the tone tables: from `canvas` when given (it must
// outlive the row source), otherwise (the identity placement) straight from the source's
// rectangle (-dx, -dy, W, H) with the layer blended over. Output resolution: job.dpi.
imaging::RowSource ExportRows(const ExportJob &job, const ExportPlacement &placement,
                              const imaging::Image *canvas);

// Save/Next's worker: renders, tags and writes job.TargetPath(). Always returns; on any failure
// job.fileName is emptied. `threads` 0 uses every core.
ExportStatus ExportWorker(ExportJob &job, int threads = 0);

// Lowers the calling thread below normal priority (nice +10 on Linux).
void LowerThreadPriority();

} // namespace quorvix::workflow
