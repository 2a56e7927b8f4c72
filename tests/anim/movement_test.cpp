// Figures against figures: a step that does not take a figure away from one within reach is
// taken back, whatever way it went.
#include <gtest/gtest.h>

#include "anim/Movement.h"
#include "platform/Clock.h"

using namespace platform;

namespace {

TEST(Approaching, OnlyAStepThatGainsDistanceGoesOn) {
  ManualClock clock(1000);
  SetClock(&clock);
  struct Case {
    const char* what;
    int prev_x, prev_y, x, y;
    bool blocked;
  } cases[] = {
      {"came closer", 170, 100, 130, 100, true},
      {"kept its distance, sideways round b", 130, 100, 100, 130, true},
      {"stood still within reach", 130, 100, 130, 100, true},
      {"moved away", 120, 100, 130, 100, false},
      {"out of reach", 100, 100, 160, 100, false},
  };
  for (const auto& c : cases) {
    HumanAnm a("none"), b("none");
    a.DataPtr->R2 = b.DataPtr->R2 = 900;  // reach: squared distance under 1800
    b.PosX = b.PosY = 100;
    a.PrevX = c.prev_x;
    a.PrevY = c.prev_y;
    a.PosX = static_cast<float>(c.x);
    a.PosY = static_cast<float>(c.y);
    EXPECT_EQ(Approaching(a, b), c.blocked) << c.what;
    EXPECT_EQ(a.PosX, c.blocked ? c.prev_x : c.x) << c.what;
    EXPECT_EQ(a.PosY, c.blocked ? c.prev_y : c.y) << c.what;
  }
  SetClock(nullptr);
}

}  // namespace
