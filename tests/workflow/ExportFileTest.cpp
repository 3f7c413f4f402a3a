/*
 * Runs whole exports in a temporary folder and reads the results back from disk, to check the
 * metadata carried over, the files left after a failure, and the wait when a run is destroyed. A
 * test writes a source JPEG, JobFor decodes it into a job, the test adds what the output needs,
 * and ExportRun takes the job over. RunToEnd starts the run, waits, and hands back the status and
 * the file name the run left in its job. Open and write failures are armed through hooks in
 * imaging that outlast a single job, so they must be set before a run starts and cleared after it.
 */
#include "workflow/export/ExportRun.h"

#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "imaging/SafeFileWriter.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"

#include <QColorSpace>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

using namespace quorvix;
using namespace quorvix::workflow;
namespace fs = std::filesystem;
using quorvix::testing::TempDir;

namespace {

// Serves both as the profile put into the source and as the bytes expected in the output.
QByteArray SrgbProfile() {
  return QColorSpace(QColorSpace::SRgb).iccProfile();
}

// A camera-like source: EXIF with a thumbnail, XMP, IPTC and an ICC profile.
void WriteTaggedSource(const fs::path &path, int w, int h) {
  quorvix::testing::WriteJpeg(path, w, h);
  auto image = Exiv2::ImageFactory::open(path.string());
  image->readMetadata();
  Exiv2::ExifData exif;
  exif["Exif.Image.Make"] = "TestCam";
  // Differs from the 1 expected after the export, so a tag copied over unchanged would show.
  exif["Exif.Image.Orientation"] = uint16_t(6);
  exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
  exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
  exif["Exif.Image.Software"] = "Camera firmware 1.0";
  exif["Exif.Photo.DateTimeOriginal"] = "2024:05:01 10:20:30";
  // The two dimensions get different integer types on purpose: the export must change the values
  // and keep each type.
  exif["Exif.Photo.PixelXDimension"] = uint16_t(w);
  exif["Exif.Photo.PixelYDimension"] = uint32_t(h);
  const std::vector<uint8_t> thumb = quorvix::testing::EncodeJpeg(64, 48);
  // ExifThumb writes its tags into exif through a reference, so this must come before setExifData,
  // which copies the data as it stands.
  Exiv2::ExifThumb(exif).setJpegThumbnail(thumb.data(), thumb.size());
  image->setExifData(exif);
  Exiv2::XmpData xmp;
  xmp["Xmp.dc.title"] = "Harbour at dawn";
  image->setXmpData(xmp);
  Exiv2::IptcData iptc;
  iptc["Iptc.Application2.Caption"] = "A caption";
  image->setIptcData(iptc);
  const QByteArray icc = SrgbProfile();
  Exiv2::DataBuf buf(reinterpret_cast<const Exiv2::byte *>(icc.constData()), icc.size());
  image->setIccProfile(buf);
  // Until this call the new metadata exists in memory alone; the file is still the plain JPEG.
  image->writeMetadata();
}

// Leaves output size, layout and dpi for the caller to set. A failed decode is recorded with
// EXPECT because ASSERT cannot be used in a function that returns a value.
ExportJob JobFor(const fs::path &sourcePath, const fs::path &folder, const QString &name) {
  imaging::DecodeResult d = imaging::DecodeJpegFile(sourcePath);
  EXPECT_EQ(d.status, imaging::DecodeStatus::Ok);
  ExportJob job;
  job.folder = QString::fromStdString(folder.string());
  job.fileName = name;
  job.sourcePath = sourcePath;
  job.source = std::make_shared<const imaging::Image>(std::move(d.image));
  job.tables = color::IdentityToneTables();
  return job;
}

// The job is moved into the run, so the name must be read back from the run's own job. If no run
// starts, fileNameAfter keeps what the caller put in it and RenderFailed comes back, a status none
// of the callers expects.
ExportStatus RunToEnd(ExportJob job, QString &fileNameAfter) {
  std::unique_ptr<ExportRun> run = ExportRun::Start(std::move(job));
  EXPECT_TRUE(run);
  if (!run)
    return ExportStatus::RenderFailed;
  run->Wait(); // a hang is the test's own timeout, not a spin
  EXPECT_TRUE(run->Finished());
  fileNameAfter = run->job().fileName;
  return run->status();
}

class ExportFile : public ::testing::Test {
protected:
  static void SetUpTestSuite() { imaging::InitializeMetadata(); }
  // Also runs after a failed ASSERT has left a test early, so an armed failure cannot reach the
  // next test in the process.
  void TearDown() override {
    imaging::FailOpenForTesting(0);
    imaging::FailNthWriteForTesting(0, 0);
  }
};

// A turned, fine-rotated 400 x 300 export of a 640 x 480 source, read back with Exiv2.
TEST_F(ExportFile, WrittenFileCarriesTheSourceMetadataUpdated) {
  TempDir dir;
  const fs::path src = dir / "photo.jpg";
  WriteTaggedSource(src, 640, 480);
  fs::create_directory(dir / "out");

  ExportRequest r;
  r.sourceWidth = 640;
  r.sourceHeight = 480;
  r.framing.layout.rot = framing::QuarterTurn::Clockwise;
  r.framing.layout.angle = 2.5f;
  r.framing.aspect = 400.0f / 300.0f;
  r.framing.layout.zoom = 1.1f;
  // The shown rectangle is portrait, 552 / 413 being about 4 / 3, because the quarter turn swaps
  // the sides of the 400 x 300 frame.
  r.framing.imageRect.w = 413;
  r.framing.imageRect.h = 552;
  r.size = framing::SizePresetValue{{}, framing::SizeUnit::Pixels, 400.0f, 300.0f};
  r.dpi = 300.0f;
  const ExportGeometry g = ComputeExportGeometry(r);
  ASSERT_EQ(g.status, GeometryStatus::Ok);
  ExportJob job = JobFor(src, dir / "out", "photo.jpg");
  // JobFor sets neither size nor turn, so both reach the job through the geometry.
  job.SetGeometry(g);

  QString nameAfter;
  ASSERT_EQ(RunToEnd(std::move(job), nameAfter), ExportStatus::Written);
  EXPECT_EQ(nameAfter, "photo.jpg");

  const fs::path out = dir / "out" / "photo.jpg";
  const imaging::DecodeResult d = imaging::DecodeJpegFile(out);
  ASSERT_EQ(d.status, imaging::DecodeStatus::Ok);
  EXPECT_EQ(d.image.width(), 300); // turned a quarter: the file is H x W
  EXPECT_EQ(d.image.height(), 400);
  EXPECT_FLOAT_EQ(d.dpiX, 300.0f); // JFIF
  EXPECT_FLOAT_EQ(d.dpiY, 300.0f);

  auto image = Exiv2::ImageFactory::open(out.string());
  image->readMetadata();
  Exiv2::ExifData &exif = image->exifData();
  // Gives null for a missing key; the pointer refers into exif and is valid while that container
  // is unchanged.
  auto get = [&](const char *key) -> const Exiv2::Exifdatum * {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? nullptr : &*it;
  };
  ASSERT_TRUE(get("Exif.Image.XResolution"));
  EXPECT_EQ(get("Exif.Image.XResolution")->toString(), "300/1");
  EXPECT_EQ(get("Exif.Image.YResolution")->toString(), "300/1");
  EXPECT_EQ(get("Exif.Image.ResolutionUnit")->toLong(), 2);
  ASSERT_TRUE(get("Exif.Photo.PixelXDimension"));
  EXPECT_EQ(get("Exif.Photo.PixelXDimension")->toLong(), 300);
  EXPECT_EQ(get("Exif.Photo.PixelXDimension")->typeId(), Exiv2::unsignedShort);
  EXPECT_EQ(get("Exif.Photo.PixelYDimension")->toLong(), 400);
  EXPECT_EQ(get("Exif.Photo.PixelYDimension")->typeId(), Exiv2::unsignedLong);
  // Orientation 1 means "show as stored". The pixels are already turned, so the source's 6 would
  // make a viewer turn them again.
  EXPECT_EQ(get("Exif.Image.Orientation")->toLong(), 1);
  ASSERT_TRUE(get("Exif.Image.Software"));
  EXPECT_EQ(get("Exif.Image.Software")->toString(), "Quorvix 3.4");
  EXPECT_EQ(get("Exif.Image.Software")->typeId(), Exiv2::asciiString);
  // "Quorvix 3.4" has 11 characters; the closing zero byte of an EXIF string makes 12.
  EXPECT_EQ(get("Exif.Image.Software")->count(), 12u);
  ASSERT_TRUE(get("Exif.Image.Make"));
  EXPECT_EQ(get("Exif.Image.Make")->toString(), "TestCam");
  ASSERT_TRUE(get("Exif.Photo.DateTimeOriginal"));
  EXPECT_EQ(get("Exif.Photo.DateTimeOriginal")->toString(), "2024:05:01 10:20:30");
  // findKey stops at the first match, so a second XResolution (tag 282) left beside the updated
  // one would go unseen without this count. The thumbnail's directory has another group name and
  // is not counted.
  int xres = 0;
  for (const auto &item : exif)
    xres += item.groupName() == "Image" && item.tag() == 282;
  EXPECT_EQ(xres, 1);

  // The thumbnail is made from the output: portrait, 120 x 160.
  const Exiv2::DataBuf thumb = Exiv2::ExifThumbC(exif).copy();
  ASSERT_GT(thumb.size_, 0);
  const imaging::DecodeResult t = imaging::DecodeJpeg(thumb.pData_, thumb.size_);
  ASSERT_EQ(t.status, imaging::DecodeStatus::Ok);
  // 300 x 400 scaled by 0.4 gives 120 x 160. The source's own thumbnail was 64 x 48, so a stale
  // copy fails here.
  EXPECT_EQ(t.image.width(), 120);
  EXPECT_EQ(t.image.height(), 160);

  // Exiv2 stores a title as a language alternative and prints the default language in front of the
  // text.
  EXPECT_EQ(image->xmpData()["Xmp.dc.title"].toString(), "lang=\"x-default\" Harbour at dawn");
  EXPECT_EQ(image->iptcData()["Iptc.Application2.Caption"].toString(), "A caption");
  ASSERT_TRUE(image->iccProfileDefined());
  const QByteArray icc = SrgbProfile();
  // Must be an ASSERT: with unequal sizes the memcmp below could read past the shorter buffer.
  ASSERT_EQ(image->iccProfile()->size_, icc.size());
  EXPECT_EQ(std::memcmp(image->iccProfile()->pData_, icc.constData(), icc.size()), 0);
}

// A camera's XMP packet, which the strict XMP parser refuses (a property given twice), comes
// through whole: every byte as it was, except the properties that describe the picture, which
// say what the written file is; the padding takes up the difference in length. The rest of the
// packet in its extension segment comes through byte for byte.
TEST_F(ExportFile, XmpPacketIsKeptAndAgreesWithThePixels) {
  TempDir dir;
  const fs::path src = dir / "photo.jpg";
  const std::string packet = quorvix::testing::CameraXmpPacket();
  // The rest of an editor's packet, as its extension segment carries it.
  const auto extension = quorvix::testing::XmpExtensionApp1("D972DC24E6B1B3A1ABA3BD33290E55EC", 500,
                                                            0, std::string(500, 'h'));
  quorvix::testing::WriteFile(
      src, quorvix::testing::JpegWithRawMarkers({{0xE1, quorvix::testing::MakeExifApp1({})},
                                                 {0xE1, quorvix::testing::XmpApp1(packet)},
                                                 {0xE1, extension}},
                                                96, 64));
  fs::create_directory(dir / "out");
  ExportJob job = JobFor(src, dir / "out", "photo.jpg");
  // The output keeps the source's real size while the packet claims 640 x 480, so the expected
  // numbers can come from the written pixels but not from the packet.
  job.outputWidth = 96;
  job.outputHeight = 64;
  job.dpi = 300.0f;
  QString nameAfter;
  ASSERT_EQ(RunToEnd(std::move(job), nameAfter), ExportStatus::Written);

  std::string want = packet;
  for (auto [from, to] : {std::pair{"tiff:Orientation=\"6\"", "tiff:Orientation=\"1\""},
                          {"tiff:ImageWidth=\"640\"", "tiff:ImageWidth=\"96\""},
                          {"tiff:ImageLength=\"480\"", "tiff:ImageLength=\"64\""},
                          {">640</exif:PixelXDimension>", ">96</exif:PixelXDimension>"},
                          {">480</exif:PixelYDimension>", ">64</exif:PixelYDimension>"},
                          {">72/1</tiff:XResolution>", ">300/1</tiff:XResolution>"},
                          {">72/1</tiff:YResolution>", ">300/1</tiff:YResolution>"}}) {
    // Each search text includes its property name, so the same number elsewhere in the packet is
    // not hit. Without the ASSERT, a text not found would make replace throw.
    const std::size_t at = want.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    want.replace(at, std::strlen(from), to);
  }
  // Four digits fewer, two more: two more spaces of padding.
  want.insert(want.rfind("\n<?xpacket end"), 2, ' ');
  // 640 to 96 and 480 to 64 each lose a digit in two places, 72/1 to 300/1 gains one in two
  // places: 4 - 2 = 2 bytes, made up by the two spaces.
  ASSERT_EQ(want.size(), packet.size());
  const imaging::Metadata written = imaging::ReadMetadataFile(dir / "out" / "photo.jpg");
  EXPECT_EQ(written.xmpPacket(), want);
  EXPECT_EQ(written.xmpExtension(),
            std::vector<std::string>{std::string(extension.begin() + 35, extension.end())});
}

// Nothing is written over the source, nor left half-written; an existing file survives a
// failed write, and the job's file name is emptied each time.
TEST_F(ExportFile, FailuresLeaveNoFileAndEmptyTheName) {
  TempDir dir;
  const fs::path src = dir / "photo.jpg";
  quorvix::testing::WriteJpeg(src, 96, 64);
  const std::vector<uint8_t> sourceBytes = quorvix::testing::ReadFile(src);
  fs::create_directory(dir / "out");
  fs::create_symlink(src, dir / "out" / "link.jpg");
  quorvix::testing::WriteFile(dir / "plain", {1, 2, 3});
  // Just a JPEG start and end marker; it is compared byte for byte and never decoded.
  const std::vector<uint8_t> oldBytes = {0xFF, 0xD8, 0xFF, 0xD9};
  quorvix::testing::WriteFile(dir / "out" / "old.jpg", oldBytes);

  using enum ExportStatus;
  // failOpen is the errno to refuse the open with, failWrite the number of the write that fails
  // with ENOSPC; 0 leaves either hook off.
  struct Case {
    const char *name;
    fs::path folder;
    const char *fileName;
    int failOpen = 0;
    int failWrite = 0;
    ExportStatus status;
  } cases[] = {
      {"the source itself", dir.path(), "photo.jpg", 0, 0, SameAsSource},
      {"another spelling of the source", dir / "out" / "..", "photo.jpg", 0, 0, SameAsSource},
      {"a link to the source", dir / "out", "link.jpg", 0, 0, SameAsSource},
      {"missing folder", dir / "none", "photo.jpg", 0, 0, WriteFailed},
      {"folder is a file", dir / "plain", "photo.jpg", 0, 0, WriteFailed},
      {"unwritable folder", dir / "out", "new.jpg", EACCES, 0, WriteFailed},
      {"disk full over an old file", dir / "out", "old.jpg", 0, 1, WriteFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Armed before JobFor, whose decode of the source is still expected to succeed: the hooks must
    // hit the export's output and not the reading.
    imaging::FailOpenForTesting(c.failOpen);
    imaging::FailNthWriteForTesting(c.failWrite, ENOSPC);
    ExportJob job = JobFor(src, c.folder, c.fileName);
    job.outputWidth = 96;
    job.outputHeight = 64;
    job.layout.rot = framing::QuarterTurn::Half; // not an identity: the whole render runs first
    // Starts non-empty, so an empty name afterwards can have come from the run alone.
    QString nameAfter = "x";
    EXPECT_EQ(RunToEnd(std::move(job), nameAfter), c.status);
    EXPECT_TRUE(nameAfter.isEmpty());
    imaging::FailOpenForTesting(0);
    imaging::FailNthWriteForTesting(0, 0);
  }
  EXPECT_EQ(quorvix::testing::ReadFile(src), sourceBytes);
  EXPECT_EQ(quorvix::testing::ReadFile(dir / "out" / "old.jpg"), oldBytes);
  // A missing output folder is a failure and must not be created on the way.
  EXPECT_FALSE(fs::exists(dir / "none"));
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(dir / "out"))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified, hence the sort. The listing includes hidden files, so a
  // leftover temporary file would appear as an extra name, as would new.jpg.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.jpg", "old.jpg"}));
}

// Leaving (destroying the run) while it works waits for a complete file. The worker is held
// at its start until the run is about to be destroyed, so it is still working then.
TEST_F(ExportFile, DestroyingARunWaitsForTheFile) {
  TempDir dir;
  const fs::path src = dir / "photo.jpg";
  quorvix::testing::WriteJpeg(src, 800, 600);
  fs::create_directory(dir / "out");
  ExportJob job = JobFor(src, dir / "out", "photo.jpg");
  job.outputWidth = 800;
  job.outputHeight = 600;
  job.dpi = 72.0f;
  // Declared before run, so it is destroyed after it: the worker's callback holds a reference and
  // may use it until the run is gone.
  std::atomic<bool> leaving{false};
  std::unique_ptr<ExportRun> run = ExportRun::Start(std::move(job), [&leaving](ExportStep step) {
    // Later steps pass straight through. wait(false) returns at once if the flag is already true,
    // so it does not matter whether the worker arrives before or after the release.
    if (step == ExportStep::Started)
      leaving.wait(false);
  });
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->Finished());
  // The value must change before the notify, or the woken worker would go back to waiting. Both
  // must precede reset(), which would otherwise wait for a worker that is itself waiting for this
  // flag.
  leaving = true;
  leaving.notify_all();
  // No Wait() here: the destructor alone has to hold this thread until the file is complete, since
  // it is read straight afterwards.
  run.reset();
  const imaging::DecodeResult d = imaging::DecodeJpegFile(dir / "out" / "photo.jpg");
  EXPECT_EQ(d.status, imaging::DecodeStatus::Ok);
  EXPECT_EQ(d.image.width(), 800);
  EXPECT_FALSE(d.incomplete);
}

} // namespace
