/*
 * Checks the drawing layer on small synthetic images, where the expected pixels can be derived or
 * compared with a second route. Pictures are drawn through a matrix into a parallelogram, either
 * directly into an image or through a painter obtained from a DrawingContext, and the results are
 * held against known corner colours, a single-threaded run, the scalar sampler or Qt. Part copies,
 * fills, hatches, lines and hit tests follow. Where a painter is used, its context is closed by an
 * inner scope before the target's pixels are read.
 */
#include "imaging/Drawing.h"

#include "imaging/BilinearSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace quorvix::imaging {
namespace {

// Four distinct corner colours tell each quarter turn from the others and from a mirror image,
// which a symmetric pattern could not do.
constexpr uint32_t kTL = 0xFFFF0000, kTR = 0xFF00FF00, kBL = 0xFF0000FF, kBR = 0xFFFFFF00;
constexpr uint32_t kMid = 0xFF808080;

// A source whose corners are 2 x 2 blocks of four colors, gray elsewhere.
Image Corners(int w, int h) {
  Image img(w, h, PixelFormat::Rgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The blocks are two pixels deep because some turns stretch the picture by a pixel, so a
      // sample near a corner may blend two neighbours; both then still have the corner's colour.
      const bool l = x < 2, r = x >= w - 2, t = y < 2, b = y >= h - 2;
      img.row(y)[x] = t && l ? kTL : t && r ? kTR : b && l ? kBL : b && r ? kBR : kMid;
    }
  return img;
}

bool Close(uint32_t a, uint32_t b, int tol = 2) {
  // The loop covers the alpha byte too, so an undrawn pixel of value 0 is not close to opaque
  // black.
  for (int c = 0; c < 4; ++c)
    if (std::abs(int((a >> (8 * c)) & 0xFF) - int((b >> (8 * c)) & 0xFF)) > tol)
      return false;
  return true;
}

// The pixel just inside the parallelogram at corner p (towards the centre c).
QPoint Inside(QPointF p, QPointF c) {
  // A corner is a boundary between pixels, so the pixel depends on the side: from 2 towards a
  // larger value floor(2.5) gives pixel 2, from 12 towards a smaller one floor(11.5) gives pixel
  // 11.
  auto step = [](double v, double to) { return std::floor(v + (to > v ? 0.5 : -0.5)); };
  return QPoint(int(step(p.x(), c.x())), int(step(p.y(), c.y())));
}

TEST(DrawingTest, QuarterTurnsPutTheCornersWhereTheTableSays) {
  const int IW = 10, IH = 6;
  const Image src = Corners(IW, IH);
  for (int threads : {1, 3}) {
    for (int rot = 0; rot < 4; ++rot) {
      SCOPED_TRACE(testing::Message() << "rot " << rot << " threads " << threads);
      // Output frame W x H in the source orientation, canvas turned for rot 1 and 2.
      const int W = 14, H = 9;
      // Here rot 1 is a quarter turn clockwise, rot 2 a quarter turn counter-clockwise and rot 3 a
      // half turn. Only the quarter turns swap the canvas sides: 14 x 9 becomes 9 x 14, and the 10
      // x 6 picture covers 6 x 10 from (1, 2).
      const bool turned = rot == 1 || rot == 2;
      const int Wc = turned ? H : W, Hc = turned ? W : H;
      const int dx = turned ? (H - IH) / 2 : (W - IW) / 2;
      const int dy = turned ? (W - IW) / 2 : (H - IH) / 2;
      const int ew = turned ? IH : IW, eh = turned ? IW : IH;
      // Each row gives the images of the source's top-left, top-right and bottom-left corners. The
      // -1 entries make a side one pixel longer: for rot 1 the source's height of 6 runs from x =
      // 7 down to x = 0, which is 7 pixels.
      const QPointF table[4][3] = {
          {{double(dx), double(dy)}, {double(dx + ew), double(dy)}, {double(dx), double(dy + eh)}},
          {{double(dx + ew), double(dy)},
           {double(dx + ew), double(dy + eh)},
           {double(dx - 1), double(dy)}},
          {{double(dx), double(dy + eh)},
           {double(dx), double(dy - 1)},
           {double(dx + ew), double(dy + eh)}},
          {{double(dx + ew), double(dy + eh)},
           {double(dx - 1), double(dy + eh)},
           {double(dx + ew), double(dy - 1)}}};
      const QPointF tl = table[rot][0], tr = table[rot][1], bl = table[rot][2];
      const QPointF br = tr + bl - tl, centre = (tl + br) / 2;
      Image canvas(Wc, Hc, PixelFormat::Rgb24);
      DrawParallelogram(canvas, src, Affine::Identity(), tl, tr, bl, Interpolation::Bilinear,
                        threads);
      const struct {
        QPointF at;
        uint32_t color;
      } corners[] = {{tl, kTL}, {tr, kTR}, {bl, kBL}, {br, kBR}};
      for (const auto &c : corners) {
        const QPoint px = Inside(c.at, centre);
        EXPECT_TRUE(Close(canvas.pixel(px.x(), px.y()), c.color))
            << px.x() << "," << px.y() << " " << std::hex << canvas.pixel(px.x(), px.y());
      }
      // Just outside each corner the canvas stays black.
      for (const auto &c : corners) {
        // Mirroring the centre about the corner turns the same step outwards. That pixel may miss
        // the canvas, as for rot 3, where a corner at y = 0 leads to row -1, hence the bounds
        // check.
        const QPoint px = Inside(c.at, c.at + c.at - centre);
        if (px.x() >= 0 && px.y() >= 0 && px.x() < Wc && px.y() < Hc) {
          EXPECT_EQ(canvas.pixel(px.x(), px.y()), 0u) << px.x() << "," << px.y();
        }
      }
    }
  }
}

TEST(DrawingTest, BandedDrawEqualsSingleThread) {
  // Noise makes a sample taken even slightly off at a band border show up as a different byte; a
  // smooth picture could hide it.
  Image src(300, 200, PixelFormat::Rgb24);
  std::mt19937 rng(2);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      src.row(y)[x] = rng() | 0xFF000000u;
  // Turns and shrinks about (125, 90), the middle of the 250 x 180 target. The source's top-left
  // corner lands near (28, 14), so the bands also meet rows that are only partly covered.
  Affine world = Affine::Translation(-125, -90);
  world.Multiply(Affine::Rotation(2.5), Affine::Order::Append);
  world.Multiply(Affine::Scaling(0.8, 0.8), Affine::Order::Append);
  world.Multiply(Affine::Translation(125, 90), Affine::Order::Append);
  for (Interpolation mode : {Interpolation::Bilinear, Interpolation::HighQuality}) {
    Image one(250, 180, PixelFormat::Rgb24), many(250, 180, PixelFormat::Rgb24);
    DrawParallelogram(one, src, world, {0, 0}, {300, 0}, {0, 200}, mode, 1);
    DrawParallelogram(many, src, world, {0, 0}, {300, 0}, {0, 200}, mode, 5);
    for (int y = 0; y < 180; ++y)
      ASSERT_EQ(0, std::memcmp(one.row(y), many.row(y), 250 * 4)) << "row " << y;
  }
}

// The vector sampler against the scalar one, untouched pixels included: turns, reductions,
// enlargements, mirrors, sources too thin for a whole 2 x 2 neighbourhood and one too wide
// for 16-bit positions, with the outline crossing the target so the clamped edge pixels are
// exercised as well.
TEST(DrawingTest, VectorSamplerEqualsScalar) {
  struct Case {
    int sw, sh;
    double degrees, sx, sy;
  };
  // Columns are source size, degrees, then the scale along the source's x and y. A width of 33000
  // exceeds 32767, the largest signed 16-bit value, and a negative scale mirrors.
  const Case cases[] = {
      {300, 200, 4.0, 1.17, 1.17},   {300, 200, -33.0, 0.45, 0.45}, {300, 200, 90.0, 1.0, 1.0},
      {300, 200, 0.0, 5.3, 5.3},     {300, 200, 181.0, -1.3, 0.9},  {1, 40, 10.0, 6.0, 3.0},
      {40, 1, -10.0, 3.0, 6.0},      {2, 2, 30.0, 40.0, 40.0},      {37, 23, 0.0, 1.0, 1.0},
      {300, 200, 2.5, 0.999, 1.001}, {33000, 3, 1.0, 0.007, 20.0}};
  std::mt19937 rng(7);
  for (const Case &c : cases) {
    Image src(c.sw, c.sh, PixelFormat::Rgb24);
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x)
        src.row(y)[x] = rng() | 0xFF000000u;
    // Centre of the source onto the target's centre, then turned and scaled about it.
    Affine m = Affine::Translation(-c.sw / 2.0, -c.sh / 2.0);
    m.Multiply(Affine::Scaling(c.sx, c.sy), Affine::Order::Append);
    m.Multiply(Affine::Rotation(c.degrees), Affine::Order::Append);
    // The fractional target point keeps even the unturned 1:1 case off the pixel grid: a 37-pixel
    // width starts at 121.3 - 18.5 = 102.8, so the samples still have to interpolate.
    m.Multiply(Affine::Translation(121.3, 77.6), Affine::Order::Append);
    // The sampler walks target pixels and looks up their source position, so it takes the inverse
    // matrix.
    Affine inv = m;
    ASSERT_TRUE(inv.Invert());
    Image plain(243, 155, PixelFormat::Rgb24);
    // The same marker colour goes under the scalar and the vector result, so a pixel that only one
    // of them draws breaks the byte comparison.
    Clear(plain, 0xFF123456u);
    SampleBilinearRows(plain, src, inv, 0, plain.height(), SamplerPath::Scalar);
    int drawn = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x)
        drawn += plain.row(y)[x] != 0xFF123456u;
    // Guards against an empty comparison: if the picture missed the target, two untouched images
    // would agree.
    EXPECT_GT(drawn, 0) << c.sw << "x" << c.sh << " turned " << c.degrees;
    for (SamplerPath path : {SamplerPath::Sse2, SamplerPath::Avx2, SamplerPath::Best}) {
      // A path that is not available here is skipped, so how much this test covers depends on the
      // machine running it.
      if (!SamplerPathAvailable(path))
        continue;
      Image fast(243, 155, PixelFormat::Rgb24);
      Clear(fast, 0xFF123456u);
      SampleBilinearRows(fast, src, inv, 0, fast.height(), path);
      for (int y = 0; y < fast.height(); ++y)
        ASSERT_EQ(0, std::memcmp(fast.row(y), plain.row(y), size_t(fast.width()) * 4))
            << c.sw << "x" << c.sh << " turned " << c.degrees << ", path " << int(path) << ", row "
            << y;
    }
  }
}

