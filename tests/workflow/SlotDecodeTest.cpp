/*
 * Loads real JPEG files into slot sets built for two screen heights and checks how far each
 * preview is reduced. One file is then deleted, and the failed switch to it must report its name
 * while the current image stays loaded.
 */
#include "workflow/SlotSet.h"

#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quorvix::workflow {
namespace {

TEST(SlotDecode, RealFilesAndAFileRemovedAfterListing) {
  testing::TempDir dir;
  for (int i = 0; i < 3; ++i)
    testing::WriteJpeg(dir / QString("img%1.jpg").arg(i).toStdString(), 1600, 1200);
  JpegSlotDecoder decoder;
  // Absolute names stand for bare names relative to the working directory.
  const auto nameOf = [&](int i) {
    return ListedName::FromText(
        QFile::decodeName((dir / QString("img%1.jpg").arg(i).toStdString()).c_str()));
  };
  // A height of 1024 leaves S = 764: 1200 / 2 = 600 no longer exceeds it, so the preview stays at
  // full size, factor 1.
  SlotSet set(decoder, 1024, nameOf);
  ASSERT_TRUE(set.MakeCurrent(0).ok);
  EXPECT_EQ(set.current().sourceWidth, 1600);
  EXPECT_EQ(set.current().previewFactor, 1);
  EXPECT_EQ(set.current().preview.width(), 1600);

  SlotSet small(decoder, 700, nameOf);
  ASSERT_TRUE(small.MakeCurrent(0).ok);
  EXPECT_EQ(small.current().previewFactor, 2); // S = 440, 1200 / 2 > 440, 1200 / 4 <= 440
  EXPECT_EQ(small.current().preview.width(), 800);
  EXPECT_EQ(small.current().preview.height(), 600);

  std::filesystem::remove(dir / "img2.jpg");
  const MakeCurrentResult r = set.MakeCurrent(2);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failedName.endsWith("img2.jpg"));
  EXPECT_EQ(set.currentIndex(), 0);
  ASSERT_NE(set.current().source, nullptr);
}

} // namespace
} // namespace quorvix::workflow
