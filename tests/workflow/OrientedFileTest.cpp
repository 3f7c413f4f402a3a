// Files stored turned or mirrored, with the EXIF orientation saying how they show upright: the
// image's sizes, its preview and the exported picture (with its red-eye layer) are the upright
// picture for every one of the eight values.

#include "workflow/ImageSlot.h"
#include "workflow/export/ExportWorker.h"

#include "color/ToneCurves.h"
#include "imaging/Metadata.h"
#include "support/CameraFixtures.h"

#include <gtest/gtest.h>

namespace quorvix::workflow {
namespace {

using framing::QuarterTurn;
using imaging::Image;
using testing::kUprightQuadrants;
using testing::QuadrantMismatch;
using Quadrants = std::array<uint32_t, 4>;

constexpr int kW = 96, kH = 64; // the upright picture
constexpr uint32_t kWhite = 0xFFFFFFFF;

// What an export shows, from the upright picture with an opaque white layer over its top-left
// quarter.
struct Framing {
  const char *name;
  ExportGeometry geometry;
  Quadrants want; // the canvas's quarters
};

ExportGeometry Geometry(QuarterTurn rot, float scale) {
  ExportGeometry g;
  g.layout.rot = rot;
  g.scale = scale;
  g.width = int(kW * scale);
  g.height = int(kH * scale);
  return g;
}

const Quadrants &U = kUprightQuadrants;
const Framing kFramings[] = {
    {"as framed at start", Geometry(QuarterTurn::None, 1.0f), {kWhite, U[1], U[2], U[3]}},
    // Turned a quarter clockwise: the upright left column becomes the top row.
    {"quarter turn, a quarter of the size",
     Geometry(QuarterTurn::Clockwise, 0.25f),
     {U[2], kWhite, U[3], U[1]}},
    {"quarter turn, copied", Geometry(QuarterTurn::Clockwise, 1.0f), {U[2], kWhite, U[3], U[1]}},
    {"half turn, copied", Geometry(QuarterTurn::Half, 1.0f), {U[3], U[2], U[1], kWhite}},
};

TEST(OrientedFile, EveryValueIsPreviewedAndExportedUpright) {
  imaging::InitializeMetadata();
  testing::TempDir dir;
  for (int tag = 1; tag <= 8; ++tag) {
    SCOPED_TRACE(::testing::Message() << "Orientation " << tag);
    const std::filesystem::path file = dir / QString("o%1.jpg").arg(tag).toStdString();
    testing::WriteFile(
        file, testing::OrientedQuadrantsJpeg(tag, kW, kH, testing::EmbeddedThumbnail::None));

    // A screen of 290 rows halves the preview.
    JpegSlotDecoder decoder;
    ImageSlot slot;
    ASSERT_TRUE(LoadIntoSlot(slot, 0, file, decoder, 290));
    EXPECT_EQ(slot.sourceWidth, kW);
    EXPECT_EQ(slot.sourceHeight, kH);
    ASSERT_EQ(slot.previewFactor, 2);
    ASSERT_EQ(slot.preview.width(), kW / 2);
    ASSERT_EQ(slot.preview.height(), kH / 2);
    EXPECT_EQ(QuadrantMismatch(slot.preview, QRect(0, 0, kW / 2, kH / 2), U), "");

    for (const Framing &f : kFramings) {
      SCOPED_TRACE(f.name);
      ExportJob job;
      job.source = slot.source;
      job.orientation = slot.orientation;
      job.tables = color::IdentityToneTables();
      job.SetGeometry(f.geometry);
      job.layer = std::make_unique<Image>(kW, kH, imaging::PixelFormat::Argb32);
      for (int y = 0; y < kH / 2; ++y)
        std::fill_n(job.layer->row(y), kW / 2, kWhite);
      const Image picture = RenderExportPicture(job);
      ASSERT_EQ(picture.width(), f.geometry.fileWidth());
      ASSERT_EQ(picture.height(), f.geometry.fileHeight());
      EXPECT_EQ(QuadrantMismatch(picture, QRect(0, 0, picture.width(), picture.height()), f.want),
                "");
    }
  }
}

} // namespace
} // namespace quorvix::workflow
