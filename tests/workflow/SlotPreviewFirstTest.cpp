/*
 * Checks that a slot set shows a large picture at once from a quick source and replaces it with
 * the full decode later. The test files carry a picture and embedded previews in different flat
 * colours, so the middle pixel of a shown preview tells where it came from. The decoder's gates
 * hold the full decode back, keeping the pending state open for inspection; opening a gate and
 * then calling SettleCurrent brings the full picture in. A picture that needs no reduction has no
 * pending state.
 */
#include "workflow/SlotSet.h"

#include "support/Fixtures.h"
#include "support/GatedSlotDecoder.h"
#include "support/Gates.h"
#include "support/MpfFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvix::workflow {
namespace {

using GatedDecoder = testing::GatedSlotDecoder;

constexpr uint32_t kPictureColor = 0xFF2040D0; // the file's own picture
constexpr uint32_t kPreviewColor = 0xFFE01010; // its embedded preview

std::vector<uint8_t> Flat(int width, int height, uint32_t color) {
  testing::JpegOptions o;
  o.pattern = testing::Pattern::Flat;
  o.flatColor = color;
  o.quality = 95;
  return testing::EncodeJpeg(width, height, o);
}

// JPEG coding shifts colours slightly, so each channel may be off by up to 24. The two test
// colours stay distinct: their reds, 0x20 and 0xE0, are 192 apart. Alpha is not compared.
bool Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 24)
      return false;
  return true;
}

uint32_t Middle(const imaging::Image &image) {
  return image.pixel(image.width() / 2, image.height() / 2);
}

// A screen 760 rows high leaves 500 for the preview: a 1600 x 1200 picture is shown halved,
// 800 x 600.
constexpr int kScreen = 760;

TEST(SlotPreviewFirst, ShownFirstFromTheEmbeddedPreviewOrAScaledDecodeThenInFull) {
  testing::TempDir dir;
  const std::vector<uint8_t> picture = Flat(1600, 1200, kPictureColor);
  struct Case {
    const char *what;
    std::vector<std::vector<uint8_t>> previews;
    uint32_t first; // the colour shown before the full picture is in
  };
  // The picture's aspect is 1.33. A preview of 800 x 560 has 1.43 and one of 600 x 800 has 0.75,
  // while 640 x 480 has the right shape but fewer rows than the 600 shown. These three fall back
  // to the picture's own colour.
  const Case cases[] = {
      {"embedded preview",
       {Flat(400, 300, kPreviewColor), Flat(800, 600, kPreviewColor)},
       kPreviewColor},
      {"no preview: scaled decode", {}, kPictureColor},
      {"preview of another aspect", {Flat(800, 560, kPreviewColor)}, kPictureColor},
      {"preview turned upright", {Flat(600, 800, kPreviewColor)}, kPictureColor},
      {"preview with too few rows", {Flat(640, 480, kPreviewColor)}, kPictureColor},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "img" + std::to_string(n++) + ".jpg";
    testing::WriteFile(dir.path() / name, testing::MpfJpeg(picture, c.previews));
    GatedDecoder decoder;
    std::vector<std::pair<SlotDecode, QString>> said;
    int loaded = 0;
    SlotStatus status{[&](SlotDecode what, const QString &file) {
                        said.push_back({what, file});
                      },
                      [&] { ++loaded; }};
    SlotSet staging(
        decoder, kScreen,
        [&](int) {
          return ListedName{std::filesystem::path(dir.path() / name), QString::fromStdString(name)};
        },
        status);
    // Declared after the set, so it is destroyed first: the gates open before the set goes away,
    // even when an ASSERT leaves the test early with a decode still held.
    const auto openAtExit = decoder.gates.OpenAllOnExit();

    ASSERT_TRUE(staging.MakeCurrent(0).ok);
    // This reference is read again after SettleCurrent, so the full picture has to arrive in the
    // same slot.
    const ImageSlot &shown = staging.current();
    EXPECT_TRUE(staging.currentPending());
    EXPECT_FALSE(shown.source);
    // Measured as the full picture: the frame is fitted to it.
    EXPECT_EQ(shown.sourceWidth, 1600);
    EXPECT_EQ(shown.sourceHeight, 1200);
    EXPECT_EQ(shown.previewFactor, 2);
    ASSERT_EQ(shown.preview.width(), 800);
    ASSERT_EQ(shown.preview.height(), 600);
    EXPECT_TRUE(Near(Middle(shown.preview), c.first)) << std::hex << Middle(shown.preview);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().first, SlotDecode::Loading);
    EXPECT_EQ(said.back().second, QString::fromStdString(name));
    EXPECT_EQ(loaded, 0); // the line tells of the load until the full picture is in

    // The gate must open before SettleCurrent, which waits for the decode held there.
    decoder.gates.Open(name);
    staging.SettleCurrent();
    EXPECT_FALSE(staging.currentPending());
    ASSERT_TRUE(shown.source);
    EXPECT_EQ(shown.source->width(), 1600);
    EXPECT_EQ(shown.preview.width(), 800);
    EXPECT_TRUE(Near(Middle(shown.preview), kPictureColor));
    EXPECT_EQ(loaded, 1);
  }
}

