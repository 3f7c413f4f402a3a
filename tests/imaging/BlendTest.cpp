#include "imaging/Blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorvix::imaging {
namespace {

struct BlendCase {
  uint32_t under, over, want;
};

// Straight alpha: the layer's colour counts by its alpha whatever its alpha is, rounded to
// the nearest level; the result is opaque.
const BlendCase kBlendCases[] = {
    {0xFF102030u, 0x00FFFFFFu, 0xFF102030u}, // transparent: the picture stays
    {0xFF102030u, 0xFFA0B0C0u, 0xFFA0B0C0u}, // opaque: the layer replaces it
    {0xFF0000FFu, 0x80FF0000u, 0xFF80007Fu}, // 128/255 of red over blue
    {0xFF000000u, 0x01FFFFFFu, 0xFF010101u}, // 1/255 of white makes one level
    {0xFFFFFFFFu, 0xFE000000u, 0xFF010101u}, // 1/255 of the white below is left
};

TEST(Blend, StraightAlphaOverAnOpaqueRow) {
  std::vector<uint32_t> row, layer;
  for (const BlendCase &c : kBlendCases) {
    EXPECT_EQ(BlendOver(c.under, c.over), c.want) << std::hex << c.under << " " << c.over;
    row.push_back(c.under);
    layer.push_back(c.over);
  }
  BlendRowOver(row.data(), layer.data(), static_cast<int>(row.size()));
  for (size_t i = 0; i < row.size(); ++i)
    EXPECT_EQ(row[i], kBlendCases[i].want) << i;
}

} // namespace
} // namespace quorvix::imaging
