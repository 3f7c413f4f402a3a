#pragma once
// The preset editor's rules for a valid entry, without any widget: pure functions, any thread.
// Every bound is inclusive and compared in single precision.

#include "settings/PresetRecords.h"

#include <QStringView>

#include <cstdint>
#include <optional>

namespace quorvix::settings {

inline constexpr int32_t kMinEditorDpi = 72;
inline constexpr int32_t kMaxEditorDpi = 1200;

// The range both values of a size entry must lie in for a unit (SizeKind); none for a unit
// outside 0...3 (no unit chosen), where any values pass.
struct SizeBounds {
  float low;
  float high;
  bool wholeNumbers; // pixels
};
std::optional<SizeBounds> SizeUnitBounds(int unit);

// 1 to 9 UTF-16 units once trailing blanks are removed, none of them zero.
bool IsValidSizeName(QStringView name);
// The smaller of width and height at least low, the larger at most high (and whole numbers
// for pixels). NaN never passes a bound.
bool IsValidSizeValues(int unit, float width, float height);
// Both of the above.
bool IsValidSizeEntry(int unit, float width, float height, QStringView name);

// 72 ... 1200 dpi.
bool IsValidResolution(int32_t dpi);

// The record the editor adds: the name without trailing blanks, kind = unit, the larger value
// as longSide.
SizePreset MakeSizePreset(QStringView name, int unit, float width, float height);

// The name without trailing blanks (the editor trims its name field in place).
QString TrimSizeName(QStringView name);

} // namespace quorvix::settings
