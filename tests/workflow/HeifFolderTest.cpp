#include "workflow/FilePreparation.h"
#include "workflow/FolderListing.h"
#include "workflow/ImageSlot.h"
#include "workflow/PreparationPipeline.h"
#include "workflow/export/ExportRun.h"

#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "support/CameraFixtures.h"
#include "support/Fixtures.h"
#include "support/HeifFixtures.h"
#include "support/MetadataFixtures.h"

#include <gtest/gtest.h>

namespace quorvix::workflow {
namespace {

namespace fs = std::filesystem;
using testing::HeifOptions;
using testing::TempDir;

std::vector<PreparedFile> PrepareAll(const fs::path &folder, bool embeddedFirst) {
  PrepareOptions options;
  options.embeddedFirst = embeddedFirst;
  PipelineOptions pipelineOptions;
  pipelineOptions.estimate = [options](const fs::path &f) {
    return EstimatePreparation(f, options);
  };
  PreparationPipeline pipeline(
      folder, ListJpegCandidates(folder),
      [options](const fs::path &f, const QString &n, const std::atomic<bool> &c) {
        return PrepareFile(f, n, c, options);
      },
      pipelineOptions);
  std::vector<PreparedFile> files;
  while (auto f = pipeline.TakeNext())
    files.push_back(std::move(*f));
  return files;
}

// A phone folder beside a camera's: every HEIF extension in any case is listed with the JPEGs
// in one name order; a broken HEIF and one without an image are skipped as an undecodable JPEG
// is, and names that only look alike are not taken.
TEST(HeifFolder, ListedBesideTheJpegsInNameOrder) {
  TempDir dir;
  const std::vector<uint8_t> heic = testing::EncodeHeif({});
  for (const char *name : {"x.HEIC", "b.heif", "c.Hif", "d.HEIC", "e.avif"})
    testing::WriteFile(dir / name, heic); // the content decides the codec, not the name
  testing::WriteJpeg(dir / "x.JPG", 40, 30);
  testing::WriteJpeg(dir / "a.jpg", 40, 30);
  testing::WriteFile(dir / "broken.heic", testing::BrokenHeif());
  testing::WriteFile(dir / "empty.HEIF", testing::HeifWithoutImage());
  testing::WriteFile(dir / "y.heic.txt", heic);
  testing::WriteFile(dir / "zheic", heic);

  std::vector<QString> listed;
  for (const PreparedFile &f : PrepareAll(dir.path(), false))
    if (f.listed)
      listed.push_back(f.name);
  const std::vector<QString> want = {"a.jpg",  "b.heif", "c.Hif", "d.HEIC",
                                     "e.avif", "x.HEIC", "x.JPG"};
  EXPECT_EQ(listed, want);
}

// The tile comes from the thumbnail item without decoding the picture, upright as the picture
// (the item carries the same transformations); a file without one is decoded.
TEST(HeifFolder, TileFromTheThumbnailItemWhereThereIsOne) {
  TempDir dir;
  HeifOptions withThumb;
  withThumb.thumbnailBox = 160;
  withThumb.exifOrientation = 6; // as phones write it beside the rotation: describes only
  testing::WriteFile(dir / "a.heic", testing::OrientedQuadrantsHeif(6, 320, 240, true, withThumb));
  testing::WriteFile(dir / "b.heic", testing::OrientedQuadrantsHeif(6, 320, 240, true));

  const std::vector<PreparedFile> files = PrepareAll(dir.path(), true);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0].fromEmbedded);
  EXPECT_FALSE(files[1].fromEmbedded);
  const TilePlacement place = PlaceThumbnail(320, 240);
  for (const PreparedFile &f : files) {
    SCOPED_TRACE(f.name.toStdString());
    ASSERT_TRUE(f.listed);
    EXPECT_EQ(f.facts.width, 320u);
    EXPECT_EQ(f.facts.height, 240u);
    EXPECT_EQ(testing::QuadrantMismatch(f.tile, QRect(place.x0, place.y0, place.tw, place.th),
                                        testing::kUprightQuadrants),
              "");
  }
}

