// The red-eye layer and thin strips through the whole export: frame, geometry, worker, file.

#include "workflow/export/ExportGeometry.h"
#include "workflow/export/ExportWorker.h"

#include "color/ToneCurves.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "imaging/Reduce.h"
#include "retouch/RedEyeTool.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace quorvix;
using namespace quorvix::workflow;
using imaging::Image;
using imaging::PixelFormat;
namespace fs = std::filesystem;

namespace {

int Channel(uint32_t p, int c) {
  return int((p >> (8 * c)) & 0xFF);
}

// Straight-alpha `layer` over the opaque `image`, rounded as the export blends.
Image Blended(const Image &image, const Image &layer) {
  Image out = image.clone();
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const uint32_t l = layer.pixel(x, y), d = out.pixel(x, y);
      const uint32_t a = l >> 24;
      uint32_t p = 0xFF000000u;
      for (int c = 0; c < 3; ++c)
        p |= ((Channel(l, c) * a + Channel(d, c) * (255 - a) + 127) / 255) << (8 * c);
      out.row(y)[x] = p;
    }
  return out;
}

class ExportLayer : public ::testing::Test {
protected:
  static void SetUpTestSuite() { imaging::InitializeMetadata(); }

  static ExportJob Job(const Image &source, const ExportGeometry &g, const fs::path &folder,
                       const QString &name) {
    ExportJob job;
    job.folder = QString::fromStdString(folder.string());
    job.fileName = name;
    job.source = std::make_shared<const Image>(source.clone());
    job.metadata = std::make_shared<const imaging::Metadata>();
    job.tables = color::IdentityToneTables();
    job.SetGeometry(g);
    return job;
  }
};

// The reduced layer is the area mean ReduceToSize gives for straight alpha: a block half
// opaque red and half transparent black is half-transparent red, not half-dark red.
TEST_F(ExportLayer, ReducedLayerIsWeightedByAlpha) {
  const Image source(64, 48, PixelFormat::Rgb24);
  auto layer = std::make_unique<Image>(64, 48, PixelFormat::Argb32);
  unsigned seed = 7;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1103515245u + 12345u;
      const bool stroke = (x - 20) * (x - 20) + (y - 18) * (y - 18) < 100;
      const uint32_t alpha = x % 3 == 0 ? 255u : (seed >> 16) & 0xFF;
      layer->row(y)[x] = stroke ? alpha << 24 | ((seed >> 8) & 0xFFFFFFu) : 0u;
    }
  layer->row(40)[60] = 0x01FFFFFFu; // a trace too faint to survive the mean
  ExportJob job;
  job.source = std::make_shared<const Image>(source.clone());
  job.layer = std::move(layer);
  job.outputWidth = 16;
  job.outputHeight = 12;
  job.scale = 0.25f;
  job.tables = color::IdentityToneTables();
  const ExportPicture picture(job, PlaceExport(job), 3);
  ASSERT_NE(picture.drawnLayer(), nullptr);
  const Image &reduced = *picture.drawnLayer();
  const Image expected = imaging::ReduceToSize(*job.layer, 16, 12);
  ASSERT_EQ(reduced.width(), 16);
  ASSERT_EQ(reduced.height(), 12);
  int opaqueBlocks = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t got = reduced.pixel(x, y), want = expected.pixel(x, y);
      EXPECT_NEAR(Channel(got, 3), Channel(want, 3), 1) << x << "," << y;
      if (Channel(want, 3) == 0)
        continue;
      ++opaqueBlocks;
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(Channel(got, c), Channel(want, c), 1) << x << "," << y << " channel " << c;
    }
  EXPECT_GT(opaqueBlocks, 6);
  EXPECT_EQ(reduced.pixel(15, 10), 0u);
}

