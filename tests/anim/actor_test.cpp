// The actor and the effect animation: directions, turning, frame modes, decoding only on
// screen, the death fade and the jump curve.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "anim/AnmFile.h"
#include "anim/EffectAnm.h"
#include "anim/HumanAnm.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "support/TempGameRoot.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

TEST(TakeFaceTo, EightDirections) {
  struct Case {
    int x2, y2, dir;
  } cases[] = {{100, 100, 0}, {100, 200, 0}, {200, 100, 2}, {100, 0, 4}, {0, 100, 6},
               {200, 200, 1}, {200, 0, 3},   {0, 0, 5},     {0, 200, 7}, {110, 300, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(TakeFaceTo(100, 100, c.x2, c.y2), c.dir) << c.x2 << "," << c.y2;
}

AnmImage Frame(int tag) {
  AnmImage img;
  img.OffsetX = 390;
  img.OffsetY = 320;
  img.Width = 8;
  img.Height = 8;
  img.Argb.assign(64, 0xFF000000u | static_cast<uint32_t>(tag));
  return img;
}

AnmAction Action(int code, const char* name, int dirs, int frames) {
  AnmAction a;
  a.Code = code;
  a.Name = name;
  for (int d = 0; d < dirs; ++d) {
    std::vector<AnmImage> list;
    for (int f = 0; f < frames; ++f) list.push_back(Frame(d * 100 + f));
    a.Dirs.push_back(list);
  }
  return a;
}

class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnmFileSpec desc;
    desc.BodyWidth = desc.BodyHeight = desc.ShadowWidth = desc.ShadowHeight = 8;
    desc.Actions = {Action(3, "BSTAND", 8, 4), Action(1, "BWALK", 8, 6), Action(19, "BTURN", 1, 16),
                    Action(22, "JUMP", 8, 5), Action(501, "HIT001", 1, 5)};
    desc.Actions[0].Shadows.push_back({Frame(1), Frame(2), Frame(3), Frame(4)});
    ASSERT_TRUE(root_.Write("Data/Anm/Fig.Anm", *BuildAnm(desc, nullptr)));
    SetClock(&clock_);
  }
  void TearDown() override {
    SetClock(nullptr);
    ClearAnmCache();
  }
  // Advances the clock and updates the actor, on screen.
  void Tick(HumanAnm& a, uint32_t ms) {
    clock_.Advance(ms);
    a.Update(a.PosX - 400, a.PosY - 300);
  }
  test_support::TempGameRoot root_{"actor"};
  ManualClock clock_{10000};
};

TEST_F(ActorTest, TurningForwardsAndBackwards) {
  struct Case {
    int to;
    std::vector<uint32_t> frames;
  } cases[] = {
      // Reaching the target frame (8, or 10) hands over to standing in the new direction.
      {4, {0, 1, 2, 3, 4, 5, 6, 7}},
      {5, {0, 15, 14, 13, 12, 11}},
  };
  for (const auto& c : cases) {
    HumanAnm a("Fig");
    a.Stand(1, 0);
    a.TempDir = c.to;
    a.TurnTo(1);
    std::vector<uint32_t> seen = {a.CurFrame};
    for (int i = 0; i < 40 && a.AnmMode != 0; ++i) {
      Tick(a, 20);
      if (a.ActionCode == 19) seen.push_back(a.CurFrame);
    }
    EXPECT_EQ(seen, c.frames) << "to " << c.to;
    EXPECT_EQ(a.ActionCode, 3);
    EXPECT_EQ(a.Dir, c.to);
    EXPECT_EQ(a.FrameInterval, 50u);
  }
}

