#include "workflow/export/ExportGeometry.h"

#include "settings/PresetTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvix::workflow;

namespace {

using quorvix::framing::QuarterTurn;
using quorvix::framing::SizePresetValue;
using quorvix::framing::SizeUnit;

SizePresetValue Size(SizeUnit unit, float longSide, float shortSide) {
  return {{}, unit, longSide, shortSide};
}

// A case is its request (with its name) and the geometry it must give.
struct GeometryIn {
  const char *name;
  int iw, ih;
  ExportFraming framing;
  std::optional<SizePresetValue> size;
  std::optional<float> dpi;
};

struct GeometryOut {
  GeometryStatus status;
  int w, h;         // in the source orientation
  int fileW, fileH; // as written
  float scale;
  float dpi;
  float offsetX = 0.0f, offsetY = 0.0f;
};

struct GeometryCase {
  GeometryIn in;
  GeometryOut out;
};

ExportFraming Frame(float aspect, QuarterTurn rot = QuarterTurn::None, float zoom = 1.0f,
                    float panX = 0.0f, float panY = 0.0f) {
  ExportFraming f;
  f.aspect = aspect;
  f.layout.rot = rot;
  f.layout.zoom = zoom;
  f.layout.panX = panX;
  f.layout.panY = panY;
  f.imageRect = {24, 49, 752, 501};
  return f;
}

// Expected values worked out in double, compared as the float the code stores.
constexpr float F(double v) {
  return static_cast<float>(v);
}

const SizePresetValue k800x600 = Size(SizeUnit::Pixels, 800.0f, 600.0f);
const SizePresetValue k4x6in = Size(SizeUnit::Inches, 6.0f, 4.0f);
const SizePresetValue k9x13cm = Size(SizeUnit::Centimetres, 12.7f, 8.9f);
constexpr int kMax = 2147483647;

using enum GeometryStatus;

// Source resolution 240 x 300: "automatic" takes the larger of the two.
const GeometryCase kCases[] = {
    {{"auto 3000x2000 is an identity", 3000, 2000, Frame(3000.0f / 2000.0f), {}, {}},
     {Ok, 3000, 2000, 3000, 2000, 1.0f, 300.0f}},
    // 2000 x 1.504f is 3007.9999 in double: the frame loses a column.
    {{"auto 3008x2000 truncates", 3008, 2000, Frame(F(3008.0 / 2000.0)), {}, {}},
     {Ok, 3007, 2000, 3007, 2000, 1.0f, 300.0f}},
    {{"800x600 of 4000x3000", 4000, 3000, Frame(800.0f / 600.0f), k800x600, {}},
     {Ok, 800, 600, 800, 600, 0.2f, 300.0f}},
    {{"4x6 inch at 300 dpi", 4000, 3000, Frame(1.5f), k4x6in, 300.0f},
     {Ok, 1800, 1200, 1800, 1200, 0.45f, 300.0f}},
    // Frame narrower than the source: full width, dpi = W / 6.
    {{"4x6 inch, automatic dpi", 4000, 3000, Frame(1.5f), k4x6in, {}},
     {Ok, 4000, 2666, 4000, 2666, 1.0f, 4000.0f / 6.0f}},
    // 12.7f x 300 x 0.39370078f = 1499.99994 in double.
    {{"9x13cm at 300 dpi", 4000, 3000, Frame(12.7f / 8.9f), k9x13cm, 300.0f},
     {Ok, 1499, 1051, 1499, 1051, 0.37475f, 300.0f}},
    {{"9x13cm, automatic dpi", 4000, 3000, Frame(12.7f / 8.9f), k9x13cm, {}},
     {Ok, 4000, 2803, 4000, 2803, 1.0f, F(4000.0 / double{12.7f} * double{2.54f})}},
    {{"exactly 20 000 000 pixels",
      4000,
      3000,
      Frame(1.25f),
      Size(SizeUnit::Pixels, 5000.0f, 4000.0f),
      {}},
     {Ok, 5000, 4000, 5000, 4000, 4000.0f / 3000.0f, 300.0f}},
    {{"20 000 001 pixels", 4000, 3000, Frame(1.25f), Size(SizeUnit::Pixels, 6666667.0f, 3.0f), {}},
     {TooLarge, 6666667, 3, 6666667, 3, 0.001f, 300.0f}},
    {{"absurd size does not overflow", 4000, 3000, Frame(1.5f),
      Size(SizeUnit::Inches, 1e30f, 1e30f), 600.0f},
     {TooLarge, kMax, kMax, kMax, kMax, 536870.91f, 600.0f}},
    {{"a side below one pixel", 4000, 3000, Frame(1.5f), Size(SizeUnit::Pixels, 0.5f, 0.25f), {}},
     {Empty, 0, 0, 0, 0, 0.0f, 300.0f}},
    {{"turned clockwise writes a portrait file",
      4000,
      3000,
      Frame(800.0f / 600.0f, QuarterTurn::Clockwise),
      k800x600,
      {}},
     {Ok, 800, 600, 600, 800, 0.2f, 300.0f}},
    // zoom 2 halves the frame in source pixels; the pan moves by the turned source width per
    // shown width, times the output width per source width.
    {{"zoom and pan", 3000, 2000, Frame(1.5f, QuarterTurn::None, 2.0f, 10.0f, -4.0f), {}, {}},
     {Ok, 1500, 1000, 1500, 1000, 1.0f, 300.0f, F(10.0 * 3000 / 752 * 1500 / 3000),
      F(-4.0 * 2000 / 501 * 1000 / 2000)}},
    // With a quarter turn the displayed width is the source height.
    {{"pan turned counter-clockwise",
      3000,
      2000,
      Frame(1.5f, QuarterTurn::CounterClockwise, 1.0f, 6.0f, 2.0f),
      {},
      {}},
     {Ok, 3000, 2000, 2000, 3000, 1.0f, 300.0f, F(6.0 * 2000 / 752), F(2.0 * 3000 / 501)}},
    // Portrait sources: the file follows the portrait frame.
    {{"portrait 800x600", 3000, 4000, Frame(600.0f / 800.0f), k800x600, {}},
     {Ok, 600, 800, 600, 800, 0.2f, 300.0f}},
    {{"portrait 4x6 inch, automatic dpi", 3000, 4000, Frame(4.0f / 6.0f), k4x6in, {}},
     {Ok, 2666, 4000, 2666, 4000, 1.0f, 4000.0f / 6.0f}},
    {{"portrait 4x6 inch at 300 dpi", 3000, 4000, Frame(4.0f / 6.0f), k4x6in, 300.0f},
     {Ok, 1200, 1800, 1200, 1800, 0.45f, 300.0f}},
    // Records damaged from outside: an unknown kind frames as a ratio, dpi 0 is automatic.
    {{"unknown kind counts as a ratio",
      3000,
      2000,
      Frame(1.5f),
      *quorvix::settings::EffectiveSizePreset(
          quorvix::settings::SizePreset::Make(u"odd", 9, 800.0f, 600.0f)),
      {}},
     {Ok, 3000, 2000, 3000, 2000, 1.0f, 300.0f}},
    {{"dpi 0 counts as automatic", 4000, 3000, Frame(1.5f), k4x6in, 0.0f},
     {Ok, 4000, 2666, 4000, 2666, 1.0f, 4000.0f / 6.0f}},
};

TEST(ExportGeometry, Table) {
  for (const auto &[in, out] : kCases) {
    SCOPED_TRACE(in.name);
    ExportRequest r;
    r.sourceWidth = in.iw;
    r.sourceHeight = in.ih;
    r.sourceDpiX = 240.0f;
    r.sourceDpiY = 300.0f;
    r.framing = in.framing;
    r.size = in.size;
    r.dpi = in.dpi;
    const ExportGeometry g = ComputeExportGeometry(r);
    EXPECT_EQ(g.status, out.status);
    EXPECT_EQ(g.width, out.w);
    EXPECT_EQ(g.height, out.h);
    EXPECT_EQ(g.fileWidth(), out.fileW);
    EXPECT_EQ(g.fileHeight(), out.fileH);
    EXPECT_EQ(g.pixels, static_cast<int64_t>(out.w) * out.h);
    EXPECT_NEAR(g.scale, out.scale, std::abs(out.scale) * 1e-4 + 1e-6);
    EXPECT_FLOAT_EQ(g.dpi, out.dpi);
    EXPECT_FLOAT_EQ(g.offsetX, out.offsetX);
    EXPECT_FLOAT_EQ(g.offsetY, out.offsetY);
  }
}

// The identity test of the worker compares exactly, so the automatic case must give exactly
// 1.0 and exact zeros.
TEST(ExportGeometry, AutomaticFrameIsAnExactIdentity) {
  ExportRequest r;
  r.sourceWidth = 3000;
  r.sourceHeight = 2000;
  r.framing = Frame(1.5f);
  const ExportGeometry g = ComputeExportGeometry(r);
  EXPECT_EQ(g.scale, 1.0f);
  EXPECT_EQ(g.offsetX, 0.0f);
  EXPECT_EQ(g.offsetY, 0.0f);
}

} // namespace

