// The export's conversion to sRGB: a file with a wide-gamut profile is written with its
// corrected pixels converted and an sRGB profile; everything else is written as before.

#include "workflow/export/ExportWorker.h"

#include "color/ColorTransform.h"
#include "imaging/JpegDecoder.h"
#include "support/ColorOracle.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvix::workflow {
namespace {

namespace fs = std::filesystem;
using testing::ProfileBytes;

constexpr int kW = 96, kH = 64;

struct Written {
  imaging::DecodeResult file;
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> pixels; // as the encoder was fed them
};

// Writes `source` through an export of `scale` with brightness 20, converted when asked, and
// reads the file back.
Written Export(const fs::path &source, const fs::path &folder, const char *name, float scale,
               bool convert) {
  imaging::DecodeResult d = imaging::DecodeJpegFile(source);
  EXPECT_EQ(d.status, imaging::DecodeStatus::Ok);
  imaging::DecodeOptions wantIcc;
  wantIcc.wantIccProfile = true;
  const std::vector<uint8_t> icc = imaging::DecodeJpegFile(source, wantIcc).iccProfile;
  ExportJob job;
  job.folder = QString::fromStdString(folder.string());
  job.fileName = QString::fromLatin1(name);
  job.sourcePath = source;
  job.source = std::make_shared<const imaging::Image>(std::move(d.image));
  color::ColorSettings brighter;
  brighter.brightness = 20;
  color::ComputeToneTables(brighter, job.tables);
  if (convert)
    job.toSrgb = color::ColorTransform::Between(icc, QColorSpace(QColorSpace::SRgb));
  job.scale = scale;
  job.outputWidth = int(kW * scale);
  job.outputHeight = int(kH * scale);
  Written w;
  {
    const ExportPicture picture(job, PlaceExport(job));
    StripScratch scratch;
    const imaging::RowSource rows = picture.Rows(0, job.outputHeight, scratch);
    std::vector<uint32_t> row(std::size_t(rows.width));
    for (int y = 0; y < rows.height; ++y) {
      EXPECT_TRUE(rows.fill(y, reinterpret_cast<uint8_t *>(row.data())));
      w.pixels.insert(w.pixels.end(), row.begin(), row.end());
    }
  }
  EXPECT_EQ(ExportWorker(job), ExportStatus::Written);
  w.bytes = testing::ReadFile(folder / name);
  w.file = imaging::DecodeJpegFile(folder / name, wantIcc);
  EXPECT_EQ(w.file.status, imaging::DecodeStatus::Ok);
  return w;
}

// Centres of the four flat quarters, away from the edges the codec blurs.
std::vector<QPoint> QuarterCentres(const imaging::Image &image) {
  const int w = image.width(), h = image.height();
  return {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
}

TEST(ExportToSrgb, WideGamutPixelsAreConvertedAfterTheTablesAndTaggedSrgb) {
  testing::TempDir dir;
  const std::vector<uint8_t> srgb = ProfileBytes(QColorSpace::SRgb);
  const std::vector<uint8_t> p3 = ProfileBytes(QColorSpace::DisplayP3);
  const std::vector<uint8_t> adobe = ProfileBytes(QColorSpace::AdobeRgb);
  for (const auto &[name, icc] : {std::pair{"p3.jpg", p3}, std::pair{"adobe.jpg", adobe}}) {
    testing::JpegOptions o;
    o.pattern = testing::Pattern::Quadrants; // saturated, beyond sRGB in both profiles
    o.quadrants = {0xFFFF0000, 0xFF00FF00, 0xFF2040E0, 0xFF802060};
    o.quality = 100;
    o.subsample420 = false;
    o.iccProfile = icc;
    testing::WriteJpeg(dir / name, kW, kH, o);
    for (const float scale : {1.0f, 0.5f}) { // the straight rows and the drawn band
      SCOPED_TRACE(::testing::Message() << name << " at " << scale);
      const Written kept = Export(dir / name, dir.path(), "kept.jpg", scale, false);
      const Written converted = Export(dir / name, dir.path(), "converted.jpg", scale, true);
      EXPECT_EQ(kept.file.iccProfile, icc);
      EXPECT_EQ(converted.file.iccProfile, srgb);
      // The rows fed to the encoder: an independent conversion of the corrected rows.
      const std::vector<uint32_t> want = testing::OracleConvert(icc, srgb, kept.pixels);
      ASSERT_EQ(want.size(), converted.pixels.size());
      int worst = 0, moved = 0;
      for (std::size_t i = 0; i < want.size(); ++i) {
        worst = std::max(worst, testing::ChannelDistance(converted.pixels[i], want[i]));
        moved += (converted.pixels[i] & 0xFFFFFF) != (kept.pixels[i] & 0xFFFFFF);
      }
      EXPECT_LE(worst, 1);
      EXPECT_GT(moved, int(want.size()) / 2);
      // The file holds them, within what the codec changes.
      ASSERT_EQ(converted.file.image.width(), kept.file.image.width());
      for (const QPoint p : QuarterCentres(converted.file.image)) {
        const std::size_t i =
            std::size_t(p.y()) * std::size_t(converted.file.image.width()) + p.x();
        EXPECT_LE(
            testing::ChannelDistance(converted.file.image.pixel(p.x(), p.y()), converted.pixels[i]),
            2);
      }
    }
  }
}

TEST(ExportToSrgb, FilesWithoutAWideGamutProfileAreWrittenAsBefore) {
  testing::TempDir dir;
  const std::vector<uint8_t> p3 = ProfileBytes(QColorSpace::DisplayP3);
  struct Case {
    const char *name;
    std::vector<uint8_t> icc;
  } cases[] = {
      {"plain.jpg", {}},
      {"srgb.jpg", ProfileBytes(QColorSpace::SRgb)},
      {"broken.jpg", testing::WithBrokenTag(p3, "rTRC")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testing::JpegOptions o;
    o.iccProfile = c.icc;
    testing::WriteJpeg(dir / c.name, kW, kH, o);
    const Written kept = Export(dir / c.name, dir.path(), "kept.jpg", 1.0f, false);
    const Written asked = Export(dir / c.name, dir.path(), "asked.jpg", 1.0f, true);
    EXPECT_EQ(asked.bytes, kept.bytes); // byte for byte, the profile (or none) included
    EXPECT_EQ(asked.file.iccProfile, c.icc);
  }
}

} // namespace
} // namespace quorvix::workflow
