// A quarter-turned export as framed at start is the source turned exactly: the picture equals
// the source turned pixel for pixel, and the written file is as close to it as the unturned
// export is to the source.

#include "workflow/export/ExportWorker.h"

#include "color/ToneCurves.h"
#include "framing/CropFrame.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "imaging/Orientation.h"
#include "support/Fixtures.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quorvix::workflow {
namespace {

using framing::QuarterTurn;
using imaging::Image;
using imaging::Orientation;

double Psnr(const Image &a, const Image &b) {
  if (a.width() != b.width() || a.height() != b.height())
    return 0.0;
  double sum = 0.0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      for (int shift = 0; shift < 24; shift += 8) {
        const int d = testing::Ch(a.pixel(x, y), shift) - testing::Ch(b.pixel(x, y), shift);
        sum += d * d;
      }
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(QuarterTurnExport, IsTheSourceTurnedExactly) {
  imaging::InitializeMetadata();
  testing::TempDir dir;
  struct Turn {
    QuarterTurn rot;
    Orientation shown; // how the turned picture shows the source's pixels
  };
  const Turn turns[] = {{QuarterTurn::None, Orientation::Normal},
                        {QuarterTurn::Clockwise, Orientation::Rotate90},
                        {QuarterTurn::CounterClockwise, Orientation::Rotate270},
                        {QuarterTurn::Half, Orientation::Rotate180}};
  for (const QSize size : {QSize(150, 100), QSize(100, 150)}) {
    const std::filesystem::path file =
        dir / (size.width() > size.height() ? "wide.jpg" : "tall.jpg");
    testing::WriteJpeg(file, size.width(), size.height());
    imaging::DecodeResult decoded = imaging::DecodeJpegFile(file);
    ASSERT_EQ(decoded.status, imaging::DecodeStatus::Ok);
    const auto source = std::make_shared<const Image>(std::move(decoded.image));
    for (const Turn &t : turns) {
      SCOPED_TRACE(::testing::Message()
                   << size.width() << "x" << size.height() << " rot " << StoredNumber(t.rot));
      // Framed at start under "auto", as Save/Next sees it.
      framing::CropFrame frame;
      frame.layout.rot = t.rot;
      frame.ComputeAspect(std::nullopt, size.width(), size.height());
      frame.FitFrame(800, 600, size.width(), size.height());
      const ExportGeometry g = ComputeExportGeometry(MakeExportRequest(
          frame, size.width(), size.height(), 72, 72, std::nullopt, std::nullopt));
      ASSERT_EQ(g.status, GeometryStatus::Ok);
      ExportJob job;
      job.folder = QString::fromStdString(dir.path().string());
      job.fileName = QString("out%1.jpg").arg(StoredNumber(t.rot));
      job.sourcePath = file;
      job.source = source;
      job.tables = color::IdentityToneTables();
      job.SetGeometry(g);

      const Image turned = imaging::OrientImage(*source, t.shown);
      // A red-eye stroke turns with the picture: an opaque patch off the centre.
      ExportJob withLayer;
      withLayer.source = source;
      withLayer.tables = job.tables;
      withLayer.SetGeometry(g);
      withLayer.layer =
          std::make_unique<Image>(size.width(), size.height(), imaging::PixelFormat::Argb32);
      Image painted = source->clone();
      for (int y = 4; y < 7; ++y)
        for (int x = 10; x < 15; ++x)
          withLayer.layer->row(y)[x] = painted.row(y)[x] = 0xFF20C040u;
      EXPECT_TRUE(testing::SamePixels(RenderExportPicture(job, {2, 24}), turned));
      EXPECT_TRUE(testing::SamePixels(RenderExportPicture(withLayer, {2, 24}),
                                      imaging::OrientImage(painted, t.shown)));
      ASSERT_EQ(ExportWorker(job), ExportStatus::Written);
      const imaging::DecodeResult written = imaging::DecodeJpegFile(job.TargetPath());
      ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
      // Quality 100 without subsampling: only the encoder's rounding is left.
      const double psnr = Psnr(written.image, turned);
      EXPECT_GE(psnr, 50.0);
    }
  }
}

// Turned, zoomed, panned or reduced, the export puts each point of the picture where the
// framing puts it: the turned picture centred on the canvas, then scaled and turned about the
// canvas centre and shifted by the offsets. Measured on soft spots, whose centroids a stretch
// or a half-pixel shift would move.
TEST(QuarterTurnExport, FramedExportKeepsItsGeometry) {
  constexpr int kW = 181, kH = 121; // odd sides: a reduction by two leaves a partial block
  const QPointF spots[] = {{20, 18}, {160, 22}, {24, 100}, {158, 104}, {90.5, 60.5}};
  constexpr double kSigma = 3.0;
  Image source(kW, kH, imaging::PixelFormat::Rgb24);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      double v = 0;
      for (const QPointF s : spots)
        v += std::exp(-(std::pow(x + 0.5 - s.x(), 2) + std::pow(y + 0.5 - s.y(), 2)) /
                      (2 * kSigma * kSigma));
      source.row(y)[x] = 0xFF000000u | uint32_t(std::lround(std::min(v, 1.0) * 220)) << 8;
    }
  const auto shared = std::make_shared<const Image>(std::move(source));
  struct Case {
    float angle, scale, offsetX, offsetY;
  } cases[] = {{3.5f, 1.25f, 2.5f, -1.75f}, {-2.0f, 0.8f, 0.0f, 3.0f}, {1.5f, 0.3f, -1.0f, 0.5f}};
  for (const QuarterTurn rot : framing::kQuarterTurns) {
    for (const Case &c : cases) {
      SCOPED_TRACE(::testing::Message() << "rot " << StoredNumber(rot) << " scale " << c.scale);
      ExportJob job;
      job.source = shared;
      job.tables = color::IdentityToneTables();
      job.layout.rot = rot;
      job.layout.angle = c.angle;
      job.scale = c.scale;
      job.offsetX = c.offsetX;
      job.offsetY = c.offsetY;
      job.outputWidth = 300;
      job.outputHeight = 200;
      const Image canvas = RenderExportPicture(job, {2, 32});
      const bool sideways = job.layout.turned();
      ASSERT_EQ(canvas.width(), sideways ? 200 : 300);
      const double ew = sideways ? kH : kW, eh = sideways ? kW : kH;
      const double dx = int(canvas.width() - ew) / 2, dy = int(canvas.height() - eh) / 2;
      const double cx = canvas.width() / 2.0, cy = canvas.height() / 2.0;
      const double th = c.angle * M_PI / 180.0;
      for (const QPointF s : spots) {
        // The spot in the turned picture, then on the canvas.
        QPointF q = s;
        if (rot == QuarterTurn::Clockwise)
          q = {kH - s.y(), s.x()};
        else if (rot == QuarterTurn::CounterClockwise)
          q = {s.y(), kW - s.x()};
        else if (rot == QuarterTurn::Half)
          q = {kW - s.x(), kH - s.y()};
        const double px = dx + q.x() - cx, py = dy + q.y() - cy;
        const QPointF want(c.scale * (px * std::cos(th) - py * std::sin(th)) + cx + c.offsetX,
                           c.scale * (px * std::sin(th) + py * std::cos(th)) + cy + c.offsetY);
        const int r = int(std::ceil(4 * kSigma * c.scale)) + 1;
        double sum = 0, sx = 0, sy = 0;
        for (int y = int(want.y()) - r; y <= int(want.y()) + r; ++y)
          for (int x = int(want.x()) - r; x <= int(want.x()) + r; ++x) {
            const double v = testing::Ch(canvas.pixel(x, y), 8);
            sum += v;
            sx += v * (x + 0.5);
            sy += v * (y + 0.5);
          }
        ASSERT_GT(sum, 0);
        EXPECT_NEAR(sx / sum, want.x(), 0.1) << s.x() << "," << s.y();
        EXPECT_NEAR(sy / sum, want.y(), 0.1) << s.x() << "," << s.y();
      }
    }
  }
}

} // namespace
} // namespace quorvix::workflow
