/*
 * Checks the window's size arithmetic with plain QRect and QSize values, so no window or
 * application object is created. The tables cover three stages: a rectangle being dragged, the
 * size stored and read back, and the ticks after which the layout follows. All of them rest on a
 * minimum of 720 x 600, and a stored width of zero carries the maximised state from SizeToStore to
 * PlacementFromStore.
 */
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
  // The edge opposite the dragged one must not move: from x 150 and width 670 the right edge is at
  // 820, so widening to 720 puts the left at 820 - 720 = 100. A corner applies this to both axes.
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
}

// The store may hold anything an edit from outside put there; the window never takes more
// than the screen offers, nor less than the minimum.
TEST(WindowSizing, PlacementFromTheStoreFitsTheScreen) {
  const QSize screen(1920, 1040), small(640, 480);
  // The largest 32-bit int; the smallest is written -kHuge - 1 below because negating it directly
  // would overflow.
  constexpr int kHuge = 2147483647;
  struct Case {
    const char *what;
    int width, height;
    QSize available;
    QSize size;
    bool maximized;
  };
  // Width and height are limited separately, and the minimum outranks the screen: 640 x 480 still
  // gives 720 x 600. Only a zero width maximises; a zero height is just raised to 600.
  const Case cases[] = {
      {"as stored", 1000, 700, screen, QSize(1000, 700), false},
      {"huge", kHuge, kHuge, screen, screen, false},
      {"huge width only", kHuge, 700, screen, QSize(1920, 700), false},
      {"most negative", -kHuge - 1, -kHuge - 1, screen, QSize(720, 600), false},
      {"negative height", 1000, -5, screen, QSize(1000, 600), false},
      {"zero width: maximised", 0, 700, screen, QSize(720, 600), true},
      {"zero width, huge height: maximised", 0, kHuge, screen, QSize(720, 600), true},
      {"zero height without maximise", 1000, 0, screen, QSize(1000, 600), false},
      {"below the minimum", 100, 100, screen, QSize(720, 600), false},
      {"a screen below the minimum", kHuge, kHuge, small, QSize(720, 600), false},
      {"no screen known", 1000, 700, QSize(), QSize(720, 600), false},
  };
  for (const Case &c : cases) {
    const Placement p = PlacementFromStore(c.width, c.height, c.available);
    EXPECT_EQ(p.size, c.size) << c.what;
    EXPECT_EQ(p.maximized, c.maximized) << c.what;
  }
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
  // One settler takes the whole sequence, since each answer depends on the ticks before it;
  // reordering rows changes what they expect.
  SizeSettler settler;
  int n = 0;
  for (const Tick &t : ticks)
    EXPECT_EQ(settler.Tick(t.client), t.settled) << "tick " << n++;
}

} // namespace
} // namespace quorvix::ui
