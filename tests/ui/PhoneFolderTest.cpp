// A folder copied from a phone, opened in the window: HEIC files turned by their container (and
// tagged with an Orientation that only describes), or upright with a tag alone, listed with
// the JPEG of the same stem, shown upright, stepped through with Save/Next and written as
// upright JPEGs with their metadata, the two outputs of one stem apart.

#include "ui/MainWindow.h"

#include "WindowFixture.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "support/CameraFixtures.h"
#include "support/HeifFixtures.h"
#include "support/MetadataFixtures.h"
#include "ui/PreviewWidget.h"
#include "ui/ThumbnailStrip.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

using testing::kUprightQuadrants;
using testing::QuadrantMismatch;

class PhoneFolder : public testing::WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    imaging::InitializeMetadata();
  }
  std::filesystem::path Output(const std::string &name) const {
    return photos_.path() / "quorvix" / name;
  }
};

TEST_F(PhoneFolder, ListedShownUprightSteppedAndWrittenUprightWithMetadata) {
  constexpr int kW = 96, kH = 64;
  testing::HeifOptions phone;
  phone.exifOrientation = 6; // beside the container's own turn, as phones write it
  phone.exifDpi = 72;
  phone.xmp = testing::CameraXmpPacket();
  phone.icc = testing::MakeIccProfile(560);
  phone.thumbnailBox = 64;
  testing::WriteFile(photos_ / "IMG_0001.HEIC",
                     testing::OrientedQuadrantsHeif(6, kW, kH, true, phone));
  testing::WriteFile(photos_ / "IMG_0002.heic", testing::OrientedQuadrantsHeif(3, kW, kH, true));
  testing::WriteFile(photos_ / "IMG_0003.HEIC", testing::OrientedQuadrantsHeif(8, kW, kH, false));
  testing::WriteFile(photos_ / "IMG_0003.JPG", testing::OrientedQuadrantsJpeg(1, kW, kH));
  testing::WriteFile(photos_ / "IMG_0004.HEIC", testing::BrokenHeif());

  auto dlg = Open();
  dlg->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("phone"));
  const std::vector<QString> names = {"IMG_0001.HEIC", "IMG_0002.heic", "IMG_0003.HEIC",
                                      "IMG_0003.JPG"};
  ASSERT_EQ(dlg->controls().strip->count(), int(names.size())); // the broken one left out
  for (int i = 0; i < int(names.size()); ++i) {
    SCOPED_TRACE(names[std::size_t(i)].toStdString());
    ASSERT_EQ(dlg->controls().strip->itemName(i), names[std::size_t(i)]);
    ASSERT_EQ(dlg->currentIndex(), i);
    EXPECT_TRUE(dlg->infoLines()[i].startsWith(names[std::size_t(i)] + ";  96x64 pix;"))
        << dlg->infoLines()[i].toStdString();
    EXPECT_EQ(
        QuadrantMismatch(*dlg->preview()->image(), dlg->session().frameRect(), kUprightQuadrants),
        "");
    QTest::keyClick(dlg->controls().strip, Qt::Key_Return); // Save/Next
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->exportRunning(), 20000);
  }

  for (const char *out :
       {"IMG_0001.HEIC.jpg", "IMG_0002.heic.jpg", "IMG_0003.HEIC.jpg", "IMG_0003.JPG"}) {
    SCOPED_TRACE(out);
    imaging::DecodeResult written = imaging::DecodeJpegFile(Output(out));
    ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
    ASSERT_EQ(written.image.width(), kW);
    ASSERT_EQ(written.image.height(), kH);
    EXPECT_EQ(QuadrantMismatch(written.image, QRect(0, 0, kW, kH), kUprightQuadrants), "");
    const imaging::Metadata meta = imaging::ReadMetadataFile(Output(out));
    const auto orientation = meta.findExif(274, imaging::kIfd0);
    EXPECT_TRUE(!orientation || orientation->value == "1");
  }
  const imaging::Metadata first = imaging::ReadMetadataFile(Output("IMG_0001.HEIC.jpg"));
  EXPECT_EQ(first.findExif(0x010F)->value, "Quorvix fixture");
  EXPECT_EQ(first.findExif(274)->value, "1");
  EXPECT_FALSE(first.xmpPacket().empty());
  EXPECT_EQ(first.iccProfile(), phone.icc);
}

} // namespace
} // namespace quorvix::ui
