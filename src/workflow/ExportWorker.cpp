/*
 * Turns an ExportJob into a JPEG file: the source picture is placed on a canvas, a layer is
 * blended over it, the tone tables are applied and the rows go to the encoder. PlaceExport works
 * out the geometry first and decides between two paths. A plain crop is read row by row straight
 * from the source while encoding, with no full canvas in memory; a picture that is turned,
 * rotated, scaled or shifted is rendered whole first. ExportWorker runs the steps in order and
 * drops the job's layer on every way out, so a job can be run with its layer once.
 */
#include "workflow/ExportWorker.h"

#include "imaging/Drawing.h"
#include "imaging/JpegEncoder.h"
#include "imaging/Metadata.h"
#include "imaging/Parallel.h"
#include "imaging/Reduce.h"
#include "workflow/ExportMetadata.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace quorvix::workflow {

namespace {

using imaging::Image;
using imaging::PixelFormat;

constexpr int kThumbnailQuality = 90;

// Quarter turns, which swap the canvas's width and height; rot 3 is the half turn and keeps them.
bool Turned(int rot) {
  return rot == 1 || rot == 2;
}

// One pixel through the tables; the fourth byte becomes 0xFF.
struct ToneMap {
  const color::ToneTables &t;
  bool identity;

  // `in` and `out` may be the same row, since each pixel is read before it is written;
  // MakeThumbnail relies on this. Setting the fourth byte matters even for identity tables,
  // because IdentityRow leaves it 0 outside the source.
  void Row(const uint32_t *in, uint32_t *out, int n) const {
    if (identity) {
      for (int x = 0; x < n; ++x)
        out[x] = in[x] | 0xFF000000u;
      return;
    }
    for (int x = 0; x < n; ++x) {
      const uint32_t p = in[x];
      out[x] = 0xFF000000u | uint32_t(t.lutRed[(p >> 16) & 0xFF]) << 16 |
               uint32_t(t.lutGreen[(p >> 8) & 0xFF]) << 8 | t.lutBlue[p & 0xFF];
    }
  }
};

bool IsIdentityTables(const color::ToneTables &t) {
  for (int i = 0; i < 256; ++i)
    if (t.lutRed[i] != i || t.lutGreen[i] != i || t.lutBlue[i] != i)
      return false;
  return true;
}

// Straight-alpha layer pixels over opaque pixels, rounded.
void BlendRow(uint32_t *dst, const uint32_t *layer, int n) {
  for (int x = 0; x < n; ++x) {
    const uint32_t l = layer[x];
    const uint32_t a = l >> 24;
    if (a == 0)
      continue;
    if (a == 255) {
      dst[x] = l;
      continue;
    }
    const uint32_t d = dst[x];
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t lc = (l >> shift) & 0xFF;
      const uint32_t dc = (d >> shift) & 0xFF;
      out |= ((lc * a + dc * (255 - a) + 127) / 255) << shift;
    }
    dst[x] = out;
  }
}

// Row y of the identity picture: the source's rectangle (-dx, -dy, W, H) one to one, black
// outside the source, the layer's same rectangle blended over it.
void IdentityRow(const Image &source, const Image *layer, int dx, int dy, int width, int y,
                 uint32_t *out) {
  std::memset(out, 0, static_cast<size_t>(width) * 4);
  // A negative dy means the source is taller than the canvas: with dy = -500, canvas row 0 shows
  // source row 500.
  const int sy = y - dy;
  if (sy < 0 || sy >= source.height())
    return;
  // Canvas columns x0 to x1 are the ones the source covers. For a source 4000 wide on a canvas of
  // 3000, dx is -500, so x0 = 0, x1 = min(3000, 3500) = 3000, and the copy starts at source column
  // 500.
  const int x0 = std::max(0, dx);
  const int x1 = std::min(width, source.width() + dx);
  if (x1 <= x0)
    return;
  std::memcpy(out + x0, source.row(sy) + (x0 - dx), static_cast<size_t>(x1 - x0) * 4);
  if (layer && sy < layer->height()) {
    // The layer may be narrower or shorter than the source; past its edge the source pixels stay
    // as they are.
    const int lx1 = std::min(x1, layer->width() + dx);
    if (lx1 > x0)
      BlendRow(out + x0, layer->row(sy) + (x0 - dx), lx1 - x0);
  }
}

