/*
 * Follows one photo from file to file: a JPEG built in memory is written, loaded into a slot,
 * framed, exported and read back. The resolution passes from the slot's source through the export
 * request into the geometry, and is then checked in both the decoded result and the EXIF of the
 * written file.
 */
#include "workflow/ImageSlot.h"
#include "workflow/export/ExportGeometry.h"
#include "workflow/export/ExportJob.h"
#include "workflow/export/ExportWorker.h"

#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"

#include <gtest/gtest.h>

namespace quorvix::workflow {
namespace {

// A camera file gives its resolution in EXIF only, with no JFIF header: loaded as the window
// loads it and saved under "自动" size and resolution, it is written at that resolution.
TEST(CameraResolutionExport, ExifOnlyResolutionIsWrittenUnderAuto) {
  imaging::InitializeMetadata();
  testing::TempDir dir;
  std::vector<uint8_t> bytes = testing::JpegWithRawMarkers(
      {{0xE1, testing::MakeExifApp1Of({{"Exif.Image.XResolution", "300/1"},
                                       {"Exif.Image.YResolution", "300/1"},
                                       {"Exif.Image.ResolutionUnit", "2"}})}},
      96, 64);
  // Bytes 0 and 1 are the start-of-image marker, so byte 3 identifies the first segment. It must
  // be APP0 before the erase, which removes its 18 bytes (2 of marker, 16 of segment) and would
  // otherwise cut into the EXIF block.
  ASSERT_EQ(bytes[3], 0xE0);
  bytes.erase(bytes.begin() + 2, bytes.begin() + 20); // no JFIF header
  const auto source = dir / "camera.jpg";
  testing::WriteFile(source, bytes);

  JpegSlotDecoder decoder;
  ImageSlot slot;
  ASSERT_TRUE(LoadIntoSlot(slot, 0, source, decoder, 1080));
  framing::CropFrame frame;
  frame.ComputeAspect(std::nullopt, 96, 64);
  frame.FitFrame(1200, 800, 96, 64);
  // Both optional arguments stay empty, so the source's own dpi is the only resolution given to
  // the request.
  const ExportGeometry g = ComputeExportGeometry(
      MakeExportRequest(frame, slot.sourceWidth, slot.sourceHeight, slot.source->dpiX(),
                        slot.source->dpiY(), std::nullopt, std::nullopt));
  ASSERT_EQ(g.status, GeometryStatus::Ok);

  // A folder of its own lets the export keep the name camera.jpg without writing over the source.
  std::filesystem::create_directory(dir / "out");
  ExportJob job;
  job.folder = QString::fromStdString((dir / "out").string());
  job.fileName = "camera.jpg";
  job.sourcePath = source;
  job.source = slot.source;
  job.metadata = slot.metadata;
  job.tables = color::IdentityToneTables();
  job.SetGeometry(g);
  ASSERT_EQ(ExportWorker(job), ExportStatus::Written);

  const imaging::DecodeResult written = imaging::DecodeJpegFile(dir / "out" / "camera.jpg");
  ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
  EXPECT_FLOAT_EQ(written.dpiX, 300.0f);
  EXPECT_FLOAT_EQ(written.dpiY, 300.0f);
  const imaging::Metadata md = imaging::ReadMetadataFile(dir / "out" / "camera.jpg");
  // Tag 282 is XResolution; its presence is asserted first because the next line dereferences the
  // result.
  ASSERT_TRUE(md.findExif(282));
  EXPECT_EQ(md.findExif(282)->value, "300/1");
}

} // namespace
} // namespace quorvix::workflow
