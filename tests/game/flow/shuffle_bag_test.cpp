/*
 * Pins down the shuffle bag: draw order, cursor position, list edits and index errors. The bag
 * keeps all its items in one list and draws by swapping a random item from the part up to the
 * cursor into the cursor's slot, then lowering the cursor. When a cycle ends the cursor returns to
 * the last index and every item is eligible again. Draws use the shared random sequence, so tests
 * that depend on it seed it first.
 */
#include "game/flow/shuffle_bag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/random.h"

namespace sm {
namespace {

// Copies the list in storage order, drawn items included.
std::vector<int> Items(const ShuffleBag<int>& bag) { return {bag.begin(), bag.end()}; }

std::vector<int> Draw(ShuffleBag<int>& bag, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(bag.Next());
  return out;
}

// Takes its argument by value, so the caller's draw order is kept.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(ShuffleBag, EmptyAndSingleBagsNeverDraw) {
  Random::Seed(7);
  ShuffleBag<int> empty;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(empty.Next(), 0);
  EXPECT_EQ(empty.Cursor(), -1);

  ShuffleBag<int> one{42};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(one.Next(), 42);
  // Neither bag consumed a random number: the shared sequence is where a fresh seed puts it.
  uint32_t after = Random::Next();
  Random::Seed(7);
  EXPECT_EQ(after, Random::Next());
}

TEST(ShuffleBag, EachCycleIsAPermutationAndEveryItemLeadsEquallyOften) {
  Random::Seed(11);
  ShuffleBag<int> bag{1, 2, 3};
  EXPECT_EQ(bag.Cursor(), 2);
  // Four slots let items 1 to 3 index directly, with slot 0 unused. The initial previousLast of 0
  // matches no item, so the first cycle cannot count as a repeat.
  std::array<int, 4> firstCount{};
  int repeatsAcrossBoundary = 0;
  int previousLast = 0;
  const int cycles = 3000;
  for (int c = 0; c < cycles; ++c) {
    std::vector<int> cycle = Draw(bag, 3);
    ASSERT_EQ(Sorted(cycle), (std::vector<int>{1, 2, 3})) << "cycle " << c;
    EXPECT_EQ(bag.Cursor(), 2) << "the third call starts the next cycle";
    ++firstCount[size_t(cycle[0])];
    if (cycle[0] == previousLast) ++repeatsAcrossBoundary;
    previousLast = cycle[2];
  }
  // About 1000 of 3000 cycles should open with each item, and the tolerance allows 120 either way.
  for (int item = 1; item <= 3; ++item) EXPECT_NEAR(firstCount[size_t(item)] / double(cycles), 1.0 / 3, 0.04);
  EXPECT_GT(repeatsAcrossBoundary, 0) << "the last item of a cycle may open the next one";
}

TEST(ShuffleBag, DrawnItemsSitAboveTheCursorInDrawOrder) {
  Random::Seed(3);
  ShuffleBag<int> bag{10, 20, 30, 40, 50};
  std::vector<int> drawn = Draw(bag, 3);
  // The cursor starts at 4 and three draws fill slots 4, 3 and 2, leaving it at 1.
  EXPECT_EQ(bag.Cursor(), 1);
  std::vector<int> stored = Items(bag);
  EXPECT_EQ(stored[4], drawn[0]);
  EXPECT_EQ(stored[3], drawn[1]);
  EXPECT_EQ(stored[2], drawn[2]);
  EXPECT_EQ(Sorted(stored), (std::vector<int>{10, 20, 30, 40, 50}));

  std::array<int, 7> copy{};
  // Five items from offset 1 fill slots 1 to 5, so both end slots must stay 0. From offset 3 they
  // would need eight slots, and the array has seven.
  bag.CopyTo(copy, 1);
  EXPECT_EQ(copy[0], 0);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), copy.begin() + 1));
  EXPECT_EQ(copy[6], 0);
  EXPECT_THROW(bag.CopyTo(copy, 3), std::out_of_range);
}

