// The path search and the movement rules: small grids that show each rule, and many random
// grids on which the fast search must give the reference search's path, cell for cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anim/AStar.h"
#include "anim/Movement.h"
#include "path/AStarReference.h"
#include "platform/Clock.h"

using namespace platform;

namespace {

// A grid from rows of text: '#' blocked.
struct Grid {
  int w = 0, h = 0;
  std::vector<uint32_t> cells;
  explicit Grid(const std::vector<std::string>& rows)
      : w(static_cast<int>(rows[0].size())), h(static_cast<int>(rows.size())) {
    for (const auto& r : rows)
      for (char c : r) cells.push_back(c == '#' ? 1u : 0u);
  }
};

using Cells = std::vector<std::pair<int32_t, int32_t>>;

TEST(AStar, StraightCorridorAndDiagonalGap) {
  AStar finder;
  Grid g({"########", "########", "#......#", "########"});
  finder.Setup(g.cells.data(), g.w, g.h);
  // The map searches backwards: from the target's cell to the figure's own.
  ASSERT_TRUE(finder.Search(5, 2, 2, 2));
  EXPECT_EQ(finder.Chain(), (Cells{{2, 2}, {3, 2}, {4, 2}, {5, 2}}));

  // Diagonal steps may pass between two blocked cells.
  Grid gap({".#", "#."});
  finder.Setup(gap.cells.data(), 2, 2);
  ASSERT_TRUE(finder.Search(0, 0, 1, 1));
  EXPECT_EQ(finder.Chain(), (Cells{{1, 1}, {0, 0}}));

  // Walled in: no way, found without exploring the grid; opening the wall (and saying so)
  // makes the way.
  Grid walled({"......", "...###", "...#.#", "...###"});
  finder.Setup(walled.cells.data(), walled.w, walled.h);
  EXPECT_FALSE(finder.Search(0, 0, 4, 2));
  EXPECT_EQ(finder.NodeCount(), 0u);
  walled.cells[2 * 6 + 3] = 0;
  finder.GridChanged();
  ASSERT_TRUE(finder.Search(0, 0, 4, 2));
  EXPECT_EQ(finder.Chain().size(), 5u);
  // A blocked start next to the goal, and a goal opened only for one search, as the hero's
  // own cell is.
  walled.cells[2 * 6 + 3] = 1;
  finder.GridChanged();
  EXPECT_TRUE(finder.Search(3, 2, 4, 2));
  walled.cells[1 * 6 + 4] = 0;  // not told: the regions still close the goal's room
  EXPECT_TRUE(finder.Search(4, 0, 4, 1));
  walled.cells[1 * 6 + 4] = 1;
  EXPECT_FALSE(finder.Search(0, 0, 9, 9));  // outside the grid
  finder.Setup(nullptr, 0, 0);
}

TEST(AStar, MatchesTheReferenceOnRandomGrids) {
  AStar finder;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  int found = 0;
  for (int round = 0; round < 4000; ++round) {
    const int w = 1 + static_cast<int>(next() % 40), h = 1 + static_cast<int>(next() % 40);
    const uint32_t density = next() % 60;  // percent of blocked cells
    std::vector<uint32_t> cells(static_cast<size_t>(w) * h);
    for (auto& c : cells) c = next() % 100 < density ? 1u : 0u;
    // Corridor-like grids too: whole rows with one gap.
    if (round % 7 == 0)
      for (int y = 1; y < h; y += 2) {
        const int gap = static_cast<int>(next() % static_cast<uint32_t>(w));
        for (int x = 0; x < w; ++x) cells[static_cast<size_t>(y) * w + x] = x == gap ? 0u : 1u;
      }
    const int sx = static_cast<int>(next() % static_cast<uint32_t>(w)),
              sy = static_cast<int>(next() % static_cast<uint32_t>(h));
    const int gx = static_cast<int>(next() % static_cast<uint32_t>(w)),
              gy = static_cast<int>(next() % static_cast<uint32_t>(h));
    ReferenceAStar ref(cells.data(), w, h);
    finder.Setup(cells.data(), w, h);
    const bool a = finder.Search(sx, sy, gx, gy), b = ref.Search(sx, sy, gx, gy);
    ASSERT_EQ(a, b) << "round " << round;
    if (!a) continue;
    ++found;
    const auto fast = finder.Chain();
    const auto slow = ref.Chain();
    ASSERT_EQ(fast.size(), slow.size()) << "round " << round;
    for (size_t i = 0; i < fast.size(); ++i)
      ASSERT_EQ(fast[i], (std::pair<int32_t, int32_t>(slow[i].first, slow[i].second)))
          << "round " << round << " step " << i;
  }
  EXPECT_GT(found, 1000);
  finder.Setup(nullptr, 0, 0);
}

class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock_); }
  void TearDown() override { SetClock(nullptr); }
  ManualClock clock_{1000};
};

TEST_F(MovementTest, AFigureWalksItsPathFromItsOwnCellCentre) {
  AStar finder;
  Grid g({"########", "#......#", "#.####.#", "#......#"});
  finder.Setup(g.cells.data(), g.w, g.h);
  HumanAnm a("none");
  a.PosX = 2 * 32 + 5;
  a.PosY = 1 * 32 + 20;
  a.SetTargetPoint(5 * 32 + 8, 3 * 32 + 8);
  ASSERT_TRUE(SetAStar(finder, a));
  EXPECT_EQ(a.FreeType, 131);
  ASSERT_FALSE(a.Path.empty());
  EXPECT_EQ(a.Path.front(), (std::pair<int32_t, int32_t>(2, 1)));
  EXPECT_EQ(a.Path.back(), (std::pair<int32_t, int32_t>(5, 3)));
  // The first aim is the centre of its own cell.
  EXPECT_EQ(a.TargetX, 2 * 32 + 16);
  EXPECT_EQ(a.TargetY, 1 * 32 + 16);
}

TEST_F(MovementTest, CollisionRules) {
  HumanAnm a("none"), b("none");
  a.DataPtr->R2 = b.DataPtr->R2 = 900;  // reach: squared distance under 1800
  b.PosX = 100;
  b.PosY = 100;
  // a came closer: put back where it was.
  a.PrevX = 170;
  a.PrevY = 100;
  a.PosX = 130;
  a.PosY = 100;
  EXPECT_TRUE(Approaching(a, b));
  EXPECT_EQ(a.PosX, 170);
  // a moved away while overlapping: it may go on.
  a.PrevX = 120;
  a.PosX = 130;
  EXPECT_FALSE(Approaching(a, b));
  EXPECT_EQ(a.PosX, 130);
  EXPECT_TRUE(Overlapping(a, b));
  EXPECT_TRUE(Touching(a, b, 0));
  // A figure in the air is never touched; differences are truncated before squaring.
  b.PosZ = -20;
  EXPECT_FALSE(Touching(a, b, 0));
  b.PosZ = 0;
  a.PosX = 100 + 42.9f;  // 42² = 1764 < 1800
  EXPECT_TRUE(Overlapping(a, b));
  a.PosX = 143;  // 43² = 1849
  EXPECT_FALSE(Overlapping(a, b));
  a.PrevX = 120;
  EXPECT_TRUE(PushBack(a, b, 100));
  EXPECT_EQ(a.PosX, 120);
}

}  // namespace
