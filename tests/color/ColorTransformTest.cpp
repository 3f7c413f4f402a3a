/*
 * Tests the conversion of pixels between color profiles: its accuracy against a separate
 * implementation, the profiles for which there is nothing to convert, the description of profiles,
 * the folding in of tone corrections, and use from several threads. Most tests get a transform
 * from ColorTransform::Between, where null means that pixels stay as they are, and run one fixed
 * grid of colors through Row.
 */
#include "color/ColorTransform.h"

#include "support/ColorOracle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace quorvix::color {
namespace {

using testing::ChannelDistance;
using testing::OracleConvert;
using testing::ProfileBytes;
using testing::WithBrokenTag;

// The target as ICC bytes, the form in which the independent conversion takes it.
std::vector<uint8_t> Bytes(const QColorSpace &space) {
  const QByteArray icc = space.iccProfile();
  return std::vector<uint8_t>(icc.begin(), icc.end());
}

// Every level 0, 17, ..., 255 of each channel against every other: greys, the primaries,
// colours out of sRGB's gamut and the darkest ones.
std::vector<uint32_t> Grid() {
  // 17 times 15 is 255, so the steps land on both ends: 16 levels a channel and 4096 colors. The
  // loop after it adds 768, making 4864.
  std::vector<uint32_t> grid;
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 17)
        grid.push_back(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
  // Multiplying by 0x010101 copies v into all three channels, 0x80 becoming 0x808080. The mask
  // keeps red and green between 0 and 15, where curves are steep and rounding shows first; the
  // green samples carry a little blue.
  for (uint32_t v = 0; v < 256; ++v) // the whole grey ramp and the dark end of each channel
    grid.insert(grid.end(), {0xFF000000u | v * 0x010101u, 0xFF000000u | (v & 15u) << 16,
                             0xFF000000u | (v & 15u) << 8 | 3u});
  return grid;
}

// A difference of one level is allowed because two implementations may round differently. Row and
// Pixel of the same transform get no such allowance and must agree exactly.
TEST(ColorTransform, AgreesWithAnIndependentConversionWithinOneLevel) {
  const QColorSpace srgb(QColorSpace::SRgb), p3(QColorSpace::DisplayP3);
  struct Case {
    const char *name;
    QColorSpace::NamedColorSpace source;
    QColorSpace target;
  } cases[] = {
      {"Display P3 to sRGB", QColorSpace::DisplayP3, srgb},
      {"Adobe RGB to sRGB", QColorSpace::AdobeRgb, srgb},
      {"ProPhoto to sRGB", QColorSpace::ProPhotoRgb, srgb},
      {"Adobe RGB to a Display P3 screen", QColorSpace::AdobeRgb, p3},
      {"Display P3 to an Adobe RGB screen", QColorSpace::DisplayP3,
       QColorSpace(QColorSpace::AdobeRgb)},
      {"ProPhoto to an Adobe RGB screen", QColorSpace::ProPhotoRgb,
       QColorSpace(QColorSpace::AdobeRgb)},
  };
  const std::vector<uint32_t> grid = Grid();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> source = ProfileBytes(c.source);
    const auto t = ColorTransform::Between(source, c.target);
    ASSERT_NE(t, nullptr);
    const std::vector<uint32_t> want = OracleConvert(source, Bytes(c.target), grid);
    ASSERT_EQ(want.size(), grid.size());
    std::vector<uint32_t> row(grid.size(), 0);
    t->Row(grid.data(), row.data(), int(grid.size()));
    // `worst` bounds the error over the whole grid, and `moved` counts the pixels that changed at
    // all. Without the second, a transform doing next to nothing could pass where the two profiles
    // are close.
    int worst = 0, moved = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      worst = std::max(worst, ChannelDistance(row[i], want[i]));
      moved += row[i] != grid[i];
      EXPECT_EQ(row[i], t->Pixel(grid[i])); // the four-at-a-time path and the single one
      // The grid is opaque, and conversion must leave it so.
      EXPECT_EQ(row[i] >> 24, 0xFFu);
    }
    EXPECT_LE(worst, 1);
    EXPECT_GT(moved, int(grid.size()) / 2); // it did convert
  }
}

