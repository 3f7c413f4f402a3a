// Files with a colour profile in the window: a wide-gamut file is shown converted for the
// screen (sRGB here), every other file shows its own numbers, and the information line names
// the profiles that are not sRGB.

#include "ui/MainWindow.h"

#include "WindowFixture.h"
#include "support/ColorOracle.h"
#include "support/PixelChecks.h"
#include "ui/ThumbnailStrip.h"

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

using testing::ProfileBytes;

class ColorManagedPreview : public testing::WindowFixture {};

TEST_F(ColorManagedPreview, OnlyProfilesOtherThanSrgbAreConvertedAndNamed) {
  const std::vector<uint8_t> p3 = ProfileBytes(QColorSpace::DisplayP3);
  const std::vector<uint8_t> srgb = ProfileBytes(QColorSpace::SRgb);
  struct File {
    std::string name;
    std::vector<uint8_t> icc;
    const char *field; // the information line's last field; null: none after the file's own
  } files[] = {
      {"a_plain.jpg", {}, nullptr},
      {"b_srgb.jpg", srgb, nullptr},
      {"c_p3.jpg", p3, "Display P3"},
      {"d_adobe.jpg", ProfileBytes(QColorSpace::AdobeRgb), "Adobe RGB"},
      {"e_broken.jpg", testing::WithBrokenTag(p3, "rXYZ"), "Display P3（无法使用）"},
  };
  for (const File &f : files) {
    testing::JpegOptions o; // the same pixels in every file
    o.quality = 100;
    o.subsample420 = false;
    o.iccProfile = f.icc;
    testing::WriteJpeg(photos_ / f.name, 320, 240, o);
  }
  auto dlg = Open();
  dlg->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("photos"));
  ThumbnailStrip *strip = dlg->controls().strip;
  ASSERT_EQ(strip->count(), 5);

  std::vector<imaging::Image> shown, panels;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(strip->itemName(i).toStdString(), files[i].name);
    strip->Enter(i);
    ASSERT_EQ(dlg->currentIndex(), i);
    shown.push_back(dlg->session().composed().clone());
    panels.push_back(dlg->histogramPanel().clone());
    const QStringList fields = dlg->infoLines()[i].split(QStringLiteral(";  "));
    SCOPED_TRACE(files[i].name);
    if (files[i].field) {
      EXPECT_EQ(fields.size(), 5);
      EXPECT_EQ(fields.back().toStdString(), files[i].field);
    } else {
      EXPECT_EQ(fields.size(), 4); // name, size, KB, date
    }
  }
  const imaging::Image &plain = shown[0];
  ASSERT_FALSE(plain.isNull());
  // sRGB and an unusable profile: the numbers, byte for byte.
  EXPECT_TRUE(testing::SamePixels(shown[1], plain));
  EXPECT_TRUE(testing::SamePixels(shown[4], plain));
  // Wide gamut: the whole composed picture (frame, dimming and ring) as an independent
  // conversion of the unconverted one.
  for (int i : {2, 3}) {
    SCOPED_TRACE(files[i].name);
    EXPECT_FALSE(testing::SamePixels(shown[i], plain));
    EXPECT_LE(testing::OracleDistance(plain, shown[i], files[i].icc, srgb), 1);
    EXPECT_GE(testing::OracleDistance(plain, shown[i], files[i].icc, srgb), 0);
  }
  // The histogram counts the file's numbers, whatever is shown.
  for (int i = 1; i < 5; ++i)
    EXPECT_TRUE(testing::SamePixels(panels[i], panels[0])) << files[i].name;
}

} // namespace
} // namespace quorvix::ui
