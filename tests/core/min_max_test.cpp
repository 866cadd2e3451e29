/*
 * Draws 500 seeded values from an int range and a float range to pin which ends random draws
 * include, then checks containment and clamping.
 */
#include <gtest/gtest.h>

#include "core/helpers/min_max.h"

TEST(MinMax, IntExcludesItsUpperEndFloatIncludesIt) {
  engine::Random::Seed(3);
  MinMaxInt i(1, 3);
  MinMaxFloat f(1, 3);
  bool sawTwo = false;
  for (int n = 0; n < 500; ++n) {
    int v = i.Random();
    ASSERT_TRUE(v == 1 || v == 2);
    sawTwo |= v == 2;
    float x = f.Random();
    ASSERT_GE(x, 1.0f);
    ASSERT_LE(x, 3.0f);
  }
  EXPECT_TRUE(sawTwo);
  // An upper end that is left out would leave nothing to draw from 4 to 4, so equal ends must give
  // that value.
  EXPECT_EQ(MinMaxInt(4, 4).Random(), 4);
  EXPECT_TRUE(i.ContainsInclusive(3));
  EXPECT_FALSE(i.ContainsExclusive(3));
  EXPECT_TRUE(i.ContainsExclusive(2));
  EXPECT_EQ(i.ClampInside(9), 3);
  EXPECT_FLOAT_EQ(f.ClampInside(-2), 1);
}
