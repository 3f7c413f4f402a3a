#include "ui/WindowSizing.h"

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

TEST(WindowSizing, DraggedSideMovesToKeepTheMinimum) {
  struct Case {
    const char *what;
    QRect proposed;
    int edges;
    QRect expected;
  };
  const Case cases[] = {
      {"left border inwards keeps the right edge", QRect(150, 0, 670, 650), kDragLeft,
       QRect(100, 0, 720, 650)},
      {"right border inwards keeps the left edge", QRect(100, 0, 600, 650), kDragRight,
       QRect(100, 0, 720, 650)},
      {"top border keeps the bottom", QRect(0, 100, 800, 500), kDragTop, QRect(0, 0, 800, 600)},
      {"bottom-right corner", QRect(10, 10, 700, 590), kDragRight | kDragBottom,
       QRect(10, 10, 720, 600)},
      {"top-left corner", QRect(30, 40, 700, 590), kDragLeft | kDragTop, QRect(10, 30, 720, 600)},
      {"large enough stays", QRect(5, 5, 900, 700), kDragLeft, QRect(5, 5, 900, 700)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ClampDraggedRect(c.proposed, c.edges), c.expected) << c.what;
}

TEST(WindowSizing, StoredSizeAndPlacementRules) {
  EXPECT_EQ(SizeToStore(true, false, QSize(1000, 800)), QSize(720, 600));
  EXPECT_EQ(SizeToStore(false, true, QSize(1920, 1080)), QSize(0, 0));
  EXPECT_EQ(SizeToStore(false, false, QSize(1000, 800)), QSize(1000, 800));

  const Placement maximised = PlacementFromStore(0, 0);
  EXPECT_TRUE(maximised.maximized);
  EXPECT_EQ(maximised.size, QSize(720, 600));
  const Placement normal = PlacementFromStore(1000, 700);
  EXPECT_FALSE(normal.maximized);
  EXPECT_EQ(normal.size, QSize(1000, 700));
}

TEST(WindowSizing, LayoutFollowsASizeThatStayedOneTick) {
  struct Tick {
    QRect client;
    bool settled;
  };
  const QRect a(0, 0, 700, 560), b(0, 0, 900, 700), low(0, 0, 700, 90);
  const Tick ticks[] = {
      {a, false},   // a new size is only noted
      {a, true},    // unchanged for one tick: followed
      {a, false},   // and only once
      {b, false},   // a drag: each step noted
      {a, false},   //
      {low, true},  // a size too low to note ends the drag: the layout follows
      {low, false}, //
      {b, false},   {b, true},
  };
  SizeSettler settler;
  int n = 0;
  for (const Tick &t : ticks)
    EXPECT_EQ(settler.Tick(t.client), t.settled) << "tick " << n++;
}

} // namespace
} // namespace quorvix::ui
