// Files with a colour profile in the window: a wide-gamut file is shown converted for the
// screen (sRGB here), every other file shows its own numbers, and the information line names
// the profiles that are not sRGB.

#include "ui/MainWindow.h"

#include "WindowFixture.h"
#include "imaging/JpegDecoder.h"
#include "support/ColorOracle.h"
#include "support/PixelChecks.h"
#include "ui/CommandIds.h"
#include "ui/ThumbnailStrip.h"
#include "ui/settings_dialog/SettingsControls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

namespace quorvix::ui {
namespace {

// "Convert to sRGB" on the options page: off at first, kept across a restart, and Save/Next
// then writes a wide-gamut photo in sRGB with an sRGB profile.
TEST_F(ColorManagedPreview, ConvertToSrgbSurvivesARestartAndMakesTheExportSrgb) {
  testing::JpegOptions o;
  o.iccProfile = ProfileBytes(QColorSpace::DisplayP3);
  testing::WriteJpeg(photos_ / "p3.jpg", 320, 240, o);
  {
    auto dlg = Open();
    EXPECT_EQ(dlg->settings().convertToSrgb, 0);
    QTimer::singleShot(0, [] {
      QWidget *modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      auto *box =
          modal->findChild<QCheckBox *>(QLatin1String(settings_controls::options::kConvertToSrgb));
      ASSERT_NE(box, nullptr);
      EXPECT_FALSE(box->isChecked());
      box->setChecked(true);
      modal->findChild<QPushButton *>(QStringLiteral("1"))->click(); // "确定"
    });
    dlg->OnCommand(cmd::kSettings);
    EXPECT_EQ(dlg->settings().convertToSrgb, 1);
    dlg->OnExit();
  }
  auto dlg = Open();
  EXPECT_EQ(dlg->settings().convertToSrgb, 1);
  dlg->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("photos"));
  ASSERT_EQ(dlg->currentIndex(), 0);
  dlg->OnCommand(cmd::kSaveNext);
  QTRY_VERIFY_WITH_TIMEOUT(!dlg->exportRunning(), 20000);
  imaging::DecodeOptions wantIcc;
  wantIcc.wantIccProfile = true;
  const imaging::DecodeResult written =
      imaging::DecodeJpegFile(photos_ / "quorvix" / "p3.jpg", wantIcc);
  ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
  EXPECT_EQ(written.iccProfile, ProfileBytes(QColorSpace::SRgb));
}

} // namespace
} // namespace quorvix::ui