TEST(DrawingTest, ImageDrawMatchesQtSmoothTransform) {
  Image src(120, 80, PixelFormat::Rgb24);
  // The largest channel values are 238, 237 and 198, so no gradient spills into the next byte.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      src.row(y)[x] = 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | uint32_t(x + y);
  Affine world = Affine::Rotation(7.0);
  world.Multiply(Affine::Scaling(1.3, 1.3), Affine::Order::Append);
  world.Multiply(Affine::Translation(20, 5), Affine::Order::Append);
  Image ours(200, 160, PixelFormat::Rgb24), qt(200, 160, PixelFormat::Rgb24);
  DrawParallelogram(ours, src, world, {0, 0}, {120, 0}, {0, 80}, Interpolation::Bilinear, 2);
  {
    DrawingContext ctx(qt);
    DrawParallelogram(ctx.painter(), src, world, {0, 0}, {120, 0}, {0, 80});
  }
  int inner = 0, edge = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 200; ++x) {
      // Nonzero means drawn: the target starts at 0 and source pixels carry alpha 255, so even the
      // black source corner counts as covered.
      const bool a = ours.pixel(x, y) != 0, b = qt.pixel(x, y) != 0;
      if (a != b)
        ++edge; // coverage may differ along the outline only
      else if (a && b)
        inner += !Close(ours.pixel(x, y), qt.pixel(x, y), 2);
    }
  EXPECT_EQ(inner, 0);
  // The outline length comes from the scaled sides: 2 * (120 * 1.3 + 80 * 1.3) = 520.
  EXPECT_LT(edge, 40); // of about 520 outline pixels
}

