/*
 * Turns an export job into a finished image file and then records it in the folder's journal.
 * PlaceExport works out the canvas, corners and transform once, and ExportPicture draws any range
 * of canvas rows from that placement. The format's encoder pulls rows through Rows, which either
 * copies straight from the source or calls Render into a scratch band. The encoded bytes are
 * collected in memory, written through a temporary file and renamed into place, and the journal
 * lines follow last. ExportPicture keeps a reference to the job and pointers into its images, so
 * nothing of the job may change until encoding has ended.
 */
#include "workflow/export/ExportWorker.h"

#include "imaging/Blend.h"
#include "imaging/Drawing.h"
#include "imaging/Orientation.h"
#include "imaging/Parallel.h"
#include "imaging/Reduce.h"
#include "imaging/SafeFileWriter.h"
#include "workflow/export/ExportEncoder.h"
#include "workflow/journal/Journal.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

namespace quorvix::workflow {

namespace {

using imaging::Image;
using imaging::PixelFormat;

// Row y of the identity picture: the source's output-sized rectangle at (-dx, -dy) one to one,
// black outside the source, the layer's same rectangle blended over it.
void IdentityRow(const Image &source, const Image *layer, int dx, int dy, int width, int y,
                 uint32_t *out) {
  // Whatever the source does not reach stays zero, so both early returns below leave black pixels.
  std::memset(out, 0, static_cast<size_t>(width) * 4);
  const int sy = y - dy;
  if (sy < 0 || sy >= source.height())
    return;
  // Canvas columns [x0, x1) are those the source covers. With width 1000, a source 1200 wide and
  // dx = -100, x0 is 0 and x1 is 1000, and the copy starts at source column 100. With a source 900
  // wide and dx = 50, columns 50 to 949 are filled from source column 0.
  const int x0 = std::max(0, dx);
  const int x1 = std::min(width, source.width() + dx);
  if (x1 <= x0)
    return;
  std::memcpy(out + x0, source.row(sy) + (x0 - dx), static_cast<size_t>(x1 - x0) * 4);
  if (layer && sy < layer->height()) {
    // The layer may be smaller than the source, so its right edge is clipped separately; the left
    // edge is shared because both start at dx.
    const int lx1 = std::min(x1, layer->width() + dx);
    if (lx1 > x0)
      imaging::BlendRowOver(out + x0, layer->row(sy) + (x0 - dx), lx1 - x0);
  }
}

// The rectangle `from` of the layer turned by the quarter turn `rot` (turned coordinates),
// blended over `band` at `at`, as far as the layer reaches.
void BlendTurnedLayer(const Image &layer, framing::QuarterTurn rot, const QRect &from, Image &band,
                      QPoint at) {
  const imaging::Orientation turn = framing::QuarterTurnOrientation(rot);
  // The layer's size after the turn is the limit here, since `from` is measured in turned
  // coordinates.
  const QRect r =
      from & QRect(QPoint(0, 0), imaging::UprightSize(layer.width(), layer.height(), turn));
  if (r.isEmpty())
    return;
  // If clipping cut rows or columns off the top or left of `from`, the destination moves by the
  // same amount, so the layer stays in register with the source.
  at += r.topLeft() - from.topLeft();
  if (turn == imaging::Orientation::Normal) {
    for (int v = 0; v < r.height(); ++v)
      imaging::BlendRowOver(band.row(at.y() + v) + at.x(), layer.row(r.y() + v) + r.x(), r.width());
    return;
  }
  // Blending works on whole rows, which a turned layer does not have in memory, so the clipped
  // part is first turned into an image of its own.
  Image turned(r.width(), r.height(), PixelFormat::Argb32);
  if (turned.isNull())
    return;
  imaging::CopyUprightRect(layer, turn, r, turned, QPoint(0, 0));
  for (int v = 0; v < r.height(); ++v)
    imaging::BlendRowOver(band.row(at.y() + v) + at.x(), turned.row(v), r.width());
}

// The corners of the rectangle a reduction by f of `full` stands for: `reduced` times f, placed
// by the map that puts `full` into `corners`.
std::array<QPointF, 3> ReducedCorners(const std::array<QPointF, 3> &corners, const Image &full,
                                      const Image &reduced, int f) {
  // The reduced size times f can exceed the full size, because partial edge blocks are kept. A
  // width of 1001 reduced by 2 gives 501 pixels, which stand for 1002, so the right corner lies
  // one source pixel past the original edge. Using the original corners instead would squeeze the
  // picture slightly.
  const imaging::Affine place = imaging::Affine::FromParallelogram(
      full.width(), full.height(), corners[0], corners[1], corners[2]);
  return {place.Map(QPointF(0, 0)), place.Map(QPointF(double(reduced.width()) * f, 0)),
          place.Map(QPointF(0, double(reduced.height()) * f))};
}

// Callers test only the returned pointer: an absent layer, an empty one and one without an alpha
// format all become null and are left undrawn.
const Image *UsableLayer(const ExportJob &job) {
  const Image *layer = job.layer.get();
  if (!layer || layer->isNull() || layer->format() != PixelFormat::Argb32)
    return nullptr;
  return layer;
}

// Compares file identity rather than spelling, so links to one file count as the same. An error,
// such as a target that does not exist yet, counts as different.
bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b) {
  if (a.empty() || b.empty())
    return false;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The common exit for failures: the empty name tells the job's owner that nothing was exported,
// and the status is handed back so that callers can return it directly.
ExportStatus Fail(ExportJob &job, ExportStatus status) {
  job.fileName.clear();
  job.layer.reset();
  return status;
}

} // namespace

ExportPlacement PlaceExport(const ExportJob &job) {
  ExportPlacement p;
  // The upright picture is placed; the stored source follows it through sourceCorners.
  const QSize upright =
      job.source ? imaging::UprightSize(job.source->width(), job.source->height(), job.orientation)
                 : QSize(0, 0);
  const int iw = upright.width();
  const int ih = upright.height();
  const bool turned = job.layout.turned();
  p.canvasWidth = turned ? job.outputHeight : job.outputWidth;
  p.canvasHeight = turned ? job.outputWidth : job.outputHeight;

  // ew and eh are the upright size with its sides swapped for a quarter turn, matching the swapped
  // canvas. For an output of 3000 x 2000 and an upright picture of 3200 x 2400, a turned canvas is
  // 2000 x 3000 and the extent 2400 x 3200, so dx = -200 and dy = -100. An odd difference is
  // halved toward zero, which keeps dx and dy whole pixels.
  int ew, eh;
  if (turned) {
    p.dx = (job.outputHeight - ih) / 2;
    p.dy = (job.outputWidth - iw) / 2;
    ew = ih;
    eh = iw;
  } else {
    p.dx = (job.outputWidth - iw) / 2;
    p.dy = (job.outputHeight - ih) / 2;
    ew = iw;
    eh = ih;
  }
  p.extentWidth = ew;
  p.extentHeight = eh;
  const double x = p.dx, y = p.dy;
  // The picture's edges on the extent's edges: at scale 1 each pixel centre lands on a pixel
  // centre, so a quarter turn moves pixels without resampling them.
  switch (job.layout.rot) {
  // The order is top-left, top-right, bottom-left of the upright picture. Turned clockwise, its
  // top-left lands on the extent's top-right, its top-right on the bottom-right and its
  // bottom-left on the top-left.
  case framing::QuarterTurn::Clockwise:
    p.corners = {QPointF(x + ew, y), QPointF(x + ew, y + eh), QPointF(x, y)};
    break;
  case framing::QuarterTurn::CounterClockwise:
    p.corners = {QPointF(x, y + eh), QPointF(x, y), QPointF(x + ew, y + eh)};
    break;
  case framing::QuarterTurn::Half:
    p.corners = {QPointF(x + ew, y + eh), QPointF(x, y + eh), QPointF(x + ew, y)};
    break;
  case framing::QuarterTurn::None:
    p.corners = {QPointF(x, y), QPointF(x + ew, y), QPointF(x, y + eh)};
    break;
  }
  p.sourceCorners = p.corners;
  if (job.source && job.orientation != imaging::Orientation::Normal) {
    // The stored pixels may be rotated or mirrored against the upright picture, so their own three
    // corners are derived from the upright ones. The layer keeps `corners`, because it is already
    // upright.
    const imaging::UprightCorners s =
        imaging::StoredCornersFor(job.orientation, job.source->width(), job.source->height(),
                                  p.corners[0], p.corners[1], p.corners[2]);
    p.sourceCorners = {s.topLeft, s.topRight, s.bottomLeft};
  }

  // M: p -> scale R(p - c) + c + offset, c the canvas centre (halves kept).
  const double cx = p.canvasWidth / 2.0, cy = p.canvasHeight / 2.0;
  // The factors apply from left to right. On a 2000 x 3000 canvas with angle 0, scale 0.5 and
  // offset (10, 0), the point (0, 0) goes to (-1000, -1500), then (-500, -750), then (510, 750).
  // Another order would turn or scale about the canvas corner, or scale the offsets as well.
  p.view = imaging::Affine::Translation(-cx, -cy) * imaging::Affine::Rotation(job.layout.angle) *
           imaging::Affine::Scaling(job.scale, job.scale) *
           imaging::Affine::Translation(cx + job.offsetX, cy + job.offsetY);
  p.identity =
      job.layout.angle == 0.0f && job.offsetX == 0.0f && job.offsetY == 0.0f && job.scale == 1.0f;
  // The file's orientation comes first and the quarter turn second, so the identity path can do
  // both in a single copy.
  p.shown = imaging::Compose(job.orientation, framing::QuarterTurnOrientation(job.layout.rot));
  return p;
}

ExportPicture::ExportPicture(const ExportJob &job, const ExportPlacement &placement, int threads)
    : job_(job), placement_(placement), tones_(job.tables) {
  if (job.toSrgb)
    tonedToSrgb_.emplace(*job.toSrgb, tones_);
  source_ = job.source.get();
  layer_ = UsableLayer(job);
  sourceCorners_ = placement.sourceCorners;
  layerCorners_ = placement.corners;
  // An identity placement copies pixels one to one and must see the unreduced source, so its
  // factor is 1.
  const int f = placement.identity || !source_ ? 1 : imaging::PreReductionFactor(job.scale);
  if (f > 1) {
    const auto edges = imaging::EdgeBlocks::Kept;
    reducedSource_ = imaging::BoxReduce(*source_, f, threads, edges);
    if (!reducedSource_.isNull()) {
      // Image and corners change together: if a reduction yields no image, the full-size one stays
      // with its own corners. The pointer then refers to a member of this object, so the object
      // must stay where it was constructed.
      sourceCorners_ = ReducedCorners(sourceCorners_, *source_, reducedSource_, f);
      source_ = &reducedSource_;
    }
    if (layer_) {
      reducedLayer_ = imaging::BoxReduceByAlpha(*layer_, f, threads, edges);
      if (!reducedLayer_.isNull()) {
        layerCorners_ = ReducedCorners(layerCorners_, *layer_, reducedLayer_, f);
        layer_ = &reducedLayer_;
      }
    }
  }
}

void ExportPicture::Render(int first, Image &band, int threads) const {
  const ExportPlacement &p = placement_;
  // Bands are reused, so the previous band's rows have to be cleared; this also gives the black
  // background, and is the whole result when there is no source.
  std::memset(band.bits(), 0, static_cast<size_t>(band.stride()) * band.height());
  if (!source_)
    return;
  if (p.identity) {
    // The turned rows copied out of the stored pixels (in tiles when they are turned), then
    // the layer over them.
    const int x0 = std::max(0, p.dx), x1 = std::min(p.canvasWidth, p.extentWidth + p.dx);
    // The last band may reach below the canvas: with 1000 canvas rows and bands of 300, the band
    // starting at 900 has only 100 rows to fill.
    const int n = std::min(band.height(), p.canvasHeight - first);
    imaging::ParallelRows(n, threads, [&](int b0, int b1) {
      // y0 and y1 are canvas rows. With first = 256, a block of rows 0 to 64 and dy = 100, they
      // are 256 and 320, so `from` starts at extent row 156 and is drawn from band row 0.
      const int y0 = std::max(first + b0, p.dy);
      const int y1 = std::min(first + b1, p.extentHeight + p.dy);
      if (x1 <= x0 || y1 <= y0)
        return;
      const QRect from(x0 - p.dx, y0 - p.dy, x1 - x0, y1 - y0);
      imaging::CopyUprightRect(*source_, p.shown, from, band, QPoint(x0, y0 - first));
      // Only the quarter turn applies to the layer, not `shown`, because the layer does not carry
      // the file's orientation. It must come after the source, which it is blended over.
      if (layer_)
        BlendTurnedLayer(*layer_, job_.layout.rot, from, band, QPoint(x0, y0 - first));
    });
    return;
  }
  // The same M for every band, moved up by the band's first row.
  const imaging::Affine world = p.view * imaging::Affine::Translation(0.0, -first);
  const auto &s = sourceCorners_;
  imaging::DrawParallelogram(band, *source_, world, s[0], s[1], s[2],
                             imaging::Interpolation::Bilinear, threads);
  const auto &c = layerCorners_;
  if (layer_)
    imaging::DrawParallelogram(band, *layer_, world, c[0], c[1], c[2],
                               imaging::Interpolation::Bilinear, threads);
}

imaging::RowSource ExportPicture::Rows(int first, int count, StripScratch &scratch,
                                       bool applyTables) const {
  const ExportPlacement &p = placement_;
  imaging::RowSource rows;
  rows.width = p.canvasWidth;
  rows.height = count;
  rows.dpiX = rows.dpiY = job_.dpi;
  // When the job converts to sRGB, the combined transform replaces the tone map instead of
  // following it; running both would apply the tables twice.
  const color::ToneMap *tones = applyTables ? &tones_ : &color::ToneMap::Identity();
  const color::ColorTransform *toSrgb =
      applyTables && tonedToSrgb_ ? &tonedToSrgb_.value() : nullptr;
  const int width = p.canvasWidth;
  // Only an unturned, unmirrored picture has its output rows lying as rows in the source; every
  // other case needs a band. The closure copies pointers, not pixels, so the picture and its job
  // must outlive the returned rows.
  if (p.identity && job_.layout.rot == framing::QuarterTurn::None &&
      job_.orientation == imaging::Orientation::Normal) {
    // Straight from the source: no band.
    const Image *source = source_, *layer = layer_;
    const int dx = p.dx, dy = p.dy;
    rows.fill = [=](int y, uint8_t *row) {
      if (!source)
        return false;
      // The encoder's row is written as 32-bit pixels, so it must hold width * 4 bytes and be
      // aligned for uint32_t.
      uint32_t *out = reinterpret_cast<uint32_t *>(row);
      IdentityRow(*source, layer, dx, dy, width, first + y, out);
      if (toSrgb)
        toSrgb->Row(out, out, width); // the tables too
      else
        tones->Row(out, out, width);
      return true;
    };
    return rows;
  }
  // A band with the right width and enough rows is kept from strip to strip to avoid allocating
  // again. It may be taller than this strip; rows.height still limits what is read.
  Image &band = scratch.band;
  if (band.width() != width || band.height() < count)
    band = Image(width, count, PixelFormat::Rgb24);
  if (band.isNull())
    return rows; // no fill: the encoder refuses it
  // One thread is enough here, since the strips themselves are already spread over the threads.
  Render(first, band, 1);
  const Image *b = &band;
  rows.fill = [=](int y, uint8_t *row) {
    uint32_t *out = reinterpret_cast<uint32_t *>(row);
    if (toSrgb)
      toSrgb->Row(b->row(y), out, width); // the tables too
    else
      tones->Row(b->row(y), out, width);
    return true;
  };
  return rows;
}

Image RenderExportPicture(const ExportJob &job, const ExportOptions &options) {
  if (!job.source || job.source->isNull() || job.outputWidth < 1 || job.outputHeight < 1)
    return Image();
  const ExportPlacement p = PlaceExport(job);
  const ExportPicture picture(job, p, options.threads);
  Image canvas(p.canvasWidth, p.canvasHeight, PixelFormat::Rgb24);
  const int bandRows = options.stripRows > 0 ? options.stripRows : p.canvasHeight;
  Image band(p.canvasWidth, std::min(bandRows, p.canvasHeight), PixelFormat::Rgb24);
  if (canvas.isNull() || band.isNull())
    return Image();
  for (int first = 0; first < p.canvasHeight; first += bandRows) {
    picture.Render(first, band, options.threads);
    imaging::DrawPart(canvas, band, QPoint(0, first), QRect(0, 0, band.width(), band.height()));
  }
  return canvas;
}

// The order carries the guarantees: the target is checked before anything is touched, the file is
// renamed only when fully written, and the journal is appended only after the rename, so it does
// not name an output that was never finished.
ExportStatus ExportWorker(ExportJob &job, const ExportOptions &options,
                          const ExportStepHook &reached) {
  if (!job.source || job.source->isNull() || job.outputWidth < 1 || job.outputHeight < 1)
    return Fail(job, ExportStatus::NoSource);
  const std::filesystem::path target = job.TargetPath();
  // Refused before any work; the writer checks again when it opens the file.
  if (SameFile(target, job.sourcePath))
    return Fail(job, ExportStatus::SameAsSource);
  // What an export killed part-way left in this folder goes before this one adds its own.
  imaging::RemoveStaleTemporaryFiles(target.parent_path());
  if (reached)
    reached(ExportStep::Started);

  const ExportPlacement p = PlaceExport(job);
  std::vector<uint8_t> bytes;
  {
    // The inner scope frees the picture and its reduced copies before the file is written, and
    // ends its use of the layer before job.layer is released.
    const ExportPicture picture(job, p, options.threads);
    const imaging::EncodeResult encoded =
        EncoderFor(job.format).Encode({job, picture, options.threads, options.stripRows}, bytes);
    if (!encoded.ok())
      return Fail(job, encoded.status == imaging::EncodeStatus::OutOfMemory
                           ? ExportStatus::RenderFailed
                           : ExportStatus::WriteFailed);
  }
  job.layer.reset();
  imaging::SafeFileWriter writer;
  // Each later step runs only while `written` is Ok, so the first failure is the one the checks
  // below report.
  imaging::WriteStatus written = writer.open(target, job.sourcePath);
  if (written == imaging::WriteStatus::Ok) {
    if (reached)
      reached(ExportStep::TemporaryFileOpen);
    written = writer.write(bytes.data(), bytes.size());
  }
  if (written == imaging::WriteStatus::Ok)
    written = writer.commit();
  if (written == imaging::WriteStatus::ProtectedTarget)
    return Fail(job, ExportStatus::SameAsSource);
  if (written != imaging::WriteStatus::Ok) {
    job.writeError = std::error_code(writer.systemError(), std::generic_category());
    return Fail(job, ExportStatus::WriteFailed);
  }
  if (reached)
    reached(ExportStep::Renamed);
  if (!job.journalFile.empty() && job.journalEntry) {
    // The stamp is taken from the renamed file, since that is what FolderJournal later compares.
    // If it cannot be read, an empty stamp is recorded.
    job.journalEntry->written = StampOf(target).value_or(FileStamp{});
    std::function<void()> halfway;
    if (reached)
      halfway = [&reached] { reached(ExportStep::JournalHalfWritten); };
    job.journalError = AppendJournalLines(
        job.journalFile, job.journalHead + EntryLine(job.journalKey, *job.journalEntry), halfway);
    if (reached)
      reached(ExportStep::Journaled);
  }
  return ExportStatus::Written;
}

// Call it before starting worker threads, as threads already running keep their own priority. The
// result is not checked, so a refusal leaves the priority as it was; other systems do nothing.
void LowerThreadPriority() {
#ifdef __linux__
  // Linux keeps a nice value per thread; threads this one starts inherit it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

} // namespace quorvix::workflow
