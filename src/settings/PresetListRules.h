#pragma once
// The rules of the five buttons beside each preset list of the settings dialog (add, modify,
// delete, up, down) and where their changes land. Pure functions of the list's length, the
// selected row (-1: none) and what the fields allow; any thread.

#include <optional>

namespace quorvix::settings {

struct ListButtons {
  bool add = false;
  bool modify = false;
  bool remove = false;
  bool up = false;
  bool down = false;

  friend bool operator==(const ListButtons &, const ListButtons &) = default;
};

// `addable`: the fields make an entry the list may take; `replaceable`: that entry may stand
// in for the selected one. Modify needs a selection and a replaceable entry; delete a
// selection; up and down a neighbour on their side.
ListButtons PresetListButtons(int count, int selected, bool addable, bool replaceable);

// An added entry goes before the selected one, which stays selected one row further down, or
// at the end with nothing selected.
struct Insertion {
  int row;
  int selectAfter; // -1: none
  friend bool operator==(const Insertion &, const Insertion &) = default;
};
Insertion InsertionFor(int count, int selected);

// The row the selected entry moves to by `step` (-1 up, +1 down); none without a selection
// or at that end of the list.
std::optional<int> MoveTarget(int count, int selected, int step);

} // namespace quorvix::settings
