/*
 * Pins down which texts count as an int or a float, with nullopt for the rest, and how a float is
 * shown.
 */
#include "settings/PresetNumbers.h"

#include <gtest/gtest.h>

namespace quorvix::settings {
namespace {

TEST(PresetNumbers, ReadingAndShowing) {
  // Blanks around the number are accepted; 2147483648 is one above the int range and is refused,
  // not clamped.
  const std::pair<const char *, std::optional<int>> whole[] = {
      {"300", 300},
      {" 72 ", 72},
      {"-5", -5},
      {"+7", 7},
      {"", std::nullopt},
      {"3.0", std::nullopt},
      {"12a", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483648", -2147483647 - 1},
  };
  for (const auto &[text, value] : whole)
    EXPECT_EQ(ParseWholeNumber(QString::fromLatin1(text)), value) << text;
  // 1e39 is a well-formed number but exceeds the largest float, about 3.4e38.
  const std::pair<const char *, std::optional<float>> numbers[] = {
      {"12.7", 12.7f},       {" 0.254 ", 0.254f},   {"1e2", 100.0f},        {"-3", -3.0f},
      {".5", 0.5f},          {"+2", 2.0f},          {"", std::nullopt},     {"4x", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e39", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const auto &[text, value] : numbers)
    EXPECT_EQ(ParseNumber(QString::fromLatin1(text)), value) << text;
  // The float nearest 12.7 is slightly off, so the short text depends on rounding.
  EXPECT_EQ(ShowNumber(12.7f), "12.7");
  EXPECT_EQ(ShowNumber(1.41421f), "1.41421");
  EXPECT_EQ(ShowNumber(6000.0f), "6000");
  EXPECT_EQ(ShowNumber(0.0f), "0");
}

} // namespace
} // namespace quorvix::settings
