/*
 * Checks how an export job becomes pixels. On the copying path, PlaceExport and the rows of
 * ExportPicture must give exactly the source pixels after the tone tables. Scaled, turned and
 * shifted canvases from RenderExportPicture are held against a reference computed here
 * independently, within a small tolerance. The helpers build known images and a plain job, which
 * the tests then adjust.
 */
#include "workflow/export/ExportWorker.h"

#include "color/ToneCurves.h"
#include "imaging/Affine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace quorvix;
using namespace quorvix::workflow;
using framing::QuarterTurn;
using imaging::Image;
using imaging::PixelFormat;

namespace {

// Smooth but steep waves: a placement wrong by half a pixel shows as an error of tens of
// levels, while bilinear rounding stays within a few.
Image WaveImage(int w, int h) {
  // Values stay within 28 to 228, so the casts see no negative number and no channel clips. The
  // periods differ and run along x, y and the diagonal, so a shift or a channel swap shows.
  Image img(w, h, PixelFormat::Rgb24);
  constexpr double k = 2.0 * std::numbers::pi;
  for (int y = 0; y < h; ++y) {
    uint32_t *row = img.row(y);
    for (int x = 0; x < w; ++x) {
      const auto r = uint32_t(128 + 100 * std::sin(k * x / 17.0));
      const auto g = uint32_t(128 + 100 * std::sin(k * y / 13.0));
      const auto b = uint32_t(128 + 100 * std::sin(k * (x + y) / 23.0));
      row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return img;
}

Image Checkerboard(int w, int h) {
  Image img(w, h, PixelFormat::Rgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.row(y)[x] = ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
  return img;
}

// Red, green and blue get different settings, so a table used on the wrong channel shows.
color::ToneTables Tables() {
  color::ColorSettings s;
  s.brightness = 20;
  s.contrast = -15;
  s.red = 12;
  s.green = -7;
  s.blue = 30;
  return color::ComputeToneTables(s);
}

uint32_t Lut(const color::ToneTables &t, uint32_t p) {
  return 0xFF000000u | uint32_t(t.lutRed[(p >> 16) & 0xFF]) << 16 |
         uint32_t(t.lutGreen[(p >> 8) & 0xFF]) << 8 | t.lutBlue[p & 0xFF];
}

int Channel(uint32_t p, int c) {
  return int((p >> (8 * c)) & 0xFF);
}

// The job holds its own copy of the pixels. Scale, offsets and layout stay at the ExportJob
// defaults, which the identity tests depend on.
ExportJob Job(const Image &source, int w, int h) {
  ExportJob job;
  job.source = std::make_shared<const Image>(source.clone());
  job.outputWidth = w;
  job.outputHeight = h;
  job.dpi = 300.0f;
  job.tables = color::IdentityToneTables();
  return job;
}

// Pulls the rows from the top, one call each, into a packed buffer. EXPECT_TRUE is used because
// the ASSERT macros cannot stand in a function that returns a value.
std::vector<uint32_t> FeedRows(const imaging::RowSource &rows) {
  std::vector<uint32_t> out(static_cast<size_t>(rows.width) * rows.height);
  for (int y = 0; y < rows.height; ++y)
    EXPECT_TRUE(rows.fill(y, reinterpret_cast<uint8_t *>(out.data() + size_t(y) * rows.width)));
  return out;
}

// The identity reads the centred rectangle one to one; every pixel goes through the tables.
TEST(ExportWorker, IdentityRowsAreExactThroughTheTables) {
  const Image source = WaveImage(61, 40);
  // shiftX and shiftY are the source pixel expected at the output's top left, half the surplus
  // rounded down. For 58 x 37 out of 61 x 40 that is 3 / 2 = 1 both ways; a width of 60 gives 1 /
  // 2 = 0.
  struct Case {
    int w, h, shiftX, shiftY;
  } cases[] = {{61, 40, 0, 0}, {60, 40, 0, 0}, {58, 37, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.w);
    ExportJob job = Job(source, c.w, c.h);
    job.tables = Tables();
    const ExportPlacement p = PlaceExport(job);
    ASSERT_TRUE(p.identity);
    const ExportPicture picture(job, p);
    StripScratch scratch;
    const imaging::RowSource rows = picture.Rows(0, c.h, scratch);
    ASSERT_EQ(rows.width, c.w);
    ASSERT_EQ(rows.height, c.h);
    EXPECT_EQ(rows.dpiX, 300.0f);
    const std::vector<uint32_t> out = FeedRows(rows);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        wrong +=
            out[size_t(y) * c.w + x] != Lut(job.tables, source.pixel(x + c.shiftX, y + c.shiftY));
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ExportWorker, IdentityBlendsTheLayer) {
  const Image source = WaveImage(40, 30);
  ExportJob job = Job(source, 40, 30);
  job.tables = Tables();
  // A new Argb32 image has to be transparent here: pixel (8, 5) is expected to show the bare
  // source.
  job.layer = std::make_unique<Image>(40, 30, PixelFormat::Argb32);
  job.layer->row(5)[7] = 0xFF102030; // opaque: replaces
  job.layer->row(6)[8] = 0x80FF0000; // half: mixes
  const ExportPlacement p = PlaceExport(job);
  const ExportPicture picture(job, p);
  StripScratch scratch;
  const std::vector<uint32_t> out = FeedRows(picture.Rows(0, 30, scratch));
  EXPECT_EQ(out[5 * 40 + 7], Lut(job.tables, 0xFF102030));
  EXPECT_EQ(out[5 * 40 + 8], Lut(job.tables, source.pixel(8, 5)));
  const uint32_t s = source.pixel(8, 6);
  // Layer colours are not premultiplied: alpha 128 weighs the layer by 128 / 255 and the source by
  // 127 / 255, and the added 127 rounds to nearest. A source green of 100 gives (12700 + 127) /
  // 255 = 50. The tables come after the mix.
  const uint32_t mixed = 0xFF000000u |
                         uint32_t((255 * 128 + Channel(s, 2) * 127 + 127) / 255) << 16 |
                         uint32_t((Channel(s, 1) * 127 + 127) / 255) << 8 |
                         uint32_t((Channel(s, 0) * 127 + 127) / 255);
  EXPECT_EQ(out[6 * 40 + 8], Lut(job.tables, mixed));
}

TEST(ExportWorker, PlacementFollowsTheQuarterTurnTable) {
  const Image source = WaveImage(40, 30);
  // tl, tr and bl are where the source's top left, top right and bottom left corners land. Turned
  // clockwise, 40 x 30 becomes a canvas 30 wide and 40 high, with the top left corner at (30, 0)
  // and the bottom left at (0, 0).
  struct Case {
    QuarterTurn rot;
    QPointF tl, tr, bl;
  } cases[] = {
      {QuarterTurn::None, {0, 0}, {40, 0}, {0, 30}},
      {QuarterTurn::Clockwise, {30, 0}, {30, 40}, {0, 0}},
      {QuarterTurn::CounterClockwise, {0, 40}, {0, 0}, {30, 40}},
      {QuarterTurn::Half, {40, 30}, {0, 30}, {40, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(StoredNumber(c.rot));
    ExportJob job = Job(source, 40, 30);
    job.layout.rot = c.rot;
    const ExportPlacement p = PlaceExport(job);
    EXPECT_TRUE(p.identity); // scale 1: each turn is copied
    EXPECT_EQ(p.canvasWidth,
              c.rot == QuarterTurn::Clockwise || c.rot == QuarterTurn::CounterClockwise ? 30 : 40);
    EXPECT_EQ(p.corners[0], c.tl);
    EXPECT_EQ(p.corners[1], c.tr);
    EXPECT_EQ(p.corners[2], c.bl);
  }
}

// Reference: each canvas pixel centre taken back through M and the parallelogram, sampled
// bilinearly between source pixel centres. Only pixels well inside the source are compared.
struct Diff {
  // With nothing compared the other two figures stay 0, so callers must check this one too.
  int compared = 0;
  int maxDiff = 0;
  double meanDiff = 0;
};

Diff CompareWithReference(const ExportJob &job, const Image &canvas) {
  const Image &src = *job.source;
  const bool turned = job.layout.turned();
  // The output size is given before the quarter turn, so a turned canvas swaps it: a 160 x 110 job
  // has a 110 x 160 canvas.
  const double wc = turned ? job.outputHeight : job.outputWidth,
               hc = turned ? job.outputWidth : job.outputHeight;
  const int iw = src.width(), ih = src.height();
  // Margins that centre the source, negative where it is larger than the canvas. The clockwise
  // case has (110 - 150) / 2 = -20 and (160 - 200) / 2 = -20.
  const int dx = turned ? (job.outputHeight - ih) / 2 : (job.outputWidth - iw) / 2;
  const int dy = turned ? (job.outputWidth - iw) / 2 : (job.outputHeight - ih) / 2;
  const int ew = turned ? ih : iw, eh = turned ? iw : ih;
  // Corners of the source on the canvas before M, by quarter turn.
  QPointF tl, tr, bl;
  switch (job.layout.rot) {
  case QuarterTurn::Clockwise:
    tl = {double(dx + ew), double(dy)};
    tr = {double(dx + ew), double(dy + eh)};
    bl = {double(dx), double(dy)};
    break;
  case QuarterTurn::CounterClockwise:
    tl = {double(dx), double(dy + eh)};
    tr = {double(dx), double(dy)};
    bl = {double(dx + ew), double(dy + eh)};
    break;
  case QuarterTurn::Half:
    tl = {double(dx + ew), double(dy + eh)};
    tr = {double(dx), double(dy + eh)};
    bl = {double(dx + ew), double(dy)};
    break;
  case QuarterTurn::None:
    tl = {double(dx), double(dy)};
    tr = {double(dx + ew), double(dy)};
    bl = {double(dx), double(dy + eh)};
    break;
  }
  const double th = job.layout.angle * std::numbers::pi / 180.0;
  const double cs = std::cos(th), sn = std::sin(th);
  const double cx = wc / 2, cy = hc / 2;
  // Source (u, v) -> canvas: P then M.
  const double ux = (tr.x() - tl.x()) / iw, uy = (tr.y() - tl.y()) / iw;
  const double vx = (bl.x() - tl.x()) / ih, vy = (bl.y() - tl.y()) / ih;
  // Scale and rotation work about the canvas centre, so it is taken off first and added back. The
  // offsets come last and are therefore in canvas pixels, neither scaled nor turned.
  auto toCanvas = [&](double u, double v) {
    const double px = tl.x() + u * ux + v * vx - cx, py = tl.y() + u * uy + v * vy - cy;
    return QPointF(job.scale * (px * cs - py * sn) + cx + job.offsetX,
                   job.scale * (px * sn + py * cs) + cy + job.offsetY);
  };
  // Three mapped points fix the whole map: o is the source's origin, eu and ev the canvas steps
  // for one source pixel along u and v. det is the scale squared, about 1.69 at 1.3, so the scale
  // must not be 0.
  const QPointF o = toCanvas(0, 0), eu = toCanvas(1, 0) - o, ev = toCanvas(0, 1) - o;
  const double det = eu.x() * ev.y() - eu.y() * ev.x();

  Diff d;
  double sum = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const double qx = x + 0.5 - o.x(), qy = y + 0.5 - o.y();
      // Solves q = u * eu + v * ev by Cramer's rule. Taking off 0.5 puts whole numbers on source
      // pixel centres: with no transform, x = 7 gives 7.5 - 0.5 = 7, which is pixel 7 itself.
      const double u = (qx * ev.y() - qy * ev.x()) / det - 0.5;
      const double v = (eu.x() * qy - eu.y() * qx) / det - 0.5;
      if (u < 1 || v < 1 || u > iw - 2 || v > ih - 2)
        continue;
      // The margin keeps u at 1 or more, so the cast rounds down, and at most iw - 2, so u0 + 1 is
      // still inside the source.
      const int u0 = int(u), v0 = int(v);
      const double fu = u - u0, fv = v - v0;
      const uint32_t got = canvas.pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        const double ref = (1 - fv) * ((1 - fu) * Channel(src.pixel(u0, v0), c) +
                                       fu * Channel(src.pixel(u0 + 1, v0), c)) +
                           fv * ((1 - fu) * Channel(src.pixel(u0, v0 + 1), c) +
                                 fu * Channel(src.pixel(u0 + 1, v0 + 1), c));
        const int diff = int(std::lround(std::abs(ref - Channel(got, c))));
        d.maxDiff = std::max(d.maxDiff, diff);
        sum += diff;
      }
      ++d.compared;
    }
  }
  d.meanDiff = d.compared ? sum / (3.0 * d.compared) : 0;
  return d;
}

// Bilinear resampling differs from the exact reference by its fixed-point weights only:
// at most 4 levels on these waves (whose slope reaches 37 levels a pixel), under 1 on average.
TEST(ExportWorker, TurnedZoomedPannedCanvasMatchesTheTransform) {
  const Image source = WaveImage(200, 150);
  struct Case {
    QuarterTurn rot;
    float angle, scale, offsetX, offsetY;
    int w, h;
    int chunkRows;
  } cases[] = {
      {QuarterTurn::None, 2.5f, 1.3f, 3.25f, -1.75f, 180, 120, 0},
      {QuarterTurn::Clockwise, -4.0f, 0.9f, -2.5f, 6.0f, 160, 110, 16}, // drawn in bands: no seams
      {QuarterTurn::CounterClockwise, 1.0f, 0.75f, 0.0f, 0.0f, 150, 100, 9},
      {QuarterTurn::Half, 0.0f, 1.0f, 5.0f, 2.0f, 200, 150, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(StoredNumber(c.rot));
    ExportJob job = Job(source, c.w, c.h);
    job.layout.rot = c.rot;
    job.layout.angle = c.angle;
    job.scale = c.scale;
    job.offsetX = c.offsetX;
    job.offsetY = c.offsetY;
    const Image canvas = RenderExportPicture(job, ExportOptions{3, c.chunkRows});
    ASSERT_FALSE(canvas.isNull());
    const Diff d = CompareWithReference(job, canvas);
    // Stops the limits below from passing on a handful of pixels: the 180 x 120 case needs more
    // than 7200.
    EXPECT_GT(d.compared, c.w * c.h / 3);
    EXPECT_LE(d.maxDiff, 4);
    EXPECT_LT(d.meanDiff, 1.0);
  }
}

// Outside the source the canvas stays black; the layer lands where its source pixel does.
TEST(ExportWorker, CanvasIsBlackOutsideAndCarriesTheLayer) {
  const Image source = WaveImage(100, 80);
  ExportJob job = Job(source, 100, 80);
  job.scale = 0.5f;
  job.layout.angle = 10.0f;
  job.layer = std::make_unique<Image>(100, 80, PixelFormat::Argb32);
  // An 8 x 8 block around (50, 40), about 4 x 4 at scale 0.5, so the centre pixel lies well inside
  // it despite the turn. The source shrinks to about 50 x 40, which leaves the tested corners
  // uncovered.
  for (int y = 36; y < 44; ++y)
    for (int x = 46; x < 54; ++x)
      job.layer->row(y)[x] = 0xFF00FF00;
  const Image canvas = RenderExportPicture(job, ExportOptions{1, 0});
  EXPECT_EQ(canvas.pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(canvas.pixel(99, 79) & 0xFFFFFF, 0u);
  EXPECT_EQ(canvas.pixel(50, 40) & 0xFFFFFF, 0x00FF00u); // the centre stays at the centre
}

// A fivefold reduction of a one-pixel checkerboard is flat grey; bilinear drawing alone
// would pick up whole black or white pixels.
TEST(ExportWorker, StrongReductionDoesNotAlias) {
  const Image source = Checkerboard(400, 300);
  ExportJob job = Job(source, 80, 60);
  job.scale = 0.2f;
  const Image canvas = RenderExportPicture(job, ExportOptions{2, 32});
  // The outer two pixels are left out, as samples there may mix with the black outside. One
  // channel is enough because the source is grey.
  int worst = 0;
  for (int y = 2; y < 58; ++y)
    for (int x = 2; x < 78; ++x)
      worst = std::max(worst, std::abs(Channel(canvas.pixel(x, y), 1) - 128));
  EXPECT_LE(worst, 8);
}

TEST(ExportWorker, NoSourceWritesNothing) {
  // The job is complete except for its source. ExportWorker changes the caller's job, whose name
  // must come back empty.
  ExportJob job;
  job.fileName = "a.jpg";
  job.outputWidth = 10;
  job.outputHeight = 10;
  EXPECT_EQ(ExportWorker(job), ExportStatus::NoSource);
  EXPECT_TRUE(job.fileName.isEmpty());
}

} // namespace
