/*
 * Checks the rules of a preset list with plain numbers, without a dialog. One rule decides from
 * the count, the selection and two flags which of five buttons are enabled; the others say where
 * an added entry lands and whether a move has a target. A selection of -1 means none.
 */
#include "settings/PresetListRules.h"

#include <gtest/gtest.h>

namespace quorvix::settings {
namespace {

TEST(PresetListRules, ButtonsFollowTheSelectionAndTheFields) {
  struct Case {
    const char *what;
    int count, selected;
    bool addable, replaceable;
    ListButtons expected; // add, modify, remove, up, down
  };
  // Add looks at addable alone, remove needs a valid selection, and modify needs that and
  // replaceable. With 3 entries, index 0 allows only down and index 2 only up.
  const Case cases[] = {
      {"empty list, nothing typed", 0, -1, false, false, {}},
      {"empty list, a new entry", 0, -1, true, true, {true, false, false, false, false}},
      {"one entry selected", 1, 0, false, false, {false, false, true, false, false}},
      {"first of three", 3, 0, true, true, {true, true, true, false, true}},
      {"middle of three", 3, 1, false, true, {false, true, true, true, true}},
      {"last of three", 3, 2, true, false, {true, false, true, true, false}},
      {"nothing selected of three", 3, -1, true, true, {true, false, false, false, false}},
      {"a stale selection counts as none", 2, 5, false, true, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PresetListButtons(c.count, c.selected, c.addable, c.replaceable), c.expected)
        << c.what;
}

TEST(PresetListRules, WhereAddsAndMovesLand) {
  EXPECT_EQ(InsertionFor(4, 2), (Insertion{2, 3})); // before the selection, which moves down
  EXPECT_EQ(InsertionFor(4, 0), (Insertion{0, 1}));
  EXPECT_EQ(InsertionFor(4, -1), (Insertion{4, -1})); // at the end, nothing selected
  EXPECT_EQ(InsertionFor(0, -1), (Insertion{0, -1}));
  struct Move {
    int count, selected, step;
    std::optional<int> target;
  };
  // The target is selected + step if that stays within 0 to count - 1. With nothing selected, -1 +
  // 1 gives 0, a real index, so the missing selection needs its own test.
  const Move moves[] = {{3, 1, -1, 0},
                        {3, 1, +1, 2},
                        {3, 0, -1, std::nullopt},
                        {3, 2, +1, std::nullopt},
                        {3, -1, +1, std::nullopt},
                        {1, 0, +1, std::nullopt}};
  for (const Move &m : moves)
    EXPECT_EQ(MoveTarget(m.count, m.selected, m.step), m.target)
        << m.count << " " << m.selected << " " << m.step;
}

} // namespace
} // namespace quorvix::settings
