#pragma once
// The preset choices of a saved image as its journal keeps them, and found again in the
// preset lists as they are now: by the entry when it still holds the same record, otherwise
// by the first entry whose record has the same values. Any thread.

#include "settings/PresetTables.h"
#include "workflow/journal/Journal.h"

namespace quorvix::workflow {

SavedSizePreset SaveSizeChoice(const settings::PresetTables &presets, int entry);
SavedResolutionPreset SaveResolutionChoice(const settings::PresetTables &presets, int entry);

// The list entry for the saved choice; -1 when the lists no longer hold it.
int FindSizeEntry(const settings::PresetTables &presets, const SavedSizePreset &saved);
int FindResolutionEntry(const settings::PresetTables &presets, const SavedResolutionPreset &saved);

} // namespace quorvix::workflow