TEST_F(ActorTest, FrameModesAsATable) {
  // Standing has 4 frames; each case starts at frame `from` and takes `steps` frame times.
  struct Case {
    int mode;
    uint32_t from;
    int steps;
    uint32_t frame;
    int code;  // the action afterwards
    int mode_after;
    int done;
  } cases[] = {
      {0, 0, 5, 1, 3, 0, 0},        // loops
      {1, 0, 5, 3, 3, 1, 1},        // plays once and holds, Done
      {2, 0, 3, 0, 1, 0, 0},        // plays once, then the return action (walking)
      {5, 0, 3, 3, 3, 6, 0},        // plays once, then holds in mode 6
      {6, 2, 4, 2, 3, 6, 0},        // holds
      {1002, 0, 7, 3, 3, 1002, 0},  // repeats: after one round of two, not yet done
      {1002, 0, 8, 0, 1, 0, 1},     // two rounds: the return action, Done
      {445, 1, 3, 1, 3, 445, 0},    // faded out: nothing moves
  };
  for (const auto& c : cases) {
    HumanAnm a("Fig");
    a.SetAction(3, 1, static_cast<int>(c.from));
    a.AnmMode = c.mode;
    a.ReturnCode = 1;
    a.RepeatCount = 2;
    for (int i = 0; i < c.steps; ++i) Tick(a, 61);
    EXPECT_EQ(a.CurFrame, c.frame) << "mode " << c.mode << " steps " << c.steps;
    EXPECT_EQ(a.ActionCode, c.code) << "mode " << c.mode;
    EXPECT_EQ(a.AnmMode, c.mode_after) << "mode " << c.mode;
    EXPECT_EQ(a.Done, c.done) << "mode " << c.mode;
  }
}

TEST_F(ActorTest, SetActionKeepsOrRestarts) {
  HumanAnm a("Fig");
  a.SetAction(3, 2, 0);
  Tick(a, 100);
  Tick(a, 100);
  ASSERT_EQ(a.CurFrame, 2u);
  a.AnmMode = 5;
  a.SetAction(3, 2, 0);  // the same: nothing changes
  EXPECT_EQ(a.CurFrame, 2u);
  EXPECT_EQ(a.AnmMode, 5);
  a.SetAction(3, 3, 1);  // another direction: restarts at the given frame
  EXPECT_EQ(a.CurFrame, 1u);
  EXPECT_EQ(a.AnmMode, 0);
  a.SetAction(3, 6, 99);  // a start frame past the end is held at the last
  EXPECT_EQ(a.CurFrame, 3u);
  a.SetAction(1234, 0, 0);  // no such action: the first record
  EXPECT_EQ(a.ActionCode, 3);
  EXPECT_NE(a.ShadowFrames, nullptr);  // its direction 0 has shadows
  a.Walk(1, 9);                        // no such direction: direction 0
  EXPECT_EQ(a.Dir, 0);
  EXPECT_TRUE(a.Moving);
}

TEST_F(ActorTest, FramesOffScreenAdvanceWithoutDecoding) {
  // Standing has shadows in direction 0, walking has none: neither decodes off screen.
  for (bool walk : {false, true}) {
    HumanAnm a("Fig");
    if (walk) {
      a.Walk(1, 0);
    } else {
      a.Stand(1, 0);
    }
    Tick(a, 10);    // on screen: its records are placed
    a.PosX = 5000;  // far away from the view below
    for (int i = 0; i < 3; ++i) {
      clock_.Advance(100);
      a.Update(0, 0);
    }
    // The first update still saw last frame's place on screen; after that nothing is decoded.
    const uint32_t decoded = a.LastDecoded;
    clock_.Advance(100);
    a.Update(0, 0);
    EXPECT_NE(a.CurFrame, decoded) << (walk ? "walking" : "standing");
    EXPECT_EQ(a.LastDecoded, decoded) << (walk ? "walking" : "standing");
    Tick(a, 1);  // back in view: records move on screen this update
    Tick(a, 1);  // and the current frame is decoded
    EXPECT_EQ(a.LastDecoded, a.CurFrame);
  }
}

TEST_F(ActorTest, DeathFadeTakesOneSecond) {
  HumanAnm a("Fig");
  a.Stand(1, 0);
  a.AnmMode = 444;
  a.MoveEnd = clock_.Now();
  Tick(a, 500);
  EXPECT_EQ(a.Body.Colour >> 24, 255u - 127u);
  Tick(a, 499);
  EXPECT_NE(a.Body.Colour, 0u);
  Tick(a, 61);
  EXPECT_EQ(a.Body.Colour, 0u);
  EXPECT_EQ(a.Shadow.Colour, 0u);
  EXPECT_EQ(a.AnmMode, 445);
  EXPECT_EQ(a.FreeType, 445);
}

