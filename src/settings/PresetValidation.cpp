#include "settings/PresetValidation.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quorvix::settings {

std::optional<SizeBounds> SizeUnitBounds(int unit) {
  switch (unit) {
  case kKindRatio:
    return SizeBounds{1.0f, 100.0f, false};
  case kKindPixels:
    return SizeBounds{30.0f, 6000.0f, true};
  case kKindInches:
    return SizeBounds{0.1f, 20.0f, false};
  case kKindCentimetres:
    return SizeBounds{0.254f, 50.8f, false};
  default:
    return std::nullopt;
  }
}

QString TrimSizeName(QStringView name) {
  qsizetype n = name.size();
  while (n > 0 && name[n - 1].isSpace()) {
    --n;
  }
  return name.left(n).toString();
}

bool IsValidSizeName(QStringView name) {
  const QString trimmed = TrimSizeName(name);
  // A zero unit would end the stored name early: what the list shows would differ from what
  // was checked for duplicates.
  return trimmed.size() >= 1 && trimmed.size() <= kMaxSizeNameLength && !trimmed.contains(QChar(0));
}

bool IsValidSizeValues(int unit, float width, float height) {
  const std::optional<SizeBounds> bounds = SizeUnitBounds(unit);
  if (!bounds) {
    return true;
  }
  // The smaller value at least low and the larger at most high is the same as both values
  // within the bounds; put this way, NaN fails every comparison.
  const auto within = [&](float v) { return bounds->low <= v && v <= bounds->high; };
  if (!within(width) || !within(height)) {
    return false;
  }
  if (bounds->wholeNumbers) {
    return std::floor(width) == width && std::floor(height) == height;
  }
  return true;
}

bool IsValidSizeEntry(int unit, float width, float height, QStringView name) {
  return IsValidSizeName(name) && IsValidSizeValues(unit, width, height);
}

bool IsValidResolution(int32_t dpi) {
  return dpi >= kMinEditorDpi && dpi <= kMaxEditorDpi;
}

SizePreset MakeSizePreset(QStringView name, int unit, float width, float height) {
  return SizePreset::Make(TrimSizeName(name), unit, std::max(width, height),
                          std::min(width, height));
}

} // namespace quorvix::settings
