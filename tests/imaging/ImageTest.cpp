#include "imaging/Image.h"

#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <climits>

using quorvix::imaging::Image;
using quorvix::imaging::PixelFormat;

TEST(Image, NewImageIsZeroAndViewSharesPixels) {
  for (PixelFormat f : {PixelFormat::Rgb24, PixelFormat::Argb32}) {
    Image img(17, 5, f);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.stride() % Image::kRowAlign, 0);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        ASSERT_EQ(img.pixel(x, y), 0u);
    QImage v = img.view();
    EXPECT_EQ(v.format(), f == PixelFormat::Rgb24 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    EXPECT_EQ(v.constBits(), img.bits());
    img.row(2)[3] = 0xFF112233u;
    EXPECT_EQ(v.pixel(3, 2), 0xFF112233u);
  }
}

TEST(Image, EmptyAndHugeSizesAreNull) {
  EXPECT_TRUE(Image(0, 10, PixelFormat::Rgb24).isNull());
  EXPECT_TRUE(Image(-1, 10, PixelFormat::Rgb24).isNull());
  // More bytes than a size holds: refused before any request.
  EXPECT_TRUE(Image(INT_MAX, INT_MAX, PixelFormat::Rgb24).isNull());
#if !QUORVIX_ADDRESS_SANITIZER
  // 4 EiB: the request fails.
  EXPECT_TRUE(Image(1 << 30, 1 << 30, PixelFormat::Rgb24).isNull());
#endif
}

// The Debug build CI runs stops on a row outside the picture (one past the end, or above it)
// instead of handing out a pointer into someone else's memory.
TEST(ImageDeathTest, RowOutsideThePictureStopsADebugBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Image img(4, 3, PixelFormat::Rgb24);
  EXPECT_DEBUG_DEATH(img.row(3), "");
  EXPECT_DEBUG_DEATH(img.row(-1), "");
}
