/*
 * Checks the rules for color settings on a ColorState: stepping a value, switching the correction
 * off and on, and what the next image starts with under each policy. The tests work on plain
 * values, and each builds its own state, so their order does not matter.
 */
#include "color/ColorPolicy.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvix::color {
namespace {

TEST(ColorPolicy, KeypadStepsStopAtTheEnds) {
  struct Case {
    int32_t position;
    int direction;
    std::optional<int32_t> result;
  };
  // A step is 5 and the range ends at 50 either way: 48 goes to 50, not 53. At the end itself a
  // step outward gives no value rather than the same one, while a step inward still moves.
  const Case cases[] = {{48, +1, 50},   {50, +1, std::nullopt},  {0, +1, 5},   {0, -1, -5},
                        {-48, -1, -50}, {-50, -1, std::nullopt}, {50, -1, 45}, {-50, +1, -45}};
  for (const Case &c : cases) {
    EXPECT_EQ(StepColorPosition(c.position, c.direction), c.result)
        << c.position << " " << c.direction;
  }
}

TEST(ColorPolicy, ToggleSetsAsideAndRestoresExactly) {
  ColorState s;
  EXPECT_FALSE(ToggleCorrection(s)); // all zero: nothing to switch off
  EXPECT_FALSE(s.correctionOff);

  // Mixed signs and zeros, so a restore that lost a sign or swapped fields would show.
  const ColorSettings corrected{5, -10, 0, 0, 20};
  s.current = corrected;
  EXPECT_TRUE(ToggleCorrection(s));
  EXPECT_TRUE(s.correctionOff);
  EXPECT_EQ(s.current, ColorSettings{});
  EXPECT_TRUE(ToggleCorrection(s));
  EXPECT_FALSE(s.correctionOff);
  EXPECT_EQ(s.current, corrected);
}

TEST(ColorPolicy, MovingABarWhileToggledOffAbandonsTheBackup) {
  ColorState s;
  s.current = {5, -10, 0, 0, 20};
  ASSERT_TRUE(ToggleCorrection(s));
  // The scroll brings a full set of values. They replace the zeros shown while switched off and
  // clear the flag, so the toggles below return to these and not to the first settings.
  OnColorScroll(s, {0, 5, 0, 0, 0});
  EXPECT_FALSE(s.correctionOff);
  EXPECT_EQ(s.current, (ColorSettings{0, 5, 0, 0, 0}));
  ASSERT_TRUE(ToggleCorrection(s)); // sets (0, 5, 0, 0, 0) aside
  ASSERT_TRUE(ToggleCorrection(s));
  EXPECT_EQ(s.current, (ColorSettings{0, 5, 0, 0, 0}));
}

TEST(ColorPolicy, NextImageByPolicy) {
  struct Case {
    const char *name;
    ColorPolicy policy;
    bool toggledOff;
    ColorSettings expected;
    bool changes;
  };
  const ColorSettings stored{0, 0, 10, 0, 0};
  const ColorSettings edited{20, 0, 0, 0, 0};
  // `stored` and `edited` differ, so each result shows where it came from. `changes` is measured
  // against what was current at the call: holding while toggled off reports false because the
  // values are already zero, whereas storing goes from zero to `stored` and reports true.
  const Case cases[] = {
      {"reset", ColorPolicy::Reset, false, {}, true},
      {"hold", ColorPolicy::Hold, false, edited, false},
      {"hold while toggled off starts at zero", ColorPolicy::Hold, true, {}, false},
      {"store", ColorPolicy::Store, false, stored, true},
      {"store while toggled off", ColorPolicy::Store, true, stored, true},
  };
  for (const Case &c : cases) {
    ColorState s;
    s.stored = stored;
    s.current = edited;
    if (c.toggledOff) {
      // Has to follow the edit, since toggling all-zero settings does nothing and returns false.
      ASSERT_TRUE(ToggleCorrection(s));
    }
    EXPECT_EQ(ApplyColorPolicy(s, c.policy), c.changes) << c.name;
    EXPECT_EQ(s.current, c.expected) << c.name;
    EXPECT_FALSE(s.correctionOff) << c.name;
    // The backup of the image left is not restored on the new one.
    if (c.toggledOff && c.policy == ColorPolicy::Hold) {
      EXPECT_FALSE(ToggleCorrection(s)) << c.name;
    }
  }
}

TEST(ColorPolicy, StoringNeutralSettingsTurnsThePolicyIntoReset) {
  ColorState s;
  // The returned policy is the one to use from now on: all-zero settings would make Store do the
  // same as Reset.
  EXPECT_EQ(StoreColorSettings(s, {}), ColorPolicy::Reset);
  EXPECT_EQ(StoreColorSettings(s, {0, 0, 10, 0, 0}), ColorPolicy::Store);
  EXPECT_EQ(s.stored, (ColorSettings{0, 0, 10, 0, 0}));
  EXPECT_EQ(s.current, ColorSettings{}); // the current image is unaffected
}

TEST(ColorPolicy, FieldsByControl) {
  ColorSettings s{1, 2, 3, 4, 5};
  const ColorControl controls[] = {ColorControl::Brightness, ColorControl::Contrast,
                                   ColorControl::Red, ColorControl::Green, ColorControl::Blue};
  // Each field holds a different number, so a control tied to the wrong field fails.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Field(s, controls[i]), i + 1);
  }
  // Field gives a reference here, so assigning through it must reach the settings themselves.
  Field(s, ColorControl::Green) = -7;
  EXPECT_EQ(s.green, -7);
}

} // namespace
} // namespace quorvix::color
