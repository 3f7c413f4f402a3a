#pragma once
// Per-channel tone curves: the five color controls become three 256-entry lookup tables,
// the only form in which a correction is applied (preview, loupe, export) or drawn.
//
// ToneTables is a plain value (768 bytes, no heap); the edit session owns the current tables
// and the export job takes a copy. ComputeToneTables is a pure function: it allocates
// nothing, touches no image and may be called from any thread.

#include "color/ColorSettings.h"

#include <array>
#include <cstdint>

namespace quorvix::color {

using ToneTable = std::array<uint8_t, 256>;

// Entry i of a table is the output level for input level i of that channel.
struct ToneTables {
  ToneTable lutRed;
  ToneTable lutGreen;
  ToneTable lutBlue;

  friend bool operator==(const ToneTables &, const ToneTables &) = default;
};

// Overwrites all 768 entries from the settings. Every entry lies in 0...255 and every table
// is non-decreasing; no clamping of levels is needed. Settings outside -50...50 are taken as
// the nearest end of the range.
void ComputeToneTables(const ColorSettings &settings, ToneTables &tables);

// The same tables with every entry evaluated by std::pow: the reference that
// ComputeToneTables, which evaluates the powers faster, equals entry for entry. Slow.
void ComputeToneTablesWithPow(const ColorSettings &settings, ToneTables &tables);

inline ToneTables ComputeToneTables(const ColorSettings &settings) {
  ToneTables tables;
  ComputeToneTables(settings, tables);
  return tables;
}

// The tables of the neutral setting: every entry maps i to i.
ToneTables IdentityToneTables();

} // namespace quorvix::color
