/*
 * Copies a preset's values beside its list position when an image is saved, and later looks for
 * that preset in lists that may have changed. Positions count from 1, and 0 passes through as 0.
 */
#include "workflow/journal/SavedPresets.h"

namespace quorvix::workflow {

namespace {

// Exact comparison of floats works because the journal's numbers read back to the same values.
bool Same(const settings::SizePreset &r, const SavedSizePreset &s) {
  return r.kind == s.kind && r.longSide == s.longSide && r.shortSide == s.shortSide;
}

bool Same(const settings::ResolutionPreset &r, const SavedResolutionPreset &s) {
  return r.dpi == s.dpi;
}

// If B was saved as entry 2 and the list is now A, X, B, entry 2 no longer matches and the search
// returns 3. Among equal records the first wins.
template <class Record, class Saved>
int FindEntry(const std::vector<Record> &records, const Saved &saved) {
  if (saved.entry == 0)
    return 0;
  if (saved.entry > 0 && saved.entry <= static_cast<int>(records.size()) &&
      Same(records[static_cast<std::size_t>(saved.entry - 1)], saved))
    return saved.entry;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (Same(records[i], saved))
      return static_cast<int>(i) + 1;
  return -1;
}

} // namespace

// An entry without a record gives the default choice, entry 0.
SavedSizePreset SaveSizeChoice(const settings::PresetTables &presets, int entry) {
  SavedSizePreset saved;
  if (const settings::SizePreset *r = presets.SizeRecord(entry))
    saved = {entry, r->kind, r->longSide, r->shortSide};
  return saved;
}

SavedResolutionPreset SaveResolutionChoice(const settings::PresetTables &presets, int entry) {
  SavedResolutionPreset saved;
  if (const settings::ResolutionPreset *r = presets.ResolutionRecord(entry))
    saved = {entry, r->dpi};
  return saved;
}

int FindSizeEntry(const settings::PresetTables &presets, const SavedSizePreset &saved) {
  return FindEntry(presets.Sizes(), saved);
}

int FindResolutionEntry(const settings::PresetTables &presets, const SavedResolutionPreset &saved) {
  return FindEntry(presets.Resolutions(), saved);
}

} // namespace quorvix::workflow
