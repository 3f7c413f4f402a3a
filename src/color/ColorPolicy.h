#pragma once
// The state behind the color controls: the current settings (always the track bar positions),
// the stored settings of the "store" policy, and the correction toggle. Pure functions of
// values; the edit session owns one ColorState and recomputes the tables and recomposes when
// a function says so, and the controls then show `current`. User-interface thread.

#include "color/ColorSettings.h"

#include <cstdint>
#include <optional>

namespace quorvix::color {

// What a newly shown image starts with; the numbers are those the settings remember.
enum class ColorPolicy : int32_t { Reset = 0, Hold = 1, Store = 2 };

struct ColorState {
  ColorSettings current;
  ColorSettings stored;
  // The toggle has zeroed `current` and set its former values aside; one backup for the
  // whole run.
  bool correctionOff = false;
  ColorSettings correctionBackup;
};

enum class ColorControl { Brightness, Contrast, Red, Green, Blue };

int32_t &Field(ColorSettings &s, ColorControl control);
int32_t Field(const ColorSettings &s, ColorControl control);

bool IsNeutral(const ColorSettings &s);

// A track bar changed position (a drag, a click, a key, or a keypad step): the current
// settings become the positions of all five bars and a toggled-off correction is abandoned.
// The tables are then recomputed and the preview recomposed.
void OnColorScroll(ColorState &state, const ColorSettings &positions);

// The keypad step of one bar by 5 in `direction` (+1 up, -1 down): the new position, limited
// to -50...50 (48 goes to 50), or nothing when the bar is already at that end (then nothing
// happens at all: no focus change, no recomposition).
std::optional<int32_t> StepColorPosition(int32_t position, int direction);

// The correction toggle. Returns true when `current` changed (move the bars, recompute,
// recompose); false when everything was zero and there was nothing to switch off. The focus
// goes to the thumbnail strip in either case.
bool ToggleCorrection(ColorState &state);

// The "store" button was checked: the stored settings become the bar positions. Returns the
// policy the buttons must show: storing all zero turns the policy into reset. Nothing is
// recomposed.
ColorPolicy StoreColorSettings(ColorState &state, const ColorSettings &positions);

// Another image became current (or Save/Next keeps the last one). Abandons a toggled-off
// correction; returns true when `current` was set by the policy (reset or store: move the
// bars and recompute the tables), false for hold (everything stays as it is).
bool ApplyColorPolicy(ColorState &state, ColorPolicy policy);

} // namespace quorvix::color