// A layer that is absent, null or in a format without straight alpha counts as no layer, so
// callers need only test the pointer.
const Image *UsableLayer(const ExportJob &job) {
  const Image *layer = job.layer.get();
  if (!layer || layer->isNull() || layer->format() != PixelFormat::Argb32)
    return nullptr;
  return layer;
}

// The turned/scaled picture: a black canvas, the source drawn into its parallelogram under
// M, then the layer with the same placement. Strong reductions go through a power-of-two box
// reduction first (HighQuality), so they do not alias.
Image RenderCanvas(const ExportJob &job, const ExportPlacement &p, int threads) {
  Image canvas(p.canvasWidth, p.canvasHeight, PixelFormat::Rgb24);
  if (canvas.isNull())
    return canvas;
  const auto &c = p.corners;
  imaging::DrawParallelogram(canvas, *job.source, p.view, c[0], c[1], c[2],
                             imaging::Interpolation::HighQuality, threads);
  if (const Image *layer = UsableLayer(job))
    imaging::DrawParallelogram(canvas, *layer, p.view, c[0], c[1], c[2],
                               imaging::Interpolation::HighQuality, threads);
  return canvas;
}

Image RenderIdentity(const ExportJob &job, const ExportPlacement &p, int threads) {
  Image canvas(job.W, job.H, PixelFormat::Rgb24);
  if (canvas.isNull())
    return canvas;
  const Image *layer = UsableLayer(job);
  imaging::ParallelRows(job.H, threads, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      IdentityRow(*job.source, layer, p.dx, p.dy, job.W, y, canvas.row(y));
  });
  return canvas;
}

// Largest power of two f with side / f >= target (at least 1).
int ReductionFor(int side, int target) {
  int f = 1;
  while (side / (f * 2) >= target)
    f *= 2;
  return f;
}

Image CopyRegion(const Image &source, int x, int y, int w, int h) {
  Image out(w, h, source.format());
  if (out.isNull())
    return out;
  imaging::DrawPart(out, source, QPoint(0, 0), QRect(x, y, w, h));
  return out;
}

// The embedded thumbnail, made from the output picture: reduced by a power of two to about
// twice its size, then area-weighted to its size, then through the tables.
std::vector<uint8_t> MakeThumbnail(const ExportJob &job, const ExportPlacement &p,
                                   const Image *canvas, const ToneMap &tones, int threads) {
  const int fileW = p.canvasWidth, fileH = p.canvasHeight;
  const ThumbnailExtent extent = ExportThumbnailExtent(fileW, fileH);
  if (extent.width <= 0)
    return {};
  const int f = ReductionFor(std::max(fileW, fileH), 2 * kExportThumbnailSide);

  Image small;
  if (canvas) {
    Image reduced = imaging::BoxReduce(*canvas, f, threads);
    if (reduced.isNull())
      return {};
    small = imaging::ReduceToSize(reduced, extent.width, extent.height);
  } else {
    // The identity picture is the source's rectangle (-dx, -dy, W, H).
    Image reduced = imaging::BoxReduce(*job.source, f, threads);
    if (reduced.isNull())
      return {};
    if (const Image *layer = UsableLayer(job)) {
      // The layer is reduced by the same factor as the source, so the two still line up from their
      // top left corners and can be blended before the crop.
      const Image reducedLayer = imaging::BoxReduce(*layer, f, threads);
      const int n = std::min(reduced.width(), reducedLayer.width());
      for (int y = 0; y < std::min(reduced.height(), reducedLayer.height()); ++y)
        BlendRow(reduced.row(y), reducedLayer.row(y), n);
    }
    // The crop is made in reduced pixels, rounded down: with W = 3000, dx = -500 and f = 8 it is
    // 375 wide and starts at column 62. The lower limit of 1 keeps a very narrow picture from
    // getting an empty region.
    const int rw = std::max(1, job.W / f), rh = std::max(1, job.H / f);
    const Image region = CopyRegion(reduced, -p.dx / f, -p.dy / f, rw, rh);
    if (region.isNull())
      return {};
    small = imaging::ReduceToSize(region, extent.width, extent.height);
  }
  if (small.isNull())
    return {};
  // The canvas and the source hold pixels from before the tables, so the thumbnail needs its own
  // pass to match the colours ExportRows gives the file.
  for (int y = 0; y < small.height(); ++y)
    tones.Row(small.row(y), small.row(y), small.width());
  std::vector<uint8_t> jpeg;
  imaging::EncodeSettings settings;
  settings.quality = kThumbnailQuality;
  if (!imaging::EncodeJpeg(small, jpeg, settings).ok())
    return {};
  return jpeg;
}