// A stroke painted off the image's centre on a quarter-turned frame, written at a quarter of
// the source's size, lands where it was painted and as light as the correction is: the file
// equals the export of the source with the correction blended in before any reduction.
TEST_F(ExportLayer, OffCentreStrokeOnATurnedReducedExport) {
  constexpr int kW = 1600, kH = 1200;
  constexpr int kEyeX = 400, kEyeY = 300; // a quarter of the way in: a turn moves it
  Image source(kW, kH, PixelFormat::Rgb24);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool eye = (x - kEyeX) * (x - kEyeX) + (y - kEyeY) * (y - kEyeY) <= 40 * 40;
      source.row(y)[x] = eye ? 0xFFF0B4AAu : 0xFF606060u;
    }
  Image preview = imaging::BoxReduce(source, 2);

  framing::CropFrame frame;
  frame.layout.rot = framing::QuarterTurn::Clockwise;
  frame.ComputeAspect(framing::SizePresetValue{{}, framing::SizeUnit::Ratio, 400.0f, 300.0f}, kW,
                      kH);
  frame.FitFrame(800, 600, kW, kH);
  // The preview-area point whose source pixel is nearest the eye's centre.
  QPoint press;
  int nearest = kW + kH;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const QPoint d =
          retouch::RedEyeTool::SourcePixel({x, y}, frame, kW, kH) - QPoint(kEyeX, kEyeY);
      if (d.manhattanLength() < nearest) {
        nearest = d.manhattanLength();
        press = {x, y};
      }
    }
  ASSERT_LE(nearest, 4);

  retouch::RedEyeTool tool;
  tool.WheelBrush(1);
  tool.WheelBrush(1); // the largest brush, 27 pixels
  const retouch::RedEyeImage image{&source, &preview, 2};
  const color::ToneTables tables = color::IdentityToneTables();
  QImage composed(800, 600, QImage::Format_RGB32);
  for (int dx = -3; dx <= 3; ++dx)
    tool.Update({press + QPoint(dx, 0), press, true, false, false}, frame, image, tables, composed);
  tool.Update({press, press, false, false, true}, frame, image, tables, composed);
  ASSERT_TRUE(tool.hasLayer());
  std::unique_ptr<Image> layer = tool.TakeLayer();

  const framing::SizePresetValue size{{}, framing::SizeUnit::Pixels, 400.0f, 300.0f};
  const ExportGeometry g =
      ComputeExportGeometry(MakeExportRequest(frame, kW, kH, 72, 72, size, std::nullopt));
  ASSERT_EQ(g.status, GeometryStatus::Ok);
  ASSERT_EQ(g.fileWidth(), 300);
  ASSERT_EQ(g.fileHeight(), 400);

  quorvix::testing::TempDir dir;
  ExportJob withLayer = Job(source, g, dir.path(), "stroke.jpg");
  const Image reference = Blended(source, *layer);
  withLayer.layer = std::move(layer);
  ASSERT_EQ(ExportWorker(withLayer), ExportStatus::Written);
  ExportJob blendedFirst = Job(reference, g, dir.path(), "reference.jpg");
  ASSERT_EQ(ExportWorker(blendedFirst), ExportStatus::Written);
  ExportJob untouched = Job(source, g, dir.path(), "untouched.jpg");
  ASSERT_EQ(ExportWorker(untouched), ExportStatus::Written);

  const Image got = imaging::DecodeJpegFile(dir / "stroke.jpg").image;
  const Image want = imaging::DecodeJpegFile(dir / "reference.jpg").image;
  const Image before = imaging::DecodeJpegFile(dir / "untouched.jpg").image;
  ASSERT_EQ(got.width(), 300);
  ASSERT_EQ(got.height(), 400);
  // Turned clockwise: source (x, y) is file (H - 1 - y, x), a quarter of the size.
  const QPoint eye((kH - 1 - kEyeY) / 4, kEyeX / 4);
  EXPECT_LT(Channel(got.pixel(eye.x(), eye.y()), 2),
            Channel(before.pixel(eye.x(), eye.y()), 2) - 30);
  int worst = 0, corrected = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      const uint32_t p = got.pixel(x, y), q = want.pixel(x, y), o = before.pixel(x, y);
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(Channel(p, c) - Channel(q, c)));
      if (std::abs(Channel(q, 2) - Channel(o, 2)) > 4) {
        ++corrected;
        EXPECT_LE(std::abs(x - eye.x()) + std::abs(y - eye.y()), 12) << x << "," << y;
      }
    }
  EXPECT_GT(corrected, 12);
  EXPECT_LE(worst, 3) << "worst " << worst << " corrected " << corrected;
}

// A one-pixel strip under "自动" is written whole, pixel for pixel.
TEST_F(ExportLayer, OnePixelStripIsWrittenWhole) {
  quorvix::testing::TempDir dir;
  quorvix::testing::WriteJpeg(dir / "strip.jpg", 1, 20000);
  const imaging::DecodeResult d = imaging::DecodeJpegFile(dir / "strip.jpg");
  ASSERT_EQ(d.status, imaging::DecodeStatus::Ok);
  framing::CropFrame frame;
  frame.ComputeAspect(std::nullopt, 1, 20000);
  frame.FitFrame(800, 600, 1, 20000);
  const ExportGeometry g =
      ComputeExportGeometry(MakeExportRequest(frame, 1, 20000, 72, 72, std::nullopt, std::nullopt));
  ASSERT_EQ(g.status, GeometryStatus::Ok);
  fs::create_directory(dir / "out");
  ExportJob job = Job(d.image, g, dir / "out", "strip.jpg");
  ASSERT_EQ(ExportWorker(job), ExportStatus::Written);
  const imaging::DecodeResult out = imaging::DecodeJpegFile(dir / "out" / "strip.jpg");
  ASSERT_EQ(out.status, imaging::DecodeStatus::Ok);
  EXPECT_EQ(out.image.width(), 1);
  EXPECT_EQ(out.image.height(), 20000);
}

} // namespace