TEST(ShuffleBag, ReshuffleAndAddMakeEveryItemEligibleAgain) {
  Random::Seed(5);
  // After one draw, reShuffle lets that same item come out again at once (seen over many trials).
  int sameAgain = 0;
  for (int t = 0; t < 300; ++t) {
    ShuffleBag<int> bag{1, 2, 3, 4};
    int first = bag.Next();
    bag.reShuffle();
    EXPECT_EQ(bag.Cursor(), 3);
    if (bag.Next() == first) ++sameAgain;
  }
  // Without the reshuffle the count would be 0, since a cycle never repeats an item. With it, one
  // in four matches, about 75 of 300, so 30 leaves a wide margin.
  EXPECT_GT(sameAgain, 30);

  ShuffleBag<int> bag{1, 2, 3};
  (void)bag.Next();
  (void)bag.Next();
  // Two draws had lowered the cursor to 0. Adding moves it to the new last index, so the next four
  // draws return all four items.
  bag.Add(4);
  EXPECT_EQ(bag.Cursor(), 3);
  EXPECT_EQ(Sorted(Draw(bag, 4)), (std::vector<int>{1, 2, 3, 4}));

  bag.Clear();
  EXPECT_EQ(bag.Count(), 0);
  EXPECT_EQ(bag.Next(), 0);
  bag.Add(9);
  EXPECT_EQ(bag.Next(), 9);
}

TEST(ShuffleBag, ListEditsMoveTheCursorAsDocumented) {
  Random::Seed(9);
  ShuffleBag<int> bag{1, 2, 3, 4};
  (void)bag.Next();
  // The draw left the cursor at 2. Inserting puts it on the last of five items, so the drawn item
  // is eligible again.
  bag.Insert(0, 7);
  EXPECT_EQ(bag.Cursor(), 4);
  EXPECT_EQ(bag[0], 7);
  bag.RemoveAt(0);
  EXPECT_EQ(bag.Cursor(), 3);
  EXPECT_EQ(bag.Count(), 4);
  EXPECT_TRUE(bag.Remove(3));
  EXPECT_EQ(bag.Cursor(), 2);
  EXPECT_FALSE(bag.Contains(3));
  EXPECT_EQ(bag.IndexOf(3), -1);
  EXPECT_FALSE(bag.IsReadOnly());

  // Writing through the indexer replaces in place and keeps the cycle where it is.
  (void)bag.Next();
  int cursor = bag.Cursor();
  bag[0] = 100;
  EXPECT_EQ(bag.Cursor(), cursor);
  EXPECT_TRUE(bag.Contains(100));
}

TEST(ShuffleBag, RemovingAMissingItemHoldsBackTheLastStoredItemForOneCycle) {
  Random::Seed(13);
  for (int t = 0; t < 50; ++t) {
    ShuffleBag<int> bag{1, 2, 3, 4};
    EXPECT_FALSE(bag.Remove(99));
    EXPECT_EQ(bag.Count(), 4);
    // Nothing has been drawn yet, so the items are still in insertion order and 4 sits at index 3.
    // With the cursor at 2, the next three draws pick among indices 0 to 2.
    EXPECT_EQ(bag.Cursor(), 2);
    std::vector<int> rest = Draw(bag, 3);
    EXPECT_EQ(Sorted(rest), (std::vector<int>{1, 2, 3})) << "4 sits above the cursor until the cycle ends";
    EXPECT_EQ(bag.Cursor(), 3);
    EXPECT_EQ(Sorted(Draw(bag, 4)), (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST(ShuffleBag, IndexErrorsAreRejectedWithoutSideEffects) {
  ShuffleBag<int> bag{1, 2};
  (void)bag.Next();
  const int cursor = bag.Cursor();
  const std::vector<int> before = Items(bag);
  // Insert accepts 0 up to and including Count, so with two items 3 throws and 2 appends. RemoveAt
  // and the indexer stop at Count - 1.
  EXPECT_THROW(bag.Insert(3, 5), std::out_of_range);
  EXPECT_THROW(bag.Insert(-1, 5), std::out_of_range);
  EXPECT_THROW(bag.RemoveAt(2), std::out_of_range);
  EXPECT_THROW((void)bag[2], std::out_of_range);
  EXPECT_THROW((void)bag[-1], std::out_of_range);
  EXPECT_EQ(bag.Cursor(), cursor);
  EXPECT_EQ(Items(bag), before);
  bag.Insert(2, 5);  // at the end is fine
  EXPECT_EQ(Items(bag).back(), 5);

  ShuffleBag<int> empty;
  EXPECT_THROW(empty.RemoveAt(0), std::out_of_range);
  EXPECT_FALSE(empty.Remove(1));
  EXPECT_EQ(empty.Next(), 0);
  // On an empty bag a failed Remove and a draw both leave the cursor at -1.
  EXPECT_EQ(empty.Cursor(), -1);
}

}  // namespace
}  // namespace sm