// Compares the files themselves rather than the spelling of the paths, so a link to the source is
// recognised too. A target that does not exist yet yields false.
bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b) {
  if (a.empty() || b.empty())
    return false;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// An empty file name marks a job that wrote nothing. TargetPath depends on that name, so the path
// has to be taken before this runs.
ExportStatus Fail(ExportJob &job, ExportStatus status) {
  job.fileName.clear();
  return status;
}

} // namespace

ExportPlacement PlaceExport(const ExportJob &job) {
  ExportPlacement p;
  const int iw = job.source ? job.source->width() : 0;
  const int ih = job.source ? job.source->height() : 0;
  const bool turned = Turned(job.rot);
  p.canvasWidth = turned ? job.H : job.W;
  p.canvasHeight = turned ? job.W : job.H;

  int ew, eh;
  // The source is centred on the canvas. After a quarter turn it lies ih wide and iw high, so each
  // canvas side is paired with the other source side; dx and dy are negative where the source
  // overhangs.
  if (turned) {
    p.dx = (job.H - ih) / 2;
    p.dy = (job.W - iw) / 2;
    ew = ih;
    eh = iw;
  } else {
    p.dx = (job.W - iw) / 2;
    p.dy = (job.H - ih) / 2;
    ew = iw;
    eh = ih;
  }
  const double x = p.dx, y = p.dy;
  // The turned cases put one corner one pixel outside the extent, as the preview does.
  switch (job.rot) {
  case 1:
    // The corners are where the source's top left, top right and bottom left land. A 6000 x 4000
    // source with W = 6000 and H = 4000 gets a 4000 x 6000 canvas and the corners (4000, 0),
    // (4000, 6000) and (-1, 0), a clockwise quarter turn.
    p.corners = {QPointF(x + ew, y), QPointF(x + ew, y + eh), QPointF(x - 1, y)};
    break;
  case 2:
    p.corners = {QPointF(x, y + eh), QPointF(x, y - 1), QPointF(x + ew, y + eh)};
    break;
  case 3:
    p.corners = {QPointF(x + ew, y + eh), QPointF(x - 1, y + eh), QPointF(x + ew, y - 1)};
    break;
  default:
    p.corners = {QPointF(x, y), QPointF(x + ew, y), QPointF(x, y + eh)};
    break;
  }

  // M: p -> scale R(p - c) + c + offset, c the canvas centre (halves kept).
  const double cx = p.canvasWidth / 2.0, cy = p.canvasHeight / 2.0;
  // The factors apply from left to right: the canvas centre moves to the origin, the picture is
  // rotated and scaled about it, then moved back with the pan offset added. Another order would
  // turn the picture about the wrong point.
  p.view = imaging::Affine::Translation(-cx, -cy) * imaging::Affine::Rotation(job.angle) *
           imaging::Affine::Scaling(job.scale, job.scale) *
           imaging::Affine::Translation(cx + job.offsetX, cy + job.offsetY);
  if (iw > 0 && ih > 0)
    p.sourceToCanvas =
        imaging::Affine::FromParallelogram(iw, ih, p.corners[0], p.corners[1], p.corners[2]) *
        p.view;
  // Exact comparison is intended here: the row copy can only reproduce whole-pixel placement, so
  // the slightest angle, offset or scale has to take the rendered path.
  p.identity = job.rot == 0 && job.angle == 0.0f && job.offsetX == 0.0f && job.offsetY == 0.0f &&
               job.scale == 1.0f;
  return p;
}