TEST(HeifFolder, OutputNamesNeverMeetAJpegsOfTheSameStem) {
  const struct {
    const char *source, *output;
  } cases[] = {{"IMG_0001.JPG", "IMG_0001.JPG"},
               {"a.jpg", "a.jpg"},
               {"IMG_0001.HEIC", "IMG_0001.HEIC.jpg"},
               {"b.heif", "b.heif.jpg"},
               {"c.HIF", "c.HIF.jpg"},
               {"d.avif", "d.avif.jpg"},
               {"e.heic.jpg", "e.heic.jpg"}};
  for (const auto &c : cases)
    EXPECT_EQ(OutputEntryName(c.source), fs::path(c.output)) << c.source;
}

// A phone file turned by its container and tagged Orientation 6 beside it: the slot holds it
// upright without a turn of its own, and the export of it and of the JPEG of the same stem
// writes two upright JPEGs carrying their metadata.
TEST(HeifFolder, SlotShowsUprightAndTheExportWritesAnUprightJpegWithMetadata) {
  imaging::InitializeMetadata();
  TempDir dir;
  HeifOptions o;
  o.exifOrientation = 6;
  o.exifDpi = 240;
  o.xmp = testing::CameraXmpPacket();
  o.icc = testing::MakeIccProfile(560);
  testing::WriteFile(dir / "x.HEIC", testing::OrientedQuadrantsHeif(6, 320, 240, true, o));
  testing::WriteJpeg(dir / "x.JPG", 320, 240);
  fs::create_directory(dir / "out");

  JpegSlotDecoder decoder;
  ImageSlot slot;
  ASSERT_TRUE(LoadIntoSlot(slot, 0, dir / "x.HEIC", decoder, 1024));
  EXPECT_EQ(slot.orientation, imaging::Orientation::Normal);
  EXPECT_EQ(slot.sourceWidth, 320);
  EXPECT_EQ(slot.sourceHeight, 240);
  EXPECT_FLOAT_EQ(slot.sourceDpiX, 240.0f);
  EXPECT_EQ(
      testing::QuadrantMismatch(slot.preview, QRect(0, 0, 320, 240), testing::kUprightQuadrants),
      "");
  ASSERT_TRUE(slot.metadata);
  EXPECT_EQ(slot.metadata->iccProfile(), o.icc);

  ImageSlot jpegSlot;
  ASSERT_TRUE(LoadIntoSlot(jpegSlot, 1, dir / "x.JPG", decoder, 1024));
  for (const ImageSlot *s : {&slot, &jpegSlot}) {
    const bool heif = s == &slot;
    ExportJob job;
    job.folder = QString::fromStdString((dir / "out").string());
    job.fileName = heif ? "x.HEIC" : "x.JPG";
    job.entry = job.fileName.toStdString();
    job.sourcePath = dir / job.entry;
    job.source = s->source;
    job.orientation = s->orientation;
    job.metadata = s->metadata;
    job.tables = color::IdentityToneTables();
    job.dpi = 240.0f;
    job.outputWidth = 320;
    job.outputHeight = 240;
    std::unique_ptr<ExportRun> run = ExportRun::Start(std::move(job));
    ASSERT_TRUE(run);
    run->Wait();
    ASSERT_EQ(run->status(), ExportStatus::Written) << (heif ? "HEIC" : "JPG");
  }

  ASSERT_TRUE(fs::exists(dir / "out" / "x.JPG"));
  const fs::path out = dir / "out" / "x.HEIC.jpg";
  const imaging::Metadata md = imaging::ReadMetadataFile(out);
  imaging::DecodeResult d = imaging::DecodeJpegFile(out);
  ASSERT_EQ(d.status, imaging::DecodeStatus::Ok);
  EXPECT_EQ(d.image.width(), 320);
  EXPECT_EQ(d.image.height(), 240);
  EXPECT_EQ(d.info.orientation, imaging::Orientation::Normal);
  EXPECT_EQ(testing::QuadrantMismatch(d.image, QRect(0, 0, 320, 240), testing::kUprightQuadrants),
            "");
  EXPECT_FLOAT_EQ(d.dpiX, 240.0f);
  EXPECT_EQ(md.findExif(0x010F)->value, "Quorvix fixture");
  EXPECT_FALSE(md.xmpPacket().empty());
  EXPECT_EQ(md.iccProfile(), o.icc);
}

} // namespace
} // namespace quorvix::workflow