TEST(DrawingTest, HighQualityDoesNotAlias) {
  Image checker(256, 256, PixelFormat::Rgb24);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      checker.row(y)[x] = (x + y) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
  // 1/9: bilinear samples land on single source pixels, so it sees black or white.
  const Affine world = Affine::Scaling(1.0 / 9, 1.0 / 9);
  for (Interpolation mode : {Interpolation::Bilinear, Interpolation::HighQuality}) {
    Image out(28, 28, PixelFormat::Rgb24);
    DrawParallelogram(out, checker, world, {0, 0}, {256, 0}, {0, 256}, mode, 1);
    int far = 0;
    // The outermost pixels are left out, since the picture's border can influence them. An
    // averaged checkerboard is mid-gray, so a distance of more than 20 from 128 counts as pattern
    // showing through.
    for (int y = 1; y < 27; ++y)
      for (int x = 1; x < 27; ++x)
        far += std::abs(int(out.pixel(x, y) & 0xFF) - 128) > 20;
    if (mode == Interpolation::HighQuality)
      EXPECT_EQ(far, 0);
    else
      EXPECT_GT(far, 0); // plain bilinear picks up the pattern: why the mode exists
  }
}

// The pre-reduction keeps the picture in place even where the source's sides are not whole
// blocks: an edge 100 pixels into a 203-pixel source, drawn at a tenth, lies 10 pixels in.
TEST(DrawingTest, HighQualityKeepsThePictureInPlace) {
  Image src(203, 9, PixelFormat::Rgb24);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 203; ++x)
      src.row(y)[x] = x < 100 ? 0xFF000000u : 0xFFFFFFFFu;
  for (const bool painter : {false, true}) {
    Image out(24, 4, PixelFormat::Rgb24);
    // The picture is only 20.3 pixels wide in a 24-pixel target; a white ground keeps the
    // uncovered columns from counting as dark.
    Clear(out, 0xFFFFFFFFu);
    const Affine world = Affine::Scaling(0.1, 0.1);
    if (painter) {
      DrawingContext context(out);
      DrawParallelogram(context.painter(), src, world, {0, 0}, {203, 0}, {0, 9},
                        Interpolation::HighQuality);
    } else {
      DrawParallelogram(out, src, world, {0, 0}, {203, 0}, {0, 9}, Interpolation::HighQuality);
    }
    // Summing the darkness along a row locates the edge to a fraction of a pixel even when it is
    // blurred. The tolerance of 0.05 output pixels is half a source pixel.
    double black = 0; // the width of the dark part, in output pixels
    for (int x = 0; x < 24; ++x)
      black += 1.0 - (out.pixel(x, 0) & 0xFF) / 255.0;
    EXPECT_NEAR(black, 10.0, 0.05) << painter;
  }
}

