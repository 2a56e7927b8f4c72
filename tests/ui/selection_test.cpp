// The selection a pad moves over a panel's places: a move stays in its row or column while one
// goes on that way, and only then turns to the nearest place off to the side.
#include "ui/Selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ui::Nav;
using ui::Spot;

// Two rows of two cells, and a button to the right of the second row that is further than the
// first row's second cell: the shop's stock and its buy button in small.
const std::vector<Spot> kShop = {
    {0, 0, 10, 10},    // 0: first row, first cell
    {20, 0, 30, 10},   // 1: first row, second cell
    {0, 20, 10, 30},   // 2: second row, first cell
    {20, 20, 30, 30},  // 3: second row, second cell
    {80, 22, 90, 34},  // 4: the button, in the second row's line
};

TEST(Selection, MovesStayInLineBeforeTurningAside) {
  const struct {
    int from;
    Nav way;
    int to;  // -1: no move
  } cases[] = {
      {3, Nav::kRight, 4},  // along its row to the far button, not up to the nearer cell 1
      {1, Nav::kRight, 4},  // nothing in the first row's line: the nearest aside
      {0, Nav::kDown, 2},   {2, Nav::kUp, 0},
      {4, Nav::kLeft, 3},   {0, Nav::kLeft, -1},  // nothing that way: the focus stays
      {4, Nav::kRight, -1},
  };
  for (const auto& c : cases) {
    ui::Selection s;
    s.Offer(1, kShop, c.from);
    EXPECT_EQ(s.Move(c.way), c.to >= 0) << c.from;
    EXPECT_EQ(s.Index(), c.to >= 0 ? c.to : c.from) << c.from << " " << static_cast<int>(c.way);
  }
}

TEST(Selection, KeepsItsPlaceForTheSameOwnerAndHidesWhenTheMouseMoves) {
  ui::Selection s;
  s.Offer(1, kShop, 0);
  s.Move(Nav::kRight);
  s.Reveal(25, 5);
  s.Offer(1, kShop, 0);  // the same panel offered again: the focus stays on cell 1
  EXPECT_EQ(s.Index(), 1);
  EXPECT_TRUE(s.Shown());
  s.FollowMouse(25, 5);
  EXPECT_TRUE(s.Shown());
  s.FollowMouse(26, 5);
  EXPECT_FALSE(s.Shown());
  s.Offer(1, {kShop[0]}, 0);  // lost its places: clamped to the last one left
  EXPECT_EQ(s.Index(), 0);
  s.Offer(2, kShop, 3);  // another panel starts where it asks
  EXPECT_EQ(s.Index(), 3);
}

TEST(Selection, SpotsComeFromAHitTestInTheOrderOfItsValues) {
  // Two boxes, the second given the lower value: it comes first.
  const std::function<int(int, int)> hit = [](int x, int y) {
    if (y >= 10 && y <= 19 && x >= 0 && x <= 19) return 7;
    if (y >= 40 && y <= 49 && x >= 20 && x <= 39) return 3;
    return 0;
  };
  const std::vector<Spot> spots = ui::SpotsFromHits(hit, {0, 0, 60, 60}, 1);
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0], (Spot{20, 40, 39, 49}));
  EXPECT_EQ(spots[1], (Spot{0, 10, 19, 19}));
}

}  // namespace
