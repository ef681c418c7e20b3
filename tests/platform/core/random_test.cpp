/*
 * Checks that a seed fixes the sequence and that 10000 draws stay within their bounds while
 * reaching both ends of an integer range.
 */
#include <gtest/gtest.h>

#include "platform/core/random.h"

namespace sm {
namespace {

TEST(Random, SeededSequencesRepeatAndRangesHoldTheirBounds) {
  Random::Seed(42);
  std::vector<uint32_t> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::Next());
  Random::Seed(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Next(), a[size_t(i)]);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 10000; ++i) {
    int v = Random::Range(1, 3);  // max exclusive
    ASSERT_TRUE(v == 1 || v == 2);
    sawLow |= v == 1;
    sawHigh |= v == 2;
    float f = Random::Value();
    ASSERT_TRUE(f >= 0 && f < 1);
    // Reversed float bounds are accepted and give values from 2 to 5.
    float r = Random::Range(5.0f, 2.0f);
    ASSERT_TRUE(r >= 2 && r <= 5);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(Random::Range(4, 4), 4);
}

}  // namespace
}  // namespace sm
