/*
 * Runs crop frames through ComputeExportResolution and checks the source pixels covered, the
 * pixels written, the caption and the warning. A table drives the main test: a case sets up a
 * CropFrame as rotation, aspect, fit and then zoom, and the result is compared field by field. A
 * second test computes the export geometry from the same frame and inputs, so that the reported
 * side and the written side cannot drift apart. The last one passes an empty request.
 */
#include "workflow/export/ExportResolution.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvix::workflow {
namespace {

using framing::SizeUnit;

// The long side comes first whatever the orientation: the portrait case passes the same 10 x 8
// preset over a 4000 x 6000 source.
struct Preset {
  SizeUnit unit;
  float longSide, shortSide;
};

// A case is the frame it measures (with its name) and what the guard must say about it.
struct ResolutionIn {
  const char *name;
  int sourceWidth, sourceHeight;
  std::optional<Preset> size; // none: "自动"
  std::optional<int> dpi;     // none: "自动"
  // Zooming in shrinks the source area under the frame: 5000 pixels at zoom 1 become 2500 at zoom
  // 2, while a fixed output size stays put.
  float zoom;
  framing::QuarterTurn rot;
};

struct ResolutionOut {
  // Long sides in pixels, with fractions dropped: 5000 / 1.75 is 2857.14 and is expected as 2857.
  int sourceLong, outputLong;
  ResolutionCaption caption;
  long figure; // of the caption: whole dpi, or tenths of the enlargement
  bool warning;
  GeometryStatus status = GeometryStatus::Ok; // Save/Next refuses anything else
};

// The expected warnings follow the figure as shown. With a physical size, 2857 pixels over 10
// inches show as 286 dpi and warn against a requested 300, while 333 does not; with automatic dpi
// there is nothing to fall short of. With a pixel size, an enlargement shown as 1.2 warns and one
// shown as 1.1 does not.
struct ResolutionCase {
  ResolutionIn in;
  ResolutionOut out;
};

constexpr ResolutionCaption None = ResolutionCaption::None;
constexpr ResolutionCaption Dpi = ResolutionCaption::EffectiveDpi;
constexpr ResolutionCaption Enlarged = ResolutionCaption::Enlargement;

constexpr Preset Px(float longSide, float shortSide) {
  return {SizeUnit::Pixels, longSide, shortSide};
}
constexpr Preset k8x10in{SizeUnit::Inches, 10.0f, 8.0f};
// 12.7 cm is 5 inches, but 12.7f lies just under 12.7, so the sides expected at 300 and 1000 dpi
// are 1499 and 4999, not 1500 and 5000.
constexpr Preset k9x13cm{SizeUnit::Centimetres, 12.7f, 8.9f};

// An 8 x 10" frame on 6000 x 4000 covers 5000 x 4000 source pixels at zoom 1.
const ResolutionCase kCases[] = {
    // 24 MP under "自动" is over the pixel limit: the guard still reports, Save/Next refuses.
    {{"auto", 6000, 4000, {}, {}, 1.0f, framing::QuarterTurn::None},
     {6000, 6000, None, 0, false, GeometryStatus::TooLarge}},
    {{"auto zoomed in is never enlarged", 6000, 4000, {}, {}, 4.0f, framing::QuarterTurn::None},
     {1500, 1500, None, 0, false}},
    {{"auto size at 300 dpi", 6000, 4000, {}, 300, 2.0f, framing::QuarterTurn::None},
     {3000, 3000, None, 0, false}},
    {{"pixels below the frame", 6000, 4000, Px(1600, 1200), {}, 1.0f, framing::QuarterTurn::None},
     {5333, 1600, None, 0, false}},
    {{"pixels twice the zoomed frame",
      6000,
      4000,
      Px(5000, 4000),
      {},
      2.0f,
      framing::QuarterTurn::None},
     {2500, 5000, Enlarged, 20, true}},
    {{"pixels 1.04 over", 1000, 800, Px(1040, 832), {}, 1.0f, framing::QuarterTurn::None},
     {1000, 1040, None, 0, false}},
    {{"pixels 1.08 over", 1000, 800, Px(1080, 864), {}, 1.0f, framing::QuarterTurn::None},
     {1000, 1080, Enlarged, 11, false}},
    // Judged as shown: 1.12 shows as 1.1, as 1.08 does, and is not red either.
    {{"pixels 1.12 over", 1000, 800, Px(1120, 896), {}, 1.0f, framing::QuarterTurn::None},
     {1000, 1120, Enlarged, 11, false}},
    {{"pixels 1.16 over", 1000, 800, Px(1160, 928), {}, 1.0f, framing::QuarterTurn::None},
     {1000, 1160, Enlarged, 12, true}},
    {{"8 x 10 in at 300", 6000, 4000, k8x10in, 300, 1.0f, framing::QuarterTurn::None},
     {5000, 3000, Dpi, 500, false}},
    {{"8 x 10 in zoomed 1.5", 6000, 4000, k8x10in, 300, 1.5f, framing::QuarterTurn::None},
     {3333, 3000, Dpi, 333, false}},
    {{"8 x 10 in zoomed 1.75 warns", 6000, 4000, k8x10in, 300, 1.75f, framing::QuarterTurn::None},
     {2857, 3000, Dpi, 286, true}},
    {{"the same turned", 6000, 4000, k8x10in, 300, 1.75f, framing::QuarterTurn::Clockwise},
     {2857, 3000, Dpi, 286, true}},
    {{"8 x 10 in, automatic dpi", 6000, 4000, k8x10in, {}, 4.0f, framing::QuarterTurn::None},
     {1250, 1250, Dpi, 125, false}},
    // 4000 / 0.8f is 4999.9999: the frame loses a row, as the export does.
    {{"portrait 8 x 10 in", 4000, 6000, k8x10in, 300, 1.0f, framing::QuarterTurn::None},
     {4999, 3000, Dpi, 500, false}},
    {{"9 x 13 cm at 300", 4000, 3000, k9x13cm, 300, 1.0f, framing::QuarterTurn::None},
     {4000, 1499, Dpi, 800, false}},
    {{"9 x 13 cm at 1000 warns", 4000, 3000, k9x13cm, 1000, 1.0f, framing::QuarterTurn::None},
     {4000, 4999, Dpi, 800, true}},
};

TEST(ExportResolution, CaptionAndWarningFollowTheFrame) {
  for (const auto &[c, out] : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<framing::SizePresetValue> size;
    if (c.size)
      size = framing::SizePresetValue{{}, c.size->unit, c.size->longSide, c.size->shortSide};
    std::optional<framing::ResolutionPresetValue> dpi;
    if (c.dpi)
      dpi = framing::ResolutionPresetValue{{}, *c.dpi};

    // The order matters: the aspect is computed for the rotation already set, FitFrame then places
    // that shape in a 1200 x 800 area, and zoom applies to the fitted frame.
    framing::CropFrame frame;
    frame.layout.rot = c.rot;
    frame.ComputeAspect(size, c.sourceWidth, c.sourceHeight);
    frame.FitFrame(1200, 800, c.sourceWidth, c.sourceHeight);
    if (c.zoom != 1.0f) {
      // A refused zoom ends the whole test, so the cases after it do not run.
      ASSERT_TRUE(frame.SetZoom(c.zoom));
    }

    const ExportResolution r =
        ComputeExportResolution(frame, c.sourceWidth, c.sourceHeight, size, dpi);
    EXPECT_EQ(r.status, out.status);
    EXPECT_EQ(r.sourceLongSide, out.sourceLong);
    EXPECT_EQ(r.outputLongSide, out.outputLong);
    // The ratio is checked unrounded, while captionFigure holds the rounded one: 1080 / 1000 is
    // 1.08 here and 11 tenths in the caption.
    EXPECT_DOUBLE_EQ(r.enlargement, double(out.outputLong) / out.sourceLong);
    EXPECT_EQ(r.caption, out.caption);
    EXPECT_EQ(r.captionFigure, out.figure);
    EXPECT_EQ(r.warning, out.warning);
    // Relies on the order of SizeUnit: units from Inches on are physical lengths and give an
    // effective dpi, those before it do not. An automatic size gives none either.
    EXPECT_EQ(r.effectiveDpi.has_value(), c.size && c.size->unit >= SizeUnit::Inches);
  }
}

// The written side is the one Save/Next writes, whatever the guard says.
TEST(ExportResolution, AgreesWithTheExportGeometry) {
  framing::CropFrame frame;
  const framing::SizePresetValue size{{}, SizeUnit::Inches, 10.0f, 8.0f};
  const framing::ResolutionPresetValue dpi{{}, 300};
  // The frame gets its shape from a plain 10:8 ratio; the inches and the dpi reach only the two
  // computations below. At zoom 1.75 it covers 2857 source pixels, and 10 inches at 300 dpi are
  // written as 3000.
  frame.ComputeAspect(framing::SizePresetValue{{}, SizeUnit::Ratio, 10.0f, 8.0f}, 6000, 4000);
  frame.FitFrame(1200, 800, 6000, 4000);
  ASSERT_TRUE(frame.SetZoom(1.75f));
  const ExportGeometry g =
      ComputeExportGeometry(MakeExportRequest(frame, 6000, 4000, 72, 72, size, dpi));
  const ExportResolution r = ComputeExportResolution(frame, 6000, 4000, size, dpi);
  EXPECT_EQ(r.outputLongSide, std::max(g.fileWidth(), g.fileHeight()));
  ASSERT_TRUE(r.effectiveDpi);
  // Unrounded, unlike the caption: 285.7 rather than 286.
  EXPECT_NEAR(*r.effectiveDpi, 2857.0 / 10.0, 1e-9);
  EXPECT_LT(*r.effectiveDpi * 10.0, g.fileWidth()); // fewer source pixels than written ones
}

// With status Empty the other fields must still be fit to read: no caption, no warning and no dpi.
TEST(ExportResolution, NoSourceSaysNothing) {
  const ExportResolution r = ComputeExportResolution(ExportRequest{});
  EXPECT_EQ(r.status, GeometryStatus::Empty);
  EXPECT_EQ(r.caption, ResolutionCaption::None);
  EXPECT_FALSE(r.warning);
  EXPECT_FALSE(r.effectiveDpi);
}

} // namespace
} // namespace quorvix::workflow