TEST(DrawingTest, DrawPartReachingOutsideLeavesTheRestUntouched) {
  const Image src = Corners(4, 4);
  Image layer(4, 4, PixelFormat::Argb32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      layer.row(y)[x] = 0x80FFFFFFu; // half-transparent white
  // The first part begins outside the source, so source pixel (0, 0) lands at (12, 12) and only a
  // 2 x 2 block is drawn. The second runs past the right and bottom sides, leaving two pixels. The
  // third lies wholly to the left and must draw nothing.
  struct Case {
    QRect source;
    QPoint at;
  } cases[] = {{{-2, -2, 4, 4}, {10, 10}}, {{2, 3, 6, 6}, {0, 0}}, {{-10, 0, 5, 4}, {5, 5}}};
  for (const Case &c : cases) {
    for (bool painter : {false, true}) {
      Image target(16, 16, PixelFormat::Rgb24);
      Clear(target, 0xFF123456);
      if (painter) {
        DrawingContext ctx(target);
        DrawPart(ctx.painter(), src, c.at, c.source);
      } else {
        DrawPart(target, src, c.at, c.source);
      }
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          // Undoes the placement: target pixel (12, 12) of the first case gives (12, 12) - (10,
          // 10) + (-2, -2) = (0, 0).
          const QPoint s = QPoint(x, y) - c.at + c.source.topLeft();
          const bool inside =
              s.x() >= 0 && s.y() >= 0 && s.x() < 4 && s.y() < 4 && c.source.contains(s);
          ASSERT_EQ(target.pixel(x, y), inside ? src.pixel(s.x(), s.y()) : 0xFF123456u)
              << x << "," << y << " painter " << painter;
        }
    }
  }
  // A straight-alpha layer blends source-over.
  Image target(4, 4, PixelFormat::Rgb24);
  Clear(target, 0xFF000000);
  DrawPart(target, layer, {0, 0}, {0, 0, 4, 4});
  // White at alpha 0x80 over black gives 255 * 128 / 255 = 128, or 0x80 per channel.
  EXPECT_TRUE(Close(target.pixel(1, 1), 0xFF808080));
}

