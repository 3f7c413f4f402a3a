/*
 * Checks ToneMap, which applies three tone tables to 32-bit pixels, by row or singly, and makes
 * the result opaque. It also checks that a map calls itself the identity only when no table entry
 * differs from neutral.
 */
#include "color/ToneMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorvix::color {
namespace {

// Three different tables, so a channel read through another channel's table shows.
ToneTables DistinctTables() {
  ToneTables t;
  // Level 128, for example, becomes 127 in red, 64 in green and 255 in blue.
  for (int i = 0; i < 256; ++i) {
    t.lutRed[i] = static_cast<uint8_t>(255 - i);
    t.lutGreen[i] = static_cast<uint8_t>(i / 2);
    t.lutBlue[i] = static_cast<uint8_t>(i < 128 ? 2 * i : 255);
  }
  return t;
}

TEST(ToneMap, RowTakesEachChannelThroughItsOwnTableAndMakesItOpaque) {
  const ToneTables t = DistinctTables();
  const ToneMap map(t);
  EXPECT_FALSE(map.identity());
  // The alpha bytes differ, yet all must end as 0xFF: 0x12FF0080 becomes 0xFF0000FF.
  std::vector<uint32_t> row = {0x00000000u, 0x12FF0080u, 0x80103050u, 0xFFFFFFFFu};
  const std::vector<uint32_t> in = row;
  map.Row(row.data(), row.data(), static_cast<int>(row.size())); // in place
  for (size_t x = 0; x < in.size(); ++x) {
    const uint32_t p = in[x];
    const uint32_t want = 0xFF000000u | uint32_t(t.lutRed[(p >> 16) & 0xFF]) << 16 |
                          uint32_t(t.lutGreen[(p >> 8) & 0xFF]) << 8 | t.lutBlue[p & 0xFF];
    EXPECT_EQ(row[x], want) << x;
    EXPECT_EQ(map.Pixel(p), want) << x;
  }
}

TEST(ToneMap, OnlyTheNeutralTablesAreTheIdentity) {
  EXPECT_TRUE(ToneMap(IdentityToneTables()).identity());
  EXPECT_TRUE(ToneMap::Identity().identity());
  for (int channel = 0; channel < 3; ++channel) {
    ToneTables t = IdentityToneTables();
    ToneTable *tables[] = {&t.lutRed, &t.lutGreen, &t.lutBlue};
    (*tables[channel])[255] = 254;
    const ToneMap map(t);
    EXPECT_FALSE(map.identity()) << channel;
    uint32_t p = 0x00FFFFFFu;
    map.Row(&p, &p, 1);
    // The changed entry turns 255 into 254, clearing the channel's lowest bit: bit 16 for red,
    // giving 0xFFFEFFFF.
    EXPECT_EQ(p, 0xFF000000u | (0xFFFFFFu & ~(1u << (8 * (2 - channel))))) << channel;
  }
  // The identity keeps the colors but still has to set alpha.
  uint32_t p = 0x00123456u;
  ToneMap::Identity().Row(&p, &p, 1);
  EXPECT_EQ(p, 0xFF123456u);
}

} // namespace
} // namespace quorvix::color
