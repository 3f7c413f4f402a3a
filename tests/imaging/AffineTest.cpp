/*
 * Fixes the conventions of the affine matrix that drawing relies on: the order in which combined
 * operations apply, the sense of rotation, inversion, rounding, and building a matrix from three
 * corners. Points with known images are mapped and compared, within a small tolerance where
 * rounding may creep in.
 */
#include "imaging/Affine.h"

#include <gtest/gtest.h>

#include <random>

namespace quorvix::imaging {
namespace {

void ExpectNear(QPointF a, QPointF b, double eps = 1e-9) {
  EXPECT_NEAR(a.x(), b.x(), eps);
  EXPECT_NEAR(a.y(), b.y(), eps);
}

TEST(AffineTest, PrependedOperationsApplyFirst) {
  // Translate then rotate prepended onto a scale: p -> scale(rotate(translate(p))).
  Affine m = Affine::Scaling(2, 3);
  m.Rotate(90);
  m.Translate(10, 0);
  // (1, 0) -> (11, 0) -> turned clockwise with y down: (0, 11) -> (0, 33).
  ExpectNear(m.Map({1, 0}), {0, 33});
  EXPECT_EQ(m.ToQTransform().map(QPointF(1, 0)), QPointF(0, 33));

  Affine a = Affine::Translation(5, 7);
  // Append applies last: (1, 1) moves to (6, 8), then turns to (-6, -8). Prepending the turn would
  // give (4, 6) instead.
  a.Multiply(Affine::Rotation(180), Affine::Order::Append);
  ExpectNear(a.Map({1, 1}), {-6, -8});

  // Clockwise on screen: the x axis turns towards +y.
  const Affine r = Affine::Rotation(30);
  EXPECT_GT(r.Map({1, 0}).y(), 0);
  EXPECT_EQ(Affine::Rotation(-90).Map({1, 0}), QPointF(0, -1)); // exact quarter turns
}

TEST(AffineTest, InvertRoundTripsAndRefusesSingular) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> d(-100, 100), ang(-180, 180);
  for (int i = 0; i < 50; ++i) {
    // Both factors stay at 0.1 or more, so no random matrix comes near singular.
    Affine m = Affine::Scaling(0.1 + std::abs(d(rng)) / 10, 0.1 + std::abs(d(rng)) / 10);
    m.Rotate(ang(rng));
    m.Translate(d(rng), d(rng));
    Affine inv = m;
    ASSERT_TRUE(inv.Invert());
    const QPointF p(d(rng), d(rng));
    ExpectNear(inv.Map(m.Map(p)), p, 1e-7);
    ExpectNear(m.Map(inv.Map(p)), p, 1e-7);
    ExpectNear((m * inv).Map(p), p, 1e-7);
  }
  // The determinant is 1 * 4 - 2 * 2 = 0. A refused inversion must leave the matrix as it was.
  Affine singular{1, 2, 2, 4, 3, 3};
  EXPECT_FALSE(singular.Invert());
  EXPECT_EQ(singular, (Affine{1, 2, 2, 4, 3, 3}));
}

TEST(AffineTest, MapRoundedAndParallelogram) {
  const Affine t = Affine::Translation(0.5, -0.5);
  EXPECT_EQ(t.MapRounded({1, 1}), QPoint(2, 1)); // halves go up
  // (-1.5, -2.5) becomes (-1, -2): halves go towards plus infinity, not away from zero.
  EXPECT_EQ(t.MapRounded({-2, -2}), QPoint(-1, -2));
  const Affine p = Affine::FromParallelogram(10, 5, {3, 4}, {3, 14}, {-2, 4});
  ExpectNear(p.Map({0, 0}), {3, 4});
  ExpectNear(p.Map({10, 0}), {3, 14});
  ExpectNear(p.Map({0, 5}), {-2, 4});
  // The fourth corner is never passed in; it follows as (3, 14) + (-2, 4) - (3, 4) = (-2, 14).
  ExpectNear(p.Map({10, 5}), {-2, 14});
}

} // namespace
} // namespace quorvix::imaging