TEST(DrawingTest, ScaledClearFillsAndHatch) {
  Image target(8, 8, PixelFormat::Rgb24);
  {
    DrawingContext ctx(target);
    Clear(ctx.painter(), 0xFF0000FF);
    Image red(2, 2, PixelFormat::Argb32);
    Clear(red, 0x80FF0000);
    DrawScaled(ctx.painter(), red, QRectF(0, 0, 4, 4));
    FillRect(ctx.painter(), QRectF(6, 6, 2, 2), 0xFF00FF00);
  }
  // Half-transparent red over blue leaves 128 of red and 127 of blue. Pixel (5, 5), checked next,
  // lies between the scaled image, which ends at 4, and the fill, which starts at 6.
  EXPECT_TRUE(Close(target.pixel(1, 1), 0xFF80007F, 3));
  EXPECT_EQ(target.pixel(5, 5), 0xFF0000FFu);
  EXPECT_EQ(target.pixel(6, 7), 0xFF00FF00u);

  // The hatch is anchored at the image origin, the same through a painter or direct.
  Image a(12, 12, PixelFormat::Rgb24), b(12, 12, PixelFormat::Rgb24);
  // A one-pixel row, a one-pixel column and a small block, starting at different offsets: a hatch
  // anchored at the rectangle instead of the image would disagree with HatchIsBlack below.
  for (const QRect &r : {QRect(1, 0, 10, 1), QRect(3, 5, 1, 7), QRect(2, 2, 4, 3)}) {
    FillHatch(a, r);
    DrawingContext ctx(b);
    FillHatch(ctx.painter(), r);
  }
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
      // Black hatch pixels are 0xFF000000, not 0, so this skips only what no rectangle touched.
      if (a.pixel(x, y) != 0) {
        ASSERT_EQ(a.pixel(x, y), HatchIsBlack(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
      }
    }
  EXPECT_NE(a.pixel(1, 0), a.pixel(3, 0)); // short runs along a one-pixel outline
}

TEST(DrawingTest, LinesFastAndSmooth) {
  for (LineSmoothing mode : {LineSmoothing::Fast, LineSmoothing::AntiAlias}) {
    Image target(12, 8, PixelFormat::Rgb24);
    {
      DrawingContext ctx(target);
      DrawLine(ctx.painter(), {2, 3}, {9, 3}, 0xFFFFFFFF, mode);
      DrawLine(ctx.painter(), {1, 5}, {1, 7}, 0xFFFFFFFF, mode);
    }
    // The end pixels at 2 and 9 are left out because their coverage may differ between the modes.
    // Dark rows 2 and 4 show that the line is centred on row 3; one lying on a pixel boundary
    // would be smeared over two rows when anti-aliased.
    for (int x = 3; x <= 8; ++x) {
      EXPECT_GE(target.pixel(x, 3) & 0xFF, 250u) << x;
      EXPECT_LE(target.pixel(x, 2) & 0xFF, 5u) << x;
      EXPECT_LE(target.pixel(x, 4) & 0xFF, 5u) << x;
    }
    EXPECT_GE(target.pixel(1, 6) & 0xFF, 250u);
    if (mode == LineSmoothing::Fast) {
      EXPECT_EQ(target.pixel(2, 3), 0xFFFFFFFFu); // both end points drawn
      EXPECT_EQ(target.pixel(9, 3), 0xFFFFFFFFu);
      EXPECT_EQ(target.pixel(10, 3), 0u); // untouched
    }
  }
  // Anti-aliased slopes have partial pixels; fast ones none.
  for (LineSmoothing mode : {LineSmoothing::Fast, LineSmoothing::AntiAlias}) {
    Image target(20, 20, PixelFormat::Rgb24);
    {
      DrawingContext ctx(target);
      DrawLine(ctx.painter(), {0, 0}, {19, 7}, 0xFFFFFFFF, mode);
    }
    int partial = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const int v = target.pixel(x, y) & 0xFF;
        partial += v > 10 && v < 245;
      }
    // Comparing the two truth values checks both directions: smooth lines must have partial pixels
    // and fast ones must not.
    EXPECT_EQ(partial > 0, mode == LineSmoothing::AntiAlias);
  }
}

