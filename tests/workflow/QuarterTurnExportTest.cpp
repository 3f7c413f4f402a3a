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

#include <cmath>

namespace quorvix::workflow {
namespace {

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
    int rot;
    Orientation shown; // how the turned picture shows the source's pixels
  };
  const Turn turns[] = {{0, Orientation::Normal},
                        {1, Orientation::Rotate90},
                        {2, Orientation::Rotate270},
                        {3, Orientation::Rotate180}};
  for (const QSize size : {QSize(150, 100), QSize(100, 150)}) {
    const std::filesystem::path file =
        dir / (size.width() > size.height() ? "wide.jpg" : "tall.jpg");
    testing::WriteJpeg(file, size.width(), size.height());
    imaging::DecodeResult decoded = imaging::DecodeJpegFile(file);
    ASSERT_EQ(decoded.status, imaging::DecodeStatus::Ok);
    const auto source = std::make_shared<const Image>(std::move(decoded.image));
    for (const Turn &t : turns) {
      SCOPED_TRACE(::testing::Message()
                   << size.width() << "x" << size.height() << " rot " << t.rot);
      // Framed at start under "auto", as Save/Next sees it.
      framing::CropFrame frame;
      frame.layout.rot = t.rot;
      frame.ComputeAspect(std::nullopt, size.width(), size.height());
      frame.FitFrame(800, 600, size.width(), size.height());
      const ExportGeometry g = ComputeExportGeometry(
          MakeExportRequest(frame, size.width(), size.height(), 72, 72, nullptr, nullptr));
      ASSERT_EQ(g.status, GeometryStatus::Ok);
      ExportJob job;
      job.folder = QString::fromStdString(dir.path().string());
      job.fileName = QString("out%1.jpg").arg(t.rot);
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

} // namespace
} // namespace quorvix::workflow
