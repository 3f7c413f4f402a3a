// The edit session without a window: framing, colors and the composed preview of one image in
// a preview area of the size a 720 x 580 client area gives.

#include "editing/EditSession.h"

#include "color/HistogramPanel.h"
#include "color/ToneCurves.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quorvix::editing {
namespace {

using color::ColorControl;
using color::ColorPolicy;
using color::ColorSettings;
using framing::FrameKey;
using framing::QuarterTurn;
using imaging::Image;
using imaging::PixelFormat;

constexpr int kAreaW = 571, kAreaH = 389;

using testing::Ch;
using testing::Rgb;
using testing::SamePixels;

Image Flat(int w, int h, uint32_t argb) {
  Image img(w, h, PixelFormat::Rgb24);
  img.view().fill(argb);
  return img;
}
// Ramps in all three channels, so every level range is present.
Image Ramps(int w, int h) {
  Image img(w, h, PixelFormat::Rgb24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.row(y)[x] = 0xFF000000u | uint32_t(x * 255 / (w - 1)) << 16 |
                      uint32_t(y * 255 / (h - 1)) << 8 | uint32_t((x + y) * 255 / (w + h - 2));
  return img;
}

framing::SizePresetValue Ratio(float longSide, float shortSide) {
  return {{}, framing::SizeUnit::Ratio, longSide, shortSide};
}

Selections Chosen(bool holdTurn, ColorPolicy policy = ColorPolicy::Hold,
                  std::optional<framing::SizePresetValue> size = std::nullopt) {
  Selections s;
  s.sizeEntry = size ? 1 : 0;
  s.size = size;
  s.holdQuarterTurn = holdTurn;
  s.colorPolicy = policy;
  return s;
}

ColorSettings Color(int dnst, int cntr, int rd, int gr, int bl) {
  return {dnst, cntr, rd, gr, bl};
}

class Session : public ::testing::Test {
protected:
  void SetUp() override { session.Resize(kAreaW, kAreaH); }
  // A 320 x 240 image shown at full size (its preview is the source).
  void Load(const Image &preview, const Selections &chosen = Chosen(true)) {
    session.SetSelections(chosen);
    session.NewImage(preview, preview.width(), preview.height());
    ASSERT_TRUE(session.Recompose(true, false));
  }
  EditSession session;
  Image photo = Ramps(320, 240);
};

TEST_F(Session, NothingLoadedChangesNothingAndDrawsNothing) {
  EXPECT_FALSE(session.hasImage());
  EXPECT_FALSE(session.SetQuarterTurn(QuarterTurn::Clockwise));
  EXPECT_FALSE(session.Refit());
  EXPECT_FALSE(session.ApplyFrameKey(FrameKey::ZoomIn));
  session.SetSelections(Chosen(false, ColorPolicy::Reset));
  EXPECT_FALSE(session.StartOver());
  EXPECT_FALSE(session.Recompose(true, true));
  EXPECT_EQ(session.frame().layout.rot, QuarterTurn::None);
  EXPECT_EQ(session.frame().layout.zoom, 1.0f);
  // The buffers exist before anything can draw; a release frees them, a new image makes them
  // again at the last size.
  EXPECT_EQ(session.composed().width(), kAreaW);
  session.Release();
  EXPECT_TRUE(session.composed().isNull());
  Load(photo);
  EXPECT_EQ(session.placed().width(), kAreaW);
  EXPECT_EQ(session.composed().height(), kAreaH);
}

TEST_F(Session, PreviewDimsOutsideRingsTheFrameAndCorrectsInside) {
  // A 5 : 4 frame on a flat 4 : 3 photo: the photo reaches beyond the frame left and right.
  const Image flat = Flat(320, 240, 0xFF010203);
  Load(flat, Chosen(true, ColorPolicy::Hold, Ratio(5, 4)));
  const Image &q = session.composed();
  const framing::Rect f = session.frame().frameRect;
  ASSERT_LT(session.frame().imageRect.x, f.x - 4);
  const Image neutral = q.clone();

  // Outside the photo the white background shows at half: (127, 127, 127).
  EXPECT_EQ(Rgb(q, 0, 0), 0x7F7F7Fu);
  // The ring is exactly one pixel outside the frame, corners included; only black and white.
  for (const QPoint p : {QPoint(f.x - 1, f.y - 1), QPoint(f.x + f.w, f.y - 1),
                         QPoint(f.x - 1, f.y + f.h), QPoint(f.x + f.w, f.y + f.h),
                         QPoint(f.x + f.w / 2, f.y - 1), QPoint(f.x - 1, f.y + f.h / 2)}) {
    const uint32_t v = Rgb(q, p.x(), p.y());
    EXPECT_TRUE(v == 0u || v == 0xFFFFFFu) << p.x() << "," << p.y();
  }
  bool sawBlack = false, sawWhite = false;
  for (int x = f.x - 1; x <= f.x + f.w; ++x)
    (Rgb(q, x, f.y - 1) == 0 ? sawBlack : sawWhite) = true;
  EXPECT_TRUE(sawBlack && sawWhite);

  // Neutral: the frame shows the placed photo unchanged; just left of it the same photo is
  // halved channel by channel, the remainder dropped.
  const int y = f.y + f.h / 2;
  const uint32_t outside = Rgb(q, f.x - 2, y);
  const uint32_t inside = Rgb(q, f.x, y);
  for (int shift : {0, 8, 16})
    EXPECT_EQ(Ch(outside, shift), Ch(inside, shift) / 2) << shift;

  // Brightness 10 maps every frame pixel through its table; outside stays as it was.
  session.SetColors(Color(10, 0, 0, 0, 0));
  ASSERT_TRUE(session.Recompose(false, false));
  const color::ToneTables t = color::ComputeToneTables(Color(10, 0, 0, 0, 0));
  EXPECT_EQ(session.tables(), t);
  for (const QPoint p : {QPoint(f.x, f.y), QPoint(f.x + f.w - 1, f.y + f.h - 1),
                         QPoint(f.x + f.w / 3, f.y + f.h / 4)}) {
    const uint32_t before = Rgb(neutral, p.x(), p.y()), after = Rgb(q, p.x(), p.y());
    EXPECT_EQ(Ch(after, 16), t.lutRed[Ch(before, 16)]);
    EXPECT_EQ(Ch(after, 8), t.lutGreen[Ch(before, 8)]);
    EXPECT_EQ(Ch(after, 0), t.lutBlue[Ch(before, 0)]);
  }
  EXPECT_EQ(Rgb(q, f.x - 2, y), outside);
  // And back: the composed picture is restored exactly (the placed image was not redrawn).
  session.SetColors(Color(0, 0, 0, 0, 0));
  ASSERT_TRUE(session.Recompose(false, false));
  EXPECT_TRUE(SamePixels(q, neutral));
}

TEST_F(Session, HistogramPanelIsDrawnOnlyWhenAskedAndColorStepsReuseTheCounts) {
  Load(photo);
  const auto panelIsBlank = [&] {
    const Image &p = session.histogramPanel();
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (Rgb(p, x, y) != 0xC0C0C0u)
          return false;
    return true;
  };
  EXPECT_TRUE(panelIsBlank());
  EXPECT_FALSE(session.levels().valid); // counted only with the panel

  session.SetColors(Color(6, 0, 0, 0, 0));
  ASSERT_TRUE(session.Recompose(false, true));
  EXPECT_FALSE(panelIsBlank());
  EXPECT_TRUE(session.levels().valid);
  // Neutral tables: the three curves coincide on the diagonal, blue drawn last and on top
  // (the short segments are anti-aliased, so the colors blend at partial coverage).
  session.SetColors(Color(0, 0, 0, 0, 0));
  ASSERT_TRUE(session.Recompose(false, true));
  const Image &p = session.histogramPanel();
  int blue = 0, red = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const uint32_t v = Rgb(p, x, y);
      blue += Ch(v, 0) > Ch(v, 16) + 10 && Ch(v, 0) > Ch(v, 8) + 10;
      red += Ch(v, 16) > Ch(v, 0) + 10;
    }
  EXPECT_GT(blue, 90);
  EXPECT_EQ(red, 0);
  // Bars stand on the bottom row: some grey at y = 108.
  bool bar = false;
  for (int x = 0; x < 109; ++x)
    bar = bar || Rgb(p, x, 108) == 0x808080u;
  EXPECT_TRUE(bar);
  // A frame change draws the placed image again: its counts are stale until counted anew.
  session.DrawPlaced();
  EXPECT_FALSE(session.levels().valid);
}

TEST_F(Session, ColorStepsStopAtTheEndsOfTheirRange) {
  Load(photo);
  session.SetColors(Color(48, 0, 0, 0, 0));
  EXPECT_TRUE(session.ApplyColorStep(ColorControl::Brightness, +1));
  EXPECT_EQ(session.color().current.brightness, 50); // not 53
  EXPECT_FALSE(session.ApplyColorStep(ColorControl::Brightness, +1));
  EXPECT_EQ(session.color().current.brightness, 50);
  EXPECT_EQ(session.tables(), color::ComputeToneTables(Color(50, 0, 0, 0, 0)));
  struct Step {
    ColorControl control;
    int direction;
    ColorSettings after;
  };
  const Step steps[] = {
      {ColorControl::Contrast, -1, Color(50, -5, 0, 0, 0)},
      {ColorControl::Red, +1, Color(50, -5, 5, 0, 0)},
      {ColorControl::Green, -1, Color(50, -5, 5, -5, 0)},
      {ColorControl::Blue, +1, Color(50, -5, 5, -5, 5)},
      {ColorControl::Brightness, -1, Color(45, -5, 5, -5, 5)},
  };
  for (const Step &s : steps) {
    EXPECT_TRUE(session.ApplyColorStep(s.control, s.direction));
    EXPECT_EQ(session.color().current, s.after) << static_cast<int>(s.control);
  }
}

TEST_F(Session, CorrectionToggleSetsAsideAndRestores) {
  Load(photo);
  EXPECT_FALSE(session.ToggleCorrection()); // all zero: nothing to switch off
  ASSERT_TRUE(session.Recompose(false, false));
  const Image neutral = session.composed().clone();

  session.SetColors(Color(5, -10, 0, 0, 20));
  EXPECT_TRUE(session.ToggleCorrection());
  EXPECT_EQ(session.color().current, Color(0, 0, 0, 0, 0));
  EXPECT_EQ(session.tables(), color::IdentityToneTables());
  ASSERT_TRUE(session.Recompose(false, false));
  EXPECT_TRUE(SamePixels(session.composed(), neutral));
  EXPECT_TRUE(session.ToggleCorrection());
  EXPECT_EQ(session.color().current, Color(5, -10, 0, 0, 20));

  // Off, then a bar moved: the new position counts from zero and the backup is gone.
  session.ToggleCorrection();
  session.SetColors(Color(0, 5, 0, 0, 0));
  EXPECT_TRUE(session.ToggleCorrection());
  EXPECT_TRUE(session.ToggleCorrection());
  EXPECT_EQ(session.color().current, Color(0, 5, 0, 0, 0));

  // Off under "hold": the next image starts at zero and the toggle there does nothing.
  session.ToggleCorrection();
  Load(photo, Chosen(true, ColorPolicy::Hold));
  EXPECT_EQ(session.color().current, Color(0, 0, 0, 0, 0));
  EXPECT_FALSE(session.ToggleCorrection());
}

TEST_F(Session, ColorPolicyDecidesWhatTheNextImageStartsWith) {
  Load(photo);
  // Storing all zero turns the policy into reset, and the choice with it.
  EXPECT_EQ(session.StoreColors(), ColorPolicy::Reset);
  EXPECT_EQ(session.selections().colorPolicy, ColorPolicy::Reset);
  session.SetColors(Color(0, 0, 10, 0, 0));
  EXPECT_EQ(session.StoreColors(), ColorPolicy::Store);
  EXPECT_EQ(session.selections().colorPolicy, ColorPolicy::Store);
  EXPECT_EQ(session.color().current, Color(0, 0, 10, 0, 0)); // storing changes nothing shown
  struct Next {
    ColorSettings before;
    ColorPolicy policy;
    ColorSettings after;
    bool changed; // the bars must follow
  };
  const Next steps[] = {
      {Color(20, 0, 0, 0, 0), ColorPolicy::Store, Color(0, 0, 10, 0, 0), true},
      {Color(0, 0, 10, -7, 0), ColorPolicy::Hold, Color(0, 0, 10, -7, 0), false},
      {Color(0, 0, 10, -7, 0), ColorPolicy::Reset, Color(0, 0, 0, 0, 0), true},
  };
  for (const Next &n : steps) {
    session.SetColors(n.before);
    session.SetSelections(Chosen(true, n.policy));
    EXPECT_EQ(session.NewImage(photo, 320, 240), n.changed);
    EXPECT_EQ(session.color().current, n.after) << static_cast<int>(n.policy);
    EXPECT_EQ(session.tables(), color::ComputeToneTables(n.after));
  }
}

TEST_F(Session, RememberedColorsComeBackByTheirPolicy) {
  struct Case {
    ColorPolicy policy;
    ColorSettings current, stored; // after the restore
    ColorSettings firstImage;      // what the first image starts with
  };
  const ColorSettings cur = Color(1, 2, 3, 4, 5), sto = Color(-5, -4, -3, -2, -1);
  const Case cases[] = {
      {ColorPolicy::Reset, {}, {}, {}},
      {ColorPolicy::Hold, cur, {}, cur},
      {ColorPolicy::Store, {}, sto, sto},
  };
  for (const Case &c : cases) {
    EditSession s;
    s.Resize(kAreaW, kAreaH);
    s.RestoreColors(c.policy, cur, sto);
    EXPECT_EQ(s.color().current, c.current) << static_cast<int>(c.policy);
    EXPECT_EQ(s.color().stored, c.stored) << static_cast<int>(c.policy);
    EXPECT_EQ(s.tables(), color::ComputeToneTables(c.current));
    s.SetSelections(Chosen(true, c.policy));
    s.NewImage(photo, 320, 240);
    EXPECT_EQ(s.color().current, c.firstImage) << static_cast<int>(c.policy);
  }
}

TEST_F(Session, QuarterTurnsAreAbsoluteAndResetTheLayout) {
  Load(photo);
  for (int i = 0; i < 2; ++i) {
    session.ApplyFrameKey(FrameKey::ZoomIn);
    ASSERT_GT(session.frame().layout.zoom, 1.0f);
    EXPECT_TRUE(session.SetQuarterTurn(QuarterTurn::Clockwise));
    EXPECT_EQ(session.frame().layout.rot, QuarterTurn::Clockwise);
    EXPECT_EQ(session.frame().layout.zoom, 1.0f);
  }
  // A landscape photo turned clockwise shows as a portrait: the frame is taller than wide.
  EXPECT_GT(session.frame().frameRect.h, session.frame().frameRect.w);
  // Kept: the next image keeps the turn, fitted to it. Not kept: back to the source.
  session.SetQuarterTurn(QuarterTurn::Half);
  Load(photo, Chosen(true));
  EXPECT_EQ(session.frame().layout.rot, QuarterTurn::Half);
  Load(photo, Chosen(false));
  EXPECT_EQ(session.frame().layout.rot, QuarterTurn::None);
  // Before any image, the remembered turn is what the first image starts with.
  EditSession fresh;
  fresh.Resize(kAreaW, kAreaH);
  fresh.SetStartQuarterTurn(QuarterTurn::CounterClockwise);
  fresh.NewImage(photo, 320, 240);
  EXPECT_EQ(fresh.frame().layout.rot, QuarterTurn::CounterClockwise);
}

// A layout kept apart from the area (as a saved image's) frames the same part of the picture in
// an area of another size, its quarter turn included; one that would uncover the frame there,
// or a zoom out of range, is refused and changes nothing.
TEST_F(Session, APortableLayoutFramesTheSamePictureInAnotherArea) {
  Load(photo);
  session.SetQuarterTurn(QuarterTurn::Clockwise);
  for (int i = 0; i < 6; ++i)
    session.ApplyFrameKey(FrameKey::ZoomIn);
  for (FrameKey key : {FrameKey::Right, FrameKey::Right, FrameKey::Down, FrameKey::TurnRight})
    ASSERT_TRUE(session.ApplyFrameKey(key));
  const framing::CropLayout kept = session.PortableLayout();
  const framing::CropFrame before = session.frame();

  EditSession wider;
  wider.Resize(kAreaW * 2, kAreaH * 2);
  wider.SetSelections(Chosen(false));
  wider.NewImage(photo, 320, 240);
  ASSERT_TRUE(wider.RestorePortableLayout(kept));
  const framing::CropFrame &after = wider.frame();
  EXPECT_EQ(after.layout.rot, QuarterTurn::Clockwise);
  EXPECT_EQ(after.layout.zoom, before.layout.zoom);
  EXPECT_EQ(after.layout.angle, before.layout.angle);
  // The pan follows the displayed picture's size, as a settled resize carries it.
  EXPECT_NEAR(after.layout.panX,
              before.layout.panX * float(after.imageRect.w) / float(before.imageRect.w), 0.01f);
  EXPECT_NEAR(after.layout.panY,
              before.layout.panY * float(after.imageRect.h) / float(before.imageRect.h), 0.01f);

  framing::CropLayout uncovering = kept;
  uncovering.panX = 0.9f; // most of a picture's width to the side
  framing::CropLayout tooClose = kept;
  tooClose.zoom = 9.0f;
  for (const framing::CropLayout &bad : {uncovering, tooClose}) {
    EXPECT_FALSE(wider.RestorePortableLayout(bad));
    EXPECT_EQ(wider.frame().layout, after.layout);
  }
}

TEST_F(Session, FrameKeysStepThroughTheSetters) {
  Load(photo);
  const framing::CropFrame &frame = session.frame();
  // Fitted with the photo's own ratio the photo just covers the frame: no pan either way.
  EXPECT_FALSE(session.ApplyFrameKey(FrameKey::Right));
  EXPECT_FALSE(session.ApplyFrameKey(FrameKey::Up));
  for (int i = 0; i < 8; ++i)
    session.ApplyFrameKey(FrameKey::ZoomIn);
  EXPECT_NEAR(frame.layout.zoom, std::pow(1.03, 8), 1e-4);
  struct Row {
    FrameKey key;
    float panX, panY, angle;
  };
  const Row rows[] = {{FrameKey::Right, 10, 0, 0},    {FrameKey::Left, 0, 0, 0},
                      {FrameKey::Down, 0, 10, 0},     {FrameKey::Up, 0, 0, 0},
                      {FrameKey::TurnRight, 0, 0, 1}, {FrameKey::TurnLeft, 0, 0, 0}};
  for (const Row &r : rows) {
    EXPECT_TRUE(session.ApplyFrameKey(r.key));
    EXPECT_FLOAT_EQ(frame.layout.panX, r.panX) << static_cast<int>(r.key);
    EXPECT_FLOAT_EQ(frame.layout.panY, r.panY) << static_cast<int>(r.key);
    EXPECT_NEAR(frame.layout.angle, r.angle, 1e-5) << static_cast<int>(r.key);
  }
  const float zoom = frame.layout.zoom;
  session.ApplyFrameKey(FrameKey::ZoomOut);
  EXPECT_NEAR(frame.layout.zoom, zoom * 0.97087383f, 1e-5);
  // Never past 4: the last step below stays.
  for (int i = 0; i < 60; ++i)
    session.ApplyFrameKey(FrameKey::ZoomIn);
  EXPECT_LE(frame.layout.zoom, 4.0f);
  EXPECT_GT(frame.layout.zoom * 1.03f, 4.0f);
}

TEST_F(Session, SizePresetRefitsAndKeepsTheQuarterTurn) {
  Load(photo, Chosen(false));
  const framing::CropFrame &frame = session.frame();
  session.SetQuarterTurn(QuarterTurn::Clockwise);
  session.ApplyFrameKey(FrameKey::ZoomIn);
  // Chosen in the list: refitted, the turn kept even when it is not held.
  EXPECT_TRUE(session.ChooseSize(6, Ratio(16, 9)));
  EXPECT_EQ(session.selections().sizeEntry, 6);
  EXPECT_EQ(frame.layout.rot, QuarterTurn::Clockwise);
  EXPECT_EQ(frame.layout.zoom, 1.0f);
  EXPECT_FLOAT_EQ(frame.aspect, 16.0f / 9.0f);
  // Turned: a 9 : 16 frame on screen.
  EXPECT_NEAR(double(frame.frameRect.h) / frame.frameRect.w, 16.0 / 9.0, 0.01);
  session.ChooseSize(0, std::nullopt); // "自动": the photo's own ratio
  EXPECT_FLOAT_EQ(frame.aspect, 320.0f / 240.0f);

  // The presets replaced: a refit for the choice, the turn back to the source's unless held.
  session.SetQuarterTurn(QuarterTurn::Half);
  Selections held = session.selections();
  held.holdQuarterTurn = true;
  held.size = Ratio(3, 2);
  session.SetSelections(held);
  EXPECT_FLOAT_EQ(frame.aspect, 320.0f / 240.0f); // the whole set waits for a refit
  EXPECT_TRUE(session.Refit());
  EXPECT_EQ(frame.layout.rot, QuarterTurn::Half);
  EXPECT_FLOAT_EQ(frame.aspect, 3.0f / 2.0f);
  held.holdQuarterTurn = false;
  session.SetSelections(held);
  EXPECT_TRUE(session.Refit());
  EXPECT_EQ(frame.layout.rot, QuarterTurn::None);

  // Chosen with nothing loaded: taken, and the next image is framed for it.
  session.Release();
  EXPECT_FALSE(session.ChooseSize(2, Ratio(5, 4)));
  EXPECT_EQ(session.selections().sizeEntry, 2);
  session.NewImage(photo, 320, 240);
  EXPECT_FLOAT_EQ(frame.aspect, 5.0f / 4.0f);
}

TEST_F(Session, StartingOverResetsFramingAndColorsAndKeepsTheRatio) {
  Load(photo, Chosen(false, ColorPolicy::Reset, Ratio(4, 3)));
  session.SetQuarterTurn(QuarterTurn::Clockwise);
  session.ApplyFrameKey(FrameKey::ZoomIn);
  session.SetColors(Color(0, 15, 0, 0, 0));
  EXPECT_TRUE(session.StartOver());
  EXPECT_EQ(session.frame().layout.rot, QuarterTurn::None);
  EXPECT_EQ(session.frame().layout.zoom, 1.0f);
  EXPECT_FLOAT_EQ(session.frame().aspect, 4.0f / 3.0f);
  EXPECT_EQ(session.color().current, Color(0, 0, 0, 0, 0));
}

TEST_F(Session, DragsMoveScaleAndTurnThroughTheSetters) {
  Load(photo);
  for (int i = 0; i < 4; ++i)
    session.ApplyFrameKey(FrameKey::ZoomIn);
  const framing::CropFrame &frame = session.frame();
  const QRect area(3, 3, kAreaW, kAreaH); // client pixels
  const QPoint k = area.center() + QPoint(1, 1);
  const QRect f(area.x() + frame.frameRect.x, area.y() + frame.frameRect.y, frame.frameRect.w,
                frame.frameRect.h);
  framing::PointerState s;
  const auto step = [&](QPoint pos, bool left, bool shift = false) {
    framing::PointerInput in;
    in.pos = pos;
    in.left = left;
    in.shift = shift;
    s.previous = s.current;
    s.current = pos;
    return session.ApplyPointer(s, in, area);
  };
  const auto press = [&](QPoint pos, bool shift = false) {
    framing::PointerInput in;
    in.pos = pos;
    in.left = true;
    in.shift = shift;
    framing::OnButtonDown(s, in, false);
  };

  // A move that starts in the ellipse keeps moving when the pointer leaves the frame.
  step(k, false);
  press(k);
  EXPECT_TRUE(step(k + QPoint(4, 0), true).changed);
  EXPECT_EQ(frame.layout.panX, 4.0f);
  step(QPoint(f.right() + 10, k.y()), true);
  EXPECT_GT(frame.layout.panX, 4.0f);
  const float panLimit = frame.layout.panX;
  EXPECT_FALSE(step(QPoint(f.right() + 30, k.y()), true).changed); // at the limit
  EXPECT_EQ(frame.layout.panX, panLimit);
  EXPECT_TRUE(frame.FrameFits(frame.layout));

  // A press with Shift, Shift let go, then a drag in the ellipse: no move.
  const float panX = frame.layout.panX;
  press(k, true);
  EXPECT_FALSE(step(k + QPoint(-6, 0), true).changed);
  EXPECT_EQ(frame.layout.panX, panX);

  // The same in the turn zone turns.
  const QPoint out(f.right() + 8, k.y());
  step(out, false);
  press(out, true);
  const framing::DragResult turn = step(out + QPoint(0, 4), true);
  EXPECT_EQ(turn.zone, framing::Zone::Turn);
  EXPECT_GT(frame.layout.angle, 0.0f); // pointer down on the right: clockwise

  // Scale: away from the centre enlarges.
  const float zoom = frame.layout.zoom;
  const QPoint inFrame(k.x() + (f.width() * 9) / 20, k.y());
  step(inFrame, false);
  press(inFrame);
  const framing::DragResult scale = step(inFrame + QPoint(3, 0), true);
  EXPECT_EQ(scale.zone, framing::Zone::Scale);
  EXPECT_GT(frame.layout.zoom, zoom);
}

TEST_F(Session, ASettledResizeKeepsTheFramedPicture) {
  Load(photo);
  for (int i = 0; i < 6; ++i)
    session.ApplyFrameKey(FrameKey::ZoomIn);
  session.ApplyFrameKey(FrameKey::Right);
  const framing::CropFrame before = session.frame();
  session.Resize(2 * kAreaW, 2 * kAreaH);
  EXPECT_EQ(session.composed().width(), 2 * kAreaW);
  EXPECT_EQ(session.placed().height(), 2 * kAreaH);
  const framing::CropFrame &after = session.frame();
  EXPECT_EQ(after.layout.zoom, before.layout.zoom);
  // The pan follows the displayed size.
  EXPECT_NEAR(after.layout.panX / before.layout.panX,
              double(after.imageRect.w) / before.imageRect.w, 1e-3);
  EXPECT_TRUE(session.Recompose(true, false));
  // A size noted before it has settled fits frames to it; the buffers stay as they were.
  session.SetArea(kAreaW, kAreaH);
  session.SetQuarterTurn(QuarterTurn::None);
  EXPECT_LE(session.frame().frameRect.w, kAreaW);
  EXPECT_EQ(session.composed().width(), 2 * kAreaW);
}

TEST_F(Session, ADenseScreenGetsDevicePixelsUnderTheSameFrame) {
  Load(photo);
  session.ApplyFrameKey(FrameKey::ZoomIn);
  const framing::CropFrame before = session.frame();
  session.Resize(kAreaW, kAreaH, 2.0);
  EXPECT_EQ(session.devicePixelRatio(), 2.0);
  EXPECT_EQ(session.areaSize(), QSize(kAreaW, kAreaH));
  EXPECT_EQ(session.composed().width(), 2 * kAreaW);
  EXPECT_EQ(session.placed().height(), 2 * kAreaH);
  EXPECT_EQ(session.histogramPanel().width(), 2 * color::kHistogramSide);
  // Frame and layout stay in screen pixels; the buffers' frame is twice as large.
  EXPECT_EQ(session.frame().frameRect, before.frameRect);
  EXPECT_EQ(session.frame().layout.zoom, before.layout.zoom);
  const framing::Rect &f = before.frameRect;
  EXPECT_EQ(session.frameRect(), QRect(2 * f.x, 2 * f.y, 2 * f.w, 2 * f.h));
  ASSERT_TRUE(session.Recompose(true, true));
  // The frame's counts are those of its device pixels; the panel divides them accordingly.
  int64_t counted = 0;
  for (const int32_t n : session.levels().red)
    counted += n;
  EXPECT_EQ(counted, int64_t(2 * f.w) * (2 * f.h));
  EXPECT_EQ(session.composedView().devicePixelRatio(), 2.0);
  EXPECT_EQ(session.composedView().deviceIndependentSize(), QSizeF(kAreaW, kAreaH));
  // A new image keeps the density.
  session.Release();
  Load(photo);
  EXPECT_EQ(session.composed().width(), 2 * kAreaW);
}

// A drag on a dense screen is drawn at screen pixels, repeated onto the device pixels, and
// counts nothing; the next full drawing (the rest, or a color step meanwhile) is the picture a
// session that never moved draws, pixel for pixel, its panel and counts included.
TEST_F(Session, ADenseDragIsDrawnAtScreenPixelsAndInFullAtRest) {
  // Four preview pixels to a screen pixel: a drag step samples the preview's half.
  Image grain(1200, 900, PixelFormat::Rgb24);
  uint32_t seed = 12345;
  for (int y = 0; y < grain.height(); ++y)
    for (int x = 0; x < grain.width(); ++x)
      grain.row(y)[x] = 0xFF000000u | (seed = seed * 1664525u + 1013904223u) >> 8;
  EditSession oneShot;
  for (EditSession *s : {&session, &oneShot}) {
    s->Resize(kAreaW, kAreaH, 2.0);
    s->NewImage(grain, 1200, 900);
    s->ApplyFrameKey(FrameKey::ZoomIn);
    s->ApplyFrameKey(FrameKey::TurnRight);
  }
  ASSERT_TRUE(session.Recompose(true, true));
  const QImage panelBefore = session.histogramPanel().view().copy();
  const auto blocks = [](const Image &img) {
    int uniform = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
      for (int x = 0; x + 1 < img.width(); x += 2) {
        const uint32_t v = img.pixel(x, y);
        uniform +=
            v == img.pixel(x + 1, y) && v == img.pixel(x, y + 1) && v == img.pixel(x + 1, y + 1);
      }
    return double(uniform) / ((img.width() / 2) * (img.height() / 2));
  };
  EXPECT_LT(blocks(session.composed()), 0.5);

  const auto dragStep = [&] {
    session.ApplyFrameKey(FrameKey::Right);
    oneShot.ApplyFrameKey(FrameKey::Right);
    ASSERT_TRUE(session.RecomposeMoving(true));
  };
  dragStep();
  EXPECT_TRUE(session.moving());
  EXPECT_EQ(blocks(session.composed()), 1.0);
  EXPECT_FALSE(session.levels().valid);
  EXPECT_EQ(session.histogramPanel().view(), panelBefore) << "counted at rest only";

  // The rest.
  ASSERT_TRUE(session.Recompose(true, true));
  ASSERT_TRUE(oneShot.Recompose(true, true));
  EXPECT_FALSE(session.moving());
  EXPECT_EQ(session.composed().view(), oneShot.composed().view());
  EXPECT_EQ(session.placed().view(), oneShot.placed().view());
  EXPECT_EQ(session.histogramPanel().view(), oneShot.histogramPanel().view());
  EXPECT_NE(session.histogramPanel().view(), panelBefore);
  EXPECT_EQ(session.levels().red, oneShot.levels().red);

  // A color step straight after a drag step places the image at device pixels first.
  dragStep();
  session.SetColors(Color(6, 2, 0, 0, 0));
  oneShot.SetColors(Color(6, 2, 0, 0, 0));
  ASSERT_TRUE(session.Recompose(false, true));
  ASSERT_TRUE(oneShot.Recompose(true, true));
  EXPECT_EQ(session.composed().view(), oneShot.composed().view());
  EXPECT_EQ(session.histogramPanel().view(), oneShot.histogramPanel().view());

  // A red-eye stroke redraws the preview in place, then the placed image: the next drag step
  // samples the new preview, not a halved copy of the old.
  for (int y = 0; y < 450; ++y)
    std::fill_n(grain.row(y), grain.width(), 0xFFFF0000u);
  session.DrawPlaced();
  dragStep();
  ASSERT_TRUE(oneShot.RecomposeMoving(true));
  EXPECT_EQ(session.composed().view(), oneShot.composed().view());

  // At ratio 1 a drag step is a full drawing.
  session.Resize(kAreaW, kAreaH, 1.0);
  oneShot.Resize(kAreaW, kAreaH, 1.0);
  dragStep();
  EXPECT_FALSE(session.moving());
  EXPECT_TRUE(session.levels().valid);
  ASSERT_TRUE(oneShot.Recompose(true, true));
  EXPECT_EQ(session.composed().view(), oneShot.composed().view());
}

// A window larger than its screen (a size edited into the store) gets buffers no larger
// than the screen's device pixels, and a frame inside the part the screen shows.
TEST_F(Session, AnAreaLargerThanTheScreenStopsAtTheScreen) {
  const QSize screen(800, 600);
  session.SetScreenSize(screen);
  Load(photo);
  struct Case {
    const char *what;
    int w, h;
    double ratio;
    QSize area;
  };
  const Case cases[] = {
      {"the widest a widget gets", 16777215, 16777215, 1.0, screen},
      {"too wide only", 5000, 300, 1.0, QSize(800, 300)},
      {"dense screen", 16777215 - 149, 16777215 - 191, 2.0, screen},
      {"within", kAreaW, kAreaH, 1.0, QSize(kAreaW, kAreaH)},
  };
  for (const Case &c : cases) {
    session.Resize(c.w, c.h, c.ratio);
    EXPECT_EQ(session.areaSize(), c.area) << c.what;
    EXPECT_EQ(QSize(session.composed().width(), session.composed().height()), c.area * c.ratio)
        << c.what;
    EXPECT_EQ(session.placed().width(), session.composed().width()) << c.what;
    const framing::Rect &f = session.frame().frameRect;
    EXPECT_LE(f.x + f.w, c.area.width()) << c.what;
    EXPECT_LE(f.y + f.h, c.area.height()) << c.what;
  }
  session.SetArea(100000, 100000); // noted before it settles: frames are fitted to the screen
  EXPECT_EQ(session.areaSize(), screen);
}

} // namespace
} // namespace quorvix::editing
