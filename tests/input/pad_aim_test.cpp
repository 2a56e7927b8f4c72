// Where a stick or held direction keys send the hero, and what the action button acts on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input/PadAim.h"

using namespace input;

namespace {

// The tests expect the dead zone to be exclusive, so a raw value equal to kStickDeadZone still
// counts as resting. Past it, the result is normalised to length one rather than scaled by how far
// the stick is pushed.
TEST(PadAim, StickAndKeysGiveUnitDirectionsOutsideTheDeadZone) {
  EXPECT_FALSE(StickDirection(0, 0));
  EXPECT_FALSE(StickDirection(kStickDeadZone, 0));  // on the edge: still resting
  EXPECT_FALSE(StickDirection(-5000, 5000));
  const auto right = StickDirection(32767, 0);
  ASSERT_TRUE(right);
  EXPECT_FLOAT_EQ(right->x, 1.f);
  // Full deflection on both axes gives a unit diagonal: each component is -√0.5 ≈ -0.7071, not -1.
  const auto up_left = StickDirection(-32768, -32768);
  ASSERT_TRUE(up_left);
  EXPECT_NEAR(up_left->x, -std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(up_left->y, -std::sqrt(0.5f), 1e-5);

  EXPECT_FALSE(KeysDirection(false, false, false, false));
  EXPECT_FALSE(KeysDirection(true, false, true, false));  // opposite keys cancel
  // Two held keys at right angles give a diagonal of length one, √0.5 on each axis, so moving
  // diagonally is no faster than moving straight.
  const auto down_right = KeysDirection(false, false, true, true);
  ASSERT_TRUE(down_right);
  EXPECT_NEAR(down_right->x, std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(down_right->y, std::sqrt(0.5f), 1e-5);
}

// Directions 0, 2, 4 and 6 face down, right, up and left in screen coordinates, where y grows
// downward. The test expects direction 10 to face the same way as 2.
TEST(PadAim, FacingFollowsTheFiguresDirections) {
  struct Case {
    int dir;
    float x, y;
  } cases[] = {{0, 0, 1}, {2, 1, 0}, {4, 0, -1}, {6, -1, 0}, {10, 1, 0}};
  for (const Case& c : cases) {
    const Vec v = FacingVector(c.dir);
    EXPECT_NEAR(v.x, c.x, 1e-5) << c.dir;
    EXPECT_NEAR(v.y, c.y, 1e-5) << c.dir;
  }
  // The point ahead stays on the world part of the screen.
  const Vec at = PointAhead({400, 300}, {0, 1}, 400, {16, 16}, {784, 460});
  // The point 400 ahead of (400, 300) facing down would be at y 700. It is clamped to the bottom
  // bound 460, while x stays 400.
  EXPECT_FLOAT_EQ(at.x, 400);
  EXPECT_FLOAT_EQ(at.y, 460);
}

TEST(PadAim, TheNearestUsableTargetInFrontIsChosen) {
  const Vec hero{100, 100}, facing_right{1, 0};
  struct Case {
    const char* what;
    std::vector<Candidate> candidates;
    int chosen;
  } cases[] = {
      {"nothing", {}, -1},
      {"nearest of two in front", {{{250, 100}, true}, {{150, 110}, true}}, 1},
      {"behind is never in front", {{{40, 100}, true}}, -1},
      {"out of reach", {{{100 + kTargetReach + 1, 100}, true}}, -1},
      {"a dead or opened one is passed over", {{{130, 100}, false}, {{200, 100}, true}}, 1},
      {"outside the cone", {{{110, 200}, true}}, -1},
      {"right at the feet counts", {{{102, 101}, true}}, 0},
  };
  // The result is an index into the candidate list, or -1 when nothing qualifies. A candidate
  // marked false is skipped even when it is nearer.
  for (const Case& c : cases)
    EXPECT_EQ(NearestInFront(hero, facing_right, c.candidates), c.chosen) << c.what;
}

}  // namespace
