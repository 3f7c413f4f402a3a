#pragma once
// The two preset tables, the records behind the size and resolution lists. Entry 0 of each
// list is "自动" and has no record; entry n >= 1 is record n - 1. Part of the remembered
// Settings, and owned with them for the run; user-interface thread only.
//
// Records are kept as stored, byte for byte, so writing them back changes nothing. Records the
// program never writes itself (only an edit of the store from outside makes them) are
// interpreted in one place, EffectiveSizePreset / EffectiveResolutionPreset:
//   - a size record whose sides are not both finite and positive, or whose side ratio is not
//     finite and positive in single precision, frames and exports like "自动";
//   - a size kind outside 0...3 counts as 0 (ratio);
//   - a resolution below 1 dpi counts as "自动".
// Names are read only within their fields; a name without a terminator ends at its field's end.

#include "framing/PresetValues.h"
#include "settings/PresetRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvix::settings {

// The record as its consumers (crop frame, export) use it, as a value; none: behave like
// "自动".
std::optional<framing::SizePresetValue> EffectiveSizePreset(const SizePreset &stored);
std::optional<framing::ResolutionPresetValue>
EffectiveResolutionPreset(const ResolutionPreset &stored);

class PresetTables {
public:
  // Both tables empty until loaded.
  PresetTables() = default;

  // From the result of reading the stored table blocks: a missing block installs the default
  // table; a present block is used as it is (whole records only, possibly none).
  void LoadSizes(const std::optional<QByteArray> &block);
  void LoadResolutions(const std::optional<QByteArray> &block);

  // The blocks to store: every record, back to back.
  QByteArray SizeBlock() const;
  QByteArray ResolutionBlock() const;

  const std::vector<SizePreset> &Sizes() const { return sizes_; }
  const std::vector<ResolutionPreset> &Resolutions() const { return resolutions_; }

  // Number of list entries, "自动" included.
  int SizeEntryCount() const { return static_cast<int>(sizes_.size()) + 1; }
  int ResolutionEntryCount() const { return static_cast<int>(resolutions_.size()) + 1; }

  // Each record's name, in list order (entry n shows name n - 1).
  QStringList SizeNames() const;
  QStringList ResolutionNames() const;

  // The record behind a list entry as stored; nullptr for entry 0 and entries outside the list.
  const SizePreset *SizeRecord(int entry) const;
  const ResolutionPreset *ResolutionRecord(int entry) const;

  // The record behind a list entry as the frame and the export use it; none means "自动"
  // (entry 0, an entry outside the list, or a record read as "自动", see above).
  std::optional<framing::SizePresetValue> EffectiveSize(int entry) const;
  std::optional<framing::ResolutionPresetValue> EffectiveResolution(int entry) const;

  // Replaces both tables (the settings dialog's OK). Names are copied into their fields with
  // their terminators: at most 9 units for a size, 4 for a resolution. The caller rebuilds
  // both lists from the entry texts and selects entry 0 in both.
  void Replace(std::vector<SizePreset> sizes, std::vector<ResolutionPreset> resolutions);

  // Empties both tables (at exit, once they are written).
  void Release();

private:
  std::vector<SizePreset> sizes_;
  std::vector<ResolutionPreset> resolutions_;
};

} // namespace quorvix::settings
