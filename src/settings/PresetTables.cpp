/*
 * Holds the size and resolution tables between loading and saving and answers lookups by list
 * entry. Loading fills a table from its stored block or from the defaults. A lookup goes from the
 * entry to the raw record and on to the checked value, and failing at either step gives none. The
 * checks leave the raw records alone, so saving returns them as loaded unless Replace has
 * installed others.
 */
#include "settings/PresetTables.h"

#include <cmath>

namespace quorvix::settings {

namespace {

// A view of the array's own data, not a copy, so the array must outlive it; both callers finish
// reading within the same expression.
std::span<const uint8_t> Bytes(const QByteArray &block) {
  return {reinterpret_cast<const uint8_t *>(block.constData()),
          static_cast<std::size_t>(block.size())};
}

// A record's kind is the value's unit by number.
static_assert(static_cast<int32_t>(framing::SizeUnit::Ratio) == kKindRatio);
static_assert(static_cast<int32_t>(framing::SizeUnit::Pixels) == kKindPixels);
static_assert(static_cast<int32_t>(framing::SizeUnit::Inches) == kKindInches);
static_assert(static_cast<int32_t>(framing::SizeUnit::Centimetres) == kKindCentimetres);

bool FinitePositive(float v) {
  return std::isfinite(v) && v > 0.0f;
}

} // namespace

std::optional<framing::SizePresetValue> EffectiveSizePreset(const SizePreset &stored) {
  // Both sides and both ratios must be usable numbers, or the frame's aspect would be
  // infinite, zero or NaN (e.g. 1e38 by 1e-38 overflows the ratio).
  if (!FinitePositive(stored.longSide) || !FinitePositive(stored.shortSide) ||
      !FinitePositive(stored.longSide / stored.shortSide) ||
      !FinitePositive(stored.shortSide / stored.longSide)) {
    return std::nullopt;
  }
  framing::SizePresetValue effective;
  effective.name = stored.Name();
  // The range test must guard the cast: the assertions above tie only 0 to 3 to units, so a stored
  // kind of 7 becomes Ratio.
  effective.unit = stored.kind >= kKindRatio && stored.kind <= kKindCentimetres
                       ? static_cast<framing::SizeUnit>(stored.kind)
                       : framing::SizeUnit::Ratio;
  effective.longSide = stored.longSide;
  effective.shortSide = stored.shortSide;
  return effective;
}

std::optional<framing::ResolutionPresetValue>
EffectiveResolutionPreset(const ResolutionPreset &stored) {
  // Only the lower end is checked; a stored value above the editor's 1200 is passed on.
  if (stored.dpi < 1) {
    return std::nullopt;
  }
  return framing::ResolutionPresetValue{stored.Name(), stored.dpi};
}

void PresetTables::LoadSizes(const std::optional<QByteArray> &block) {
  // Absent and empty differ: nullopt copies the defaults in, while a present block shorter than
  // one record leaves the table empty.
  sizes_ = block ? ReadSizeBlock(Bytes(*block)) : DefaultSizePresets();
}

void PresetTables::LoadResolutions(const std::optional<QByteArray> &block) {
  resolutions_ = block ? ReadResolutionBlock(Bytes(*block)) : DefaultResolutionPresets();
}

QByteArray PresetTables::SizeBlock() const {
  return WriteSizeBlock(sizes_);
}

QByteArray PresetTables::ResolutionBlock() const {
  return WriteResolutionBlock(resolutions_);
}

QStringList PresetTables::SizeNames() const {
  QStringList texts;
  for (const SizePreset &p : sizes_) {
    texts.append(p.Name());
  }
  return texts;
}

QStringList PresetTables::ResolutionNames() const {
  QStringList texts;
  for (const ResolutionPreset &p : resolutions_) {
    texts.append(p.Name());
  }
  return texts;
}

const SizePreset *PresetTables::SizeRecord(int entry) const {
  // With 23 records, entries 1 to 23 map to indices 0 to 22, and 0 or 24 gives nullptr. The
  // pointer leads into sizes_, so it must not be kept across LoadSizes, Replace or Release.
  if (entry < 1 || entry > static_cast<int>(sizes_.size())) {
    return nullptr;
  }
  return &sizes_[static_cast<std::size_t>(entry - 1)];
}

const ResolutionPreset *PresetTables::ResolutionRecord(int entry) const {
  if (entry < 1 || entry > static_cast<int>(resolutions_.size())) {
    return nullptr;
  }
  return &resolutions_[static_cast<std::size_t>(entry - 1)];
}

std::optional<framing::SizePresetValue> PresetTables::EffectiveSize(int entry) const {
  const SizePreset *record = SizeRecord(entry);
  return record ? EffectiveSizePreset(*record) : std::nullopt;
}

std::optional<framing::ResolutionPresetValue> PresetTables::EffectiveResolution(int entry) const {
  const ResolutionPreset *record = ResolutionRecord(entry);
  return record ? EffectiveResolutionPreset(*record) : std::nullopt;
}

void PresetTables::Replace(std::vector<SizePreset> sizes,
                           std::vector<ResolutionPreset> resolutions) {
  // Each name is copied anew into its field, so whatever followed a terminator in the
  // caller's records is not kept.
  for (SizePreset &p : sizes) {
    // Name() returns a separate string, which matters because SetName clears the field before
    // copying. A ten-unit name without a terminator loses its last unit here.
    p.SetName(p.Name());
  }
  for (ResolutionPreset &p : resolutions) {
    p.SetName(p.Name());
  }
  sizes_ = std::move(sizes);
  resolutions_ = std::move(resolutions);
}

void PresetTables::Release() {
  // From here on lookups find no record and both entry counts are 1, for entry 0 alone.
  sizes_ = {};
  resolutions_ = {};
}

} // namespace quorvix::settings