TEST(ColorTransform, NothingToConvertForNoProfileSrgbTheTargetOrAnUnusableProfile) {
  const std::vector<uint8_t> p3 = ProfileBytes(QColorSpace::DisplayP3);
  std::vector<uint8_t> cmyk = p3;
  // Bytes 16 to 19 of an ICC header name the color space of the data. Changing only these leaves
  // an otherwise whole profile that is not for RGB pixels.
  std::memcpy(cmyk.data() + 16, "CMYK", 4);
  struct Case {
    const char *name;
    std::vector<uint8_t> source;
    QColorSpace target;
  } cases[] = {
      {"no profile", {}, QColorSpace(QColorSpace::SRgb)},
      {"sRGB", ProfileBytes(QColorSpace::SRgb), QColorSpace(QColorSpace::SRgb)},
      {"sRGB on a P3 screen", ProfileBytes(QColorSpace::SRgb), QColorSpace(QColorSpace::DisplayP3)},
      {"P3 on a P3 screen", p3, QColorSpace(QColorSpace::DisplayP3)},
      {"cut short", std::vector<uint8_t>(p3.begin(), p3.begin() + 200), QColorSpace()},
      {"cut short", std::vector<uint8_t>(p3.begin(), p3.begin() + 200),
       QColorSpace(QColorSpace::SRgb)},
      {"damaged curve", WithBrokenTag(p3, "rTRC"), QColorSpace(QColorSpace::SRgb)},
      {"not RGB", cmyk, QColorSpace(QColorSpace::SRgb)},
      {"no target", p3, QColorSpace()},
  };
  // Null covers both harmless cases, such as equal profiles, and unusable ones. A caller that must
  // tell them apart needs DescribeProfile, tested next.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColorTransform::Between(c.source, c.target), nullptr);
  }
}