TEST(SlotPreviewFirst, AnImageLeftBeforeItsFullPictureComesBackAtOnce) {
  testing::TempDir dir;
  const std::vector<uint8_t> file =
      testing::MpfJpeg(Flat(1600, 1200, kPictureColor), {Flat(800, 600, kPreviewColor)});
  for (const char *name : {"a.jpg", "b.jpg"})
    testing::WriteFile(dir.path() / name, file);
  GatedDecoder decoder;
  SlotSet staging(decoder, kScreen, [&](int i) {
    const QString name = i == 0 ? QStringLiteral("a.jpg") : QStringLiteral("b.jpg");
    return ListedName{dir.path() / name.toStdString(), name};
  });
  const auto openAtExit = decoder.gates.OpenAllOnExit();
  ASSERT_TRUE(staging.MakeCurrent(0).ok);
  ASSERT_TRUE(staging.MakeCurrent(1).ok);
  // Image 0 becomes the spare with its full decode unfinished; going back finds it there, still
  // pending and still showing its embedded preview.
  EXPECT_EQ(staging.spareIndex(), 0);
  // Both full decodes held at their gates: back to the first does not wait for it.
  ASSERT_TRUE(staging.MakeCurrent(0).ok);
  EXPECT_TRUE(staging.currentPending());
  EXPECT_TRUE(Near(Middle(staging.current().preview), kPreviewColor));
  // Only a.jpg is let through. The decode of b.jpg stays held, so settling image 0 must not depend
  // on it.
  decoder.gates.Open("a.jpg");
  staging.SettleCurrent();
  ASSERT_TRUE(staging.current().source);
  EXPECT_TRUE(Near(Middle(staging.current().preview), kPictureColor));
}

TEST(SlotPreviewFirst, PictureShownUnreducedIsDecodedInFullAtOnce) {
  testing::TempDir dir;
  testing::WriteFile(dir.path() / "small.jpg", testing::MpfJpeg(Flat(640, 480, kPictureColor),
                                                                {Flat(320, 240, kPreviewColor)}));
  GatedDecoder decoder;
  // With 480 rows against the 500 available the factor is 1, and MakeCurrent itself waits for the
  // full decode. Closed gates would block that call.
  decoder.gates.OpenAll();
  SlotSet staging(decoder, kScreen, [&](int) {
    return ListedName{dir.path() / "small.jpg", QStringLiteral("small.jpg")};
  });
  ASSERT_TRUE(staging.MakeCurrent(0).ok);
  EXPECT_FALSE(staging.currentPending());
  ASSERT_TRUE(staging.current().source);
  EXPECT_TRUE(Near(Middle(staging.current().preview), kPictureColor));
}

} // namespace
} // namespace quorvix::workflow