// The returned source keeps plain pointers to the canvas, or to the job's source and layer, and a
// reference to the job's tables, so all of them must outlive it.
imaging::RowSource ExportRows(const ExportJob &job, const ExportPlacement &p, const Image *canvas) {
  imaging::RowSource rows;
  rows.width = p.canvasWidth;
  rows.height = p.canvasHeight;
  rows.dpiX = job.dpi;
  rows.dpiY = job.dpi;
  const ToneMap tones{job.tables, IsIdentityTables(job.tables)};
  if (canvas) {
    rows.fill = [canvas, tones](int y, uint8_t *row) {
      tones.Row(canvas->row(y), reinterpret_cast<uint32_t *>(row), canvas->width());
      return true;
    };
    return rows;
  }
  const Image *source = job.source.get();
  const Image *layer = UsableLayer(job);
  const int dx = p.dx, dy = p.dy, width = job.W;
  // One scratch row is shared by all calls and copies of `fill`, so rows must be fetched one at a
  // time.
  auto scratch = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(width));
  rows.fill = [=](int y, uint8_t *row) {
    IdentityRow(*source, layer, dx, dy, width, y, scratch->data());
    tones.Row(scratch->data(), reinterpret_cast<uint32_t *>(row), width);
    return true;
  };
  return rows;
}

// Gives the whole picture before the tone tables; unlike the export itself, it builds a canvas for
// the identity case too.
Image RenderExportPicture(const ExportJob &job, int threads) {
  if (!job.source || job.source->isNull() || job.W < 1 || job.H < 1)
    return Image();
  const ExportPlacement p = PlaceExport(job);
  return p.identity ? RenderIdentity(job, p, threads) : RenderCanvas(job, p, threads);
}

ExportStatus ExportWorker(ExportJob &job, int threads) {
  if (!job.source || job.source->isNull() || job.W < 1 || job.H < 1) {
    job.layer.reset();
    return Fail(job, ExportStatus::NoSource);
  }
  const std::filesystem::path target = job.TargetPath();
  // Refused before any work; the writer checks again when it opens the file.
  if (SameFile(target, job.sourcePath)) {
    job.layer.reset();
    return Fail(job, ExportStatus::SameAsSource);
  }

  const ExportPlacement p = PlaceExport(job);
  const ToneMap tones{job.tables, IsIdentityTables(job.tables)};

  Image canvas;
  if (!p.identity) {
    canvas = RenderCanvas(job, p, threads);
    // The layer is now part of the canvas, so its memory can go before encoding. The identity path
    // still reads it row by row and keeps it until the file is written.
    job.layer.reset();
    if (canvas.isNull())
      return Fail(job, ExportStatus::RenderFailed);
  }

  imaging::Metadata metadata = imaging::ReadMetadataFile(job.sourcePath);
  ExportTags tags;
  tags.fileWidth = p.canvasWidth;
  tags.fileHeight = p.canvasHeight;
  tags.dpi = job.dpi;
  tags.thumbnailJpeg = MakeThumbnail(job, p, p.identity ? nullptr : &canvas, tones, threads);
  TagForExport(metadata, tags);
  const imaging::MetadataMarkers markers = imaging::BuildMarkers(metadata);

  const imaging::RowSource rows = ExportRows(job, p, p.identity ? nullptr : &canvas);
  imaging::EncodeSettings settings;
  settings.quality = 100;
  // `settings` only points at the markers, so `markers` has to stay alive until the encoder
  // returns.
  settings.markers = &markers.markers;
  const imaging::EncodeResult result =
      imaging::EncodeJpegFile(rows, target, settings, job.sourcePath);
  job.layer.reset();
  if (!result.ok()) {
    // The writer's own refusal to overwrite the source is reported just like the early check
    // above.
    if (result.status == imaging::EncodeStatus::WriteFailed &&
        result.write == imaging::WriteStatus::ProtectedTarget)
      return Fail(job, ExportStatus::SameAsSource);
    return Fail(job, ExportStatus::WriteFailed);
  }
  return ExportStatus::Written;
}

// Affects the calling thread, so call it on the worker thread itself before that starts helpers. A
// failure is ignored, and on other systems this does nothing.
void LowerThreadPriority() {
#ifdef __linux__
  // Linux keeps a nice value per thread; threads this one starts inherit it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

} // namespace quorvix::workflow