namespace {

// From the window's own values: a fitted frame and the selected records.
TEST(ExportGeometry, FromFrameAndPresets) {
  quorvix::framing::CropFrame frame;
  frame.ComputeAspect(Size(SizeUnit::Ratio, 6.0f, 4.0f), 4000, 3000);
  frame.FitFrame(800, 600, 4000, 3000);
  frame.layout.rot = QuarterTurn::None;
  const SizePresetValue size{QStringLiteral(u"4 x 6\""), SizeUnit::Inches, 6.0f, 4.0f};
  const quorvix::framing::ResolutionPresetValue res{QStringLiteral(u"300"), 300};
  ExportGeometry g = ComputeExportGeometry(MakeExportRequest(frame, 4000, 3000, 72, 72, size, res));
  EXPECT_EQ(g.width, 1800);
  EXPECT_EQ(g.height, 1200);
  EXPECT_EQ(g.dpi, 300.0f);
  g = ComputeExportGeometry(
      MakeExportRequest(frame, 4000, 3000, 72, 72, std::nullopt, std::nullopt));
  EXPECT_EQ(g.width, 4000); // the frame's own source pixels
  EXPECT_EQ(g.height, 2666);
  EXPECT_EQ(g.dpi, 72.0f);
}

} // namespace

namespace {

// One-pixel strips under "自动" are written whole: the frame never shrinks below one source
// pixel across, zoomed or not.
TEST(ExportGeometry, OnePixelStripsAreWrittenWhole) {
  struct Case {
    int iw, ih;
    float zoom;
    int w, h;
  } cases[] = {
      {1, 20000, 1.0f, 1, 20000}, {20000, 1, 1.0f, 20000, 1}, {1, 3, 1.0f, 1, 3},
      {1, 20000, 4.0f, 1, 5000},  {20000, 1, 4.0f, 5000, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " zoom " << c.zoom);
    quorvix::framing::CropFrame frame;
    frame.ComputeAspect(std::nullopt, c.iw, c.ih);
    frame.FitFrame(800, 600, c.iw, c.ih);
    frame.layout.zoom = c.zoom;
    const ExportGeometry g = ComputeExportGeometry(
        MakeExportRequest(frame, c.iw, c.ih, 72, 72, std::nullopt, std::nullopt));
    EXPECT_EQ(g.status, GeometryStatus::Ok);
    EXPECT_EQ(g.width, c.w);
    EXPECT_EQ(g.height, c.h);
    EXPECT_EQ(g.scale, 1.0f); // the strip's pixels one to one
  }
}

} // namespace