TEST(DrawingTest, HitTests) {
  const QRectF rect(10, 20, 30, 40);
  struct Case {
    QPointF p;
    bool rect, ellipse;
  } cases[] = {
      {{10, 20}, true, false}, // top-left corner: in the rectangle, outside the ellipse
      {{39.99, 59.99}, true, false},
      {{40, 40}, false, true}, // right edge: not in the rectangle; the ellipse touches it
      {{25, 60}, false, true}, // bottom edge
      {{25, 40}, true, true},  // centre
      {{9.99, 40}, false, false},
      {{14, 25}, true, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(HitRect(rect, c.p), c.rect) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(HitEllipse(rect, c.p), c.ellipse) << c.p.x() << "," << c.p.y();
  }
  // Under a matrix: the shape moves, the point stays.
  Affine turn = Affine::Rotation(90); // (x, y) -> (-y, x)
  // Taken back through the turn, (-30, 25) is (25, 30), inside the rectangle. The next point, (25,
  // 30), would hit without the matrix, but goes back to (30, -25) and misses.
  EXPECT_TRUE(HitRect(rect, {-30, 25}, &turn));
  EXPECT_FALSE(HitRect(rect, {25, 30}, &turn));
  EXPECT_TRUE(HitEllipse(rect, {-40, 25}, &turn));
  const Affine singular{1, 1, 1, 1, 0, 0};
  // The point is the rectangle's centre, but a matrix with determinant 0 cannot be undone, so the
  // answer is a miss.
  EXPECT_FALSE(HitRect(rect, {25, 40}, &singular));

  // A turned square as a quadrilateral and a parallelogram.
  const std::array<QPointF, 4> diamond = {QPointF(0, -10), QPointF(10, 0), QPointF(0, 10),
                                          QPointF(-10, 0)};
  // The diamond holds points with |x| + |y| up to 10: (4, 4) sums to 8, (6, 6) to 12.
  EXPECT_TRUE(HitQuad(diamond, {0, 0}));
  EXPECT_TRUE(HitQuad(diamond, {4, 4}));
  EXPECT_FALSE(HitQuad(diamond, {6, 6}));
  // The same diamond from three corners; the fourth is (10, 0) + (-10, 0) - (0, -10) = (0, 10).
  EXPECT_TRUE(HitParallelogram({0, -10}, {10, 0}, {-10, 0}, {4, 4}));
  EXPECT_FALSE(HitParallelogram({0, -10}, {10, 0}, {-10, 0}, {-6, 6}));
  const Affine shift = Affine::Translation(100, 0);
  EXPECT_TRUE(HitQuad(diamond, {100, 0}, &shift));
}

} // namespace
} // namespace quorvix::imaging
