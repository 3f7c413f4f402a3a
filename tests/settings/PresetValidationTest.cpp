/*
 * Checks which sizes, names and resolutions are accepted for presets, and how an accepted size
 * becomes a record. Values are bounded per unit and names by the ten-unit record field; an entry
 * needs both to pass, but with no unit chosen the name alone counts.
 */
#include "settings/PresetValidation.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvix::settings {
namespace {

TEST(PresetValidation, SizeBoundsPerUnit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Both limits are inclusive: pixels are whole numbers from 30 to 6000, inches 0.1 to 20,
  // centimetres that span times 2.54, 0.254 to 50.8, and ratios 1 to 100. The comparison is exact,
  // so the float next to a limit already fails. Either side may be the longer.
  const struct {
    int unit;
    float width, height;
    bool valid;
  } cases[] = {
      {kKindPixels, 30, 30, true},
      {kKindPixels, 6000, 6000, true},
      {kKindPixels, 29, 100, false},
      {kKindPixels, 6001, 100, false},
      {kKindPixels, 800.5f, 600, false},
      {kKindPixels, 600, 800, true},
      {kKindInches, 0.1f, 0.1f, true},
      {kKindInches, 20, 20, true},
      {kKindInches, 20.5f, 1, false},
      {kKindInches, 0.099999994f, 1, false}, // the float just below 0.1f
      {kKindCentimetres, 0.254f, 0.254f, true},
      {kKindCentimetres, 50.8f, 50.8f, true},
      {kKindCentimetres, 0.25f, 1, false},
      {kKindCentimetres, 50.800003f, 1, false}, // the float just above 50.8f
      {kKindRatio, 1, 1, true},
      {kKindRatio, 100, 100, true},
      {kKindRatio, 0.5f, 2, false},
      {kKindRatio, 101, 1, false},
      {kKindRatio, nan, 2, false},
      {kKindRatio, 2, nan, false},
      {kKindPixels, inf, 100, false},
      {-1, 0, 0, true}, // no unit chosen: the name alone decides
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IsValidSizeValues(c.unit, c.width, c.height), c.valid)
        << "unit " << c.unit << ": " << c.width << " x " << c.height;
    EXPECT_EQ(IsValidSizeEntry(c.unit, c.width, c.height, u"name"), c.valid);
  }
}

TEST(PresetValidation, SizeNames) {
  // The field holds ten units with the terminator, so nine may count. Trailing blanks are left out
  // first, which lets "123456789 " pass and leaves nothing of three blanks.
  const struct {
    const char16_t *name;
    bool valid;
  } cases[] = {
      {u"123456789", true}, {u"1234567890", false}, {u"123456789 ", true},
      {u"   ", false},      {u"", false},           {u" a", true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IsValidSizeName(c.name), c.valid) << QString::fromUtf16(c.name).toStdString();
  }
  EXPECT_FALSE(IsValidSizeEntry(kKindRatio, 4, 3, u"   "));
  // A zero unit would end the stored name early.
  EXPECT_FALSE(IsValidSizeName(std::u16string_view(u"\0", 1)));
  // The length is given because a plain literal would end at the zero and look like the valid name
  // ab.
  EXPECT_FALSE(IsValidSizeName(std::u16string_view(u"ab\0cd", 5)));
}

TEST(PresetValidation, NewSizePresetHasLongerSideFirstAndTrimmedName) {
  const SizePreset p = MakeSizePreset(u"4x6 in  ", kKindInches, 4.0f, 6.0f);
  EXPECT_EQ(p.Name(), QStringLiteral("4x6 in"));
  EXPECT_EQ(p.kind, kKindInches);
  EXPECT_EQ(p.longSide, 6.0f);
  EXPECT_EQ(p.shortSide, 4.0f);
}

TEST(PresetValidation, ResolutionBounds) {
  for (int32_t dpi : {72, 1200, 300}) {
    EXPECT_TRUE(IsValidResolution(dpi)) << dpi;
  }
  for (int32_t dpi : {71, 1201, 0, -5}) {
    EXPECT_FALSE(IsValidResolution(dpi)) << dpi;
  }
  // The largest accepted value has four digits, which the name field keeps whole.
  EXPECT_EQ(ResolutionPreset::Make(1200).Name(), QStringLiteral("1200"));
}

} // namespace
} // namespace quorvix::settings
