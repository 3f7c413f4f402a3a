/*
 * Derives button states and target rows from the list's length and selection alone, treating a
 * selected row outside the list as no selection.
 */
#include "settings/PresetListRules.h"

namespace quorvix::settings {

ListButtons PresetListButtons(int count, int selected, bool addable, bool replaceable) {
  const bool chosen = selected >= 0 && selected < count;
  ListButtons b;
  b.add = addable;
  b.modify = chosen && replaceable;
  b.remove = chosen;
  b.up = chosen && count >= 2 && selected > 0;
  b.down = chosen && count >= 2 && selected < count - 1;
  return b;
}

// With 5 entries and row 2 selected, the new entry takes row 2 and the selection follows its entry
// to row 3.
Insertion InsertionFor(int count, int selected) {
  if (selected >= 0 && selected < count)
    return {selected, selected + 1};
  return {count, -1};
}

// From row 4 of 5, a step of +1 gives 5, outside the list, so there is no target.
std::optional<int> MoveTarget(int count, int selected, int step) {
  const int target = selected + step;
  if (selected < 0 || selected >= count || target < 0 || target >= count)
    return std::nullopt;
  return target;
}

} // namespace quorvix::settings