TEST_F(ActorTest, JumpTimingAndLastFrameAtEightyPercent) {
  Ballistic b;
  b.LaunchFor(200, 0.00025f);
  int t = 0;
  while (b.Step(static_cast<float>(t)) == 0) ++t;
  EXPECT_NEAR(t, 1265, 2);
  EXPECT_NEAR(b.X, 200, 1);

  HumanAnm a("Fig");
  a.Stand(1, 2);
  a.PosX = 100;
  a.PosY = 100;
  a.SetTargetPoint(300, 100);
  a.SetAction(22, a.TempDir, 0);
  a.Jump->LaunchFor(a.MoveDist, 0.00025f);
  a.PrevX = 100;
  a.PrevY = 100;
  a.MoveTick = clock_.Now();
  a.AnmMode = 390;
  float last_frame_at = -1;
  for (int i = 0; i < 200 && a.AnmMode != 0; ++i) {
    Tick(a, 10);
    if (a.AnmMode == 391 && last_frame_at < 0) last_frame_at = a.PosX - 100;
  }
  EXPECT_NEAR(last_frame_at, 160, 6);  // 80 % of the 200 pixels
  EXPECT_EQ(a.PosX, 300);
  EXPECT_EQ(a.PosZ, 0);
  EXPECT_EQ(a.ActionCode, 3);  // landed standing
}

TEST_F(ActorTest, StraightMovesAndPaths) {
  HumanAnm a("Fig");
  a.PosX = 100;
  a.PosY = 100;
  a.Speed = 0.1f;
  a.WalkTo(1, 200, 100);
  EXPECT_EQ(a.TempDir, 2);
  EXPECT_EQ(a.FreeType, 4);
  EXPECT_FLOAT_EQ(a.VelX, 0.1f);
  EXPECT_EQ(a.MoveEnd - a.MoveTick, 1000u);
  a.SetTargetPoint(a.PosX, a.PosY);
  a.StartMove();  // nowhere to go: over at once
  EXPECT_EQ(a.MoveEnd, a.MoveTick);
  a.SetTargetView(0, 0, 105, 77);
  EXPECT_EQ(a.TargetX, 96);
  EXPECT_EQ(a.TargetY, 64);
  a.Path = {{3, 4}, {5, 6}};
  a.PathIndex = 0;
  a.NextWaypoint();
  EXPECT_EQ(a.TargetX, 3 * 32 + 16);
  a.NextWaypoint();
  EXPECT_EQ(a.PathIndex, -1);
  EXPECT_TRUE(a.Path.empty());
}

TEST_F(ActorTest, EffectRepeatsAndPlaysOnce) {
  EFFECT_ANM e("Fig");
  e.SetCurAnm(501, 0);
  e.FrameInterval = 50;
  e.Mode = 12;
  e.RepeatCount = 2;
  e.Active = 1;
  std::vector<int> seen = {e.CurFrame};
  for (int i = 0; i < 14; ++i) {
    clock_.Advance(60);
    e.Update(-400, -300);
    seen.push_back(e.CurFrame);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(e.Done, 1);
  EXPECT_EQ(e.Active, 0);

  EFFECT_ANM once("Fig");
  once.SetCurAnm(501, 0);
  once.Mode = 1;
  for (int i = 0; i < 8; ++i) {
    clock_.Advance(300);
    once.Update(-400, -300);
  }
  EXPECT_EQ(once.CurFrame, 4);
  EXPECT_EQ(once.Done, 1);
  // Following a figure with a fixed depth: both keys are its PosZ + 1.
  HumanAnm owner("Fig");
  owner.PosX = 50;
  owner.PosY = 60;
  owner.PosZ = -3;
  once.Follow = 1;
  once.FixedDepth = 1;
  once.Owner = &owner;
  once.Update(0, 0);
  EXPECT_EQ(once.PosX, 50);
  EXPECT_EQ(once.Obj.DepthKey, -2);
  EXPECT_EQ(once.Obj.LayerKey, -2);
  EXPECT_EQ(AnmCache.size(), 1u);  // one shared file for all of them
  EXPECT_EQ(AnmCache[0]->Users(), 3);
  // With no file there is nothing to play: whatever its mode, the effect has ended at once.
  for (int mode : {0, 1, 12}) {
    EFFECT_ANM none("Nope");
    none.SetCurAnm(501, 0);
    none.Mode = mode;
    none.RepeatCount = 1;
    none.Active = 1;
    none.Update(-400, -300);
    EXPECT_EQ(none.Done, 1) << mode;
    EXPECT_EQ(none.Active, mode == 12 ? 0 : 1) << mode;
  }
}

}  // namespace