TEST(ColorTransform, ProfilesAreNamedAndAnUnusableOneIsToldApart) {
  // A profile can be unusable and still have a readable name, as the damaged curve and the CMYK
  // case show. The one cut at 140 bytes keeps the 128-byte header, the tag count and only part of
  // the first 12-byte tag entry, so no name can be found.
  const std::vector<uint8_t> p3 = ProfileBytes(QColorSpace::DisplayP3);
  std::vector<uint8_t> cmyk = p3;
  std::memcpy(cmyk.data() + 16, "CMYK", 4);
  std::vector<uint8_t> noise(300, 0xA5); // a huge tag count, offsets everywhere
  // The color space field is made valid, so that it is not the reason for refusing the rest.
  std::memcpy(noise.data() + 16, "RGB ", 4);
  struct Case {
    const char *name;
    std::vector<uint8_t> icc;
    ProfileSummary want;
  } cases[] = {
      {"none", {}, {ProfileUse::None, {}}},
      {"sRGB", ProfileBytes(QColorSpace::SRgb), {ProfileUse::Srgb, QStringLiteral("sRGB")}},
      {"Display P3", p3, {ProfileUse::Converted, QStringLiteral("Display P3")}},
      {"Adobe RGB",
       ProfileBytes(QColorSpace::AdobeRgb),
       {ProfileUse::Converted, QStringLiteral("Adobe RGB")}},
      {"damaged curve", WithBrokenTag(p3, "gTRC"), {ProfileUse::Unusable, "Display P3"}},
      {"not RGB", cmyk, {ProfileUse::Unusable, QStringLiteral("Display P3")}},
      {"damaged name",
       WithBrokenTag(WithBrokenTag(p3, "desc"), "bXYZ"),
       {ProfileUse::Unusable, {}}},
      {"cut short", std::vector<uint8_t>(p3.begin(), p3.begin() + 140), {ProfileUse::Unusable, {}}},
      {"noise", noise, {ProfileUse::Unusable, {}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileSummary got = DescribeProfile(c.icc);
    // Compared as int and std::string, which GoogleTest prints readably when a case fails.
    EXPECT_EQ(int(got.use), int(c.want.use));
    EXPECT_EQ(got.description.toStdString(), c.want.description.toStdString());
  }
}

// The export corrects and converts its rows in one pass: bit for bit the two passes.
TEST(ColorTransform, TonesFoldedInAreTheTonesThenTheConversion) {
  // This transform has no tones in it; each round of the loop derives a folded one from it and
  // leaves it unchanged for the next. The first settings are neutral, so there folding must equal
  // the plain conversion.
  const auto conversion =
      ColorTransform::Between(Bytes(QColorSpace(QColorSpace::DisplayP3)), QColorSpace::SRgb);
  ASSERT_TRUE(conversion);
  const std::vector<uint32_t> grid = Grid();
  for (const ColorSettings settings :
       {ColorSettings{}, ColorSettings{20, -15, 10, -5, 30}, ColorSettings{-50, 50, -50, 50, 0}}) {
    SCOPED_TRACE(settings.brightness);
    const ToneMap tones(ComputeToneTables(settings));
    const ColorTransform folded(*conversion, tones);
    std::vector<uint32_t> twoPasses(grid.size()), onePass(grid.size());
    tones.Row(grid.data(), twoPasses.data(), int(grid.size()));
    // Source and destination are the same row here, so Row must also work in place.
    conversion->Row(twoPasses.data(), twoPasses.data(), int(grid.size()));
    folded.Row(grid.data(), onePass.data(), int(grid.size()));
    // Equality is exact: rounding once in the folded pass where two passes round twice would
    // already fail.
    EXPECT_EQ(onePass, twoPasses);
    // A sample of 51 pixels is enough for the single-pixel path. The odd step makes the sample
    // fall on different places within the groups of four that Row handles.
    for (std::size_t i = 0; i < grid.size(); i += 97)
      EXPECT_EQ(folded.Pixel(grid[i]), twoPasses[i]);
  }
}

TEST(ColorTransform, ThreadsShareTransformsAndTheirResults) {
  const std::vector<uint8_t> p3 = ProfileBytes(QColorSpace::DisplayP3);
  const std::vector<uint8_t> adobe = ProfileBytes(QColorSpace::AdobeRgb);
  const std::vector<uint32_t> grid = Grid();
  // Held until the end of the test, so the even threads can be expected to get this very object
  // and not just an equal one.
  const auto first = ColorTransform::Between(p3, QColorSpace(QColorSpace::SRgb));
  ASSERT_NE(first, nullptr);
  std::vector<uint32_t> want(grid.size());
  first->Row(grid.data(), want.data(), int(grid.size()));
  std::vector<std::thread> threads;
  // One int for each thread, so no two write to the same memory. A std::vector<bool> packs its
  // elements into shared words, and writing those at once would be a data race.
  std::vector<int> same(6, 0);
  for (int k = 0; k < 6; ++k)
    threads.emplace_back([&, k] {
      // Even threads ask for the profile already in use, odd ones for another, so lookups of both
      // kinds overlap. k is captured by value because the loop goes on changing its own.
      const auto t = ColorTransform::Between(k % 2 ? adobe : p3, QColorSpace(QColorSpace::SRgb));
      if (k % 2 == 0) {
        std::vector<uint32_t> row(grid.size());
        t->Row(grid.data(), row.data(), int(grid.size()));
        // Checks the pixels as well as the pointer, so use of the shared transform by several
        // threads at once must not disturb its results.
        same[k] = row == want && t == first;
      } else {
        same[k] = t != nullptr && t != first;
      }
    });
  for (std::thread &t : threads)
    t.join();
  // Read only after all threads are joined, which makes their writes visible here.
  EXPECT_EQ(same, std::vector<int>(6, 1));
}

} // namespace
} // namespace quorvix::color
