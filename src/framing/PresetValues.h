#pragma once
// The size and resolution presets as the frame, the export and the information line use them:
// plain values with the name as text. The stored records and their reading live in settings,
// which hands out these values (PresetTables::EffectiveSize, EffectiveResolution). Any thread.

#include <QString>

#include <cstdint>

namespace quorvix::framing {

// What a size preset's two sides measure; the numbers are the ones its record stores.
enum class SizeUnit : int32_t {
  Ratio = 0,
  Pixels = 1,
  Inches = 2,
  Centimetres = 3,
};

// A size/aspect-ratio preset: its long and short side in `unit`, both finite and positive,
// and so is their ratio either way up.
struct SizePresetValue {
  QString name;
  SizeUnit unit = SizeUnit::Ratio;
  float longSide = 0.0f;
  float shortSide = 0.0f;

  friend bool operator==(const SizePresetValue &, const SizePresetValue &) = default;
};

// A resolution preset: dots per inch, at least 1.
struct ResolutionPresetValue {
  QString name;
  int32_t dpi = 0;

  friend bool operator==(const ResolutionPresetValue &, const ResolutionPresetValue &) = default;
};

} // namespace quorvix::framing
