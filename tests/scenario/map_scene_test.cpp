// The demo town drawn by the engine: the hero walking round a house is hidden behind it and
// drawn over it in front, and the floor and objects fill the screen wherever the camera goes;
// and the hero walked to clicks beside the town's props, people and houses.
// The pictures are kept beside the test binary (map-scene-*.png) for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "anim/Movement.h"
#include "gfx/Device.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/ImageIO.h"
#include "support/ScopedGlobal.h"

using namespace platform;

namespace {

class TownScene : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    SetClock(&clock_);
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    SetupViewPort();
    SetBaseAlphaState();
    map_ = std::make_unique<TMAP>("T01R01", game);
    ASSERT_TRUE(map_->ChangeMap("T01R01", 1344, 900));
  }
  void TearDown() override {
    map_.reset();
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
  }
  std::vector<uint32_t> Frame() {
    clock_.Advance(16);
    pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackgroundColour, 1.0f, 0);
    pd3dDevice->BeginScene();
    SpritePtr->Begin();
    map_->GameShow();
    SpritePtr->End();
    pd3dDevice->EndScene();
    const uint32_t* fb = pd3dDevice->Framebuffer();
    return {fb, fb + 800 * 600};
  }
  // Pixels of the hero that can be seen with the hero at (x, y): the frame with the hero
  // against the same frame without.
  int HeroPixelsSeen(float x, float y, const std::string& shot = "") {
    map_->Hero()->PosX = x;
    map_->Hero()->PosY = y;
    map_->Hero()->Body.Colour = map_->Hero()->Shadow.Colour = 0xFFFFFFFFu;
    const auto with = Frame();
    if (!shot.empty()) WritePng(shot, with.data(), 800, 600, 800, true, nullptr);
    map_->Hero()->Body.Colour = map_->Hero()->Shadow.Colour = 0;
    const auto without = Frame();
    int seen = 0;
    for (size_t i = 0; i < with.size(); ++i) seen += with[i] != without[i];
    return seen;
  }

  GameFiles files_{MERIDIAN_DEMO_ROOT};
  test_support::ScopedGlobal<GameFiles*> root_{GameRoot, &files_};
  ManualClock clock_{1000};
  HeadlessHost host_;
  std::unique_ptr<TMAP> map_;
};

TEST_F(TownScene, TheHeroWalksBehindAndInFrontOfAHouse) {
  // The red house north of the square: footprint cells (33, 15)–(38, 18), its front along
  // y = 608 from x = 1056 to 1248.
  struct Step {
    float x, y;
    const char* where;
    int shown;  // 0 mostly covered by the house, 1 partly (the eaves), 2 whole
  } walk[] = {
      {1150, 460, "behind-the-house", 0},     {1046, 470, "behind-the-left-corner", 1},
      {1030, 560, "beside-the-left-wall", 2}, {1060, 640, "in-front-left", 2},
      {1150, 650, "in-front-of-the-door", 2},
  };
  const int whole = HeroPixelsSeen(1150, 700);  // on open ground in front of the house
  ASSERT_GT(whole, 400);
  int n = 0;
  for (const auto& s : walk) {
    const std::string shot = "map-scene-walk-" + std::to_string(++n) + "-" + s.where + ".png";
    const int seen = HeroPixelsSeen(s.x, s.y, shot);
    // Behind the roof only the head shows; at the corner the eaves cover the figure's side;
    // beside the wall and in front all of it shows.
    if (s.shown == 0) {
      EXPECT_LT(seen, whole / 3) << s.where;
    }
    if (s.shown == 1) {
      EXPECT_TRUE(seen > whole / 3 && seen < whole * 3 / 4) << s.where << " " << seen;
    }
    if (s.shown == 2) {
      EXPECT_GT(seen, whole * 3 / 4) << s.where;
    }
  }
  // In front, all of the figure shows; right behind the front line it is covered by the wall.
  EXPECT_GT(HeroPixelsSeen(1150, 612), 5 * HeroPixelsSeen(1150, 604));
}

// Clicks a new player makes in the town, each from where the hero stands to a point the
// straight walk cannot reach: the hero ends where the click meant, not where the walk met
// something.
TEST_F(TownScene, ClicksBesidePropsPeopleAndHousesAreWalkedTo) {
  struct Click {
    const char* what;
    float from_x, from_y;
    float x, y;          // the click, in map pixels
    int cell_x, cell_y;  // the cell the hero should end in or beside
    int within;          // how many cells from it (0: in it)
  } clicks[] = {
      // The grocer's barrels fill cells (50, 19), (50, 20) and (51, 20): a click on one is
      // taken as the open cell beside it.
      {"on-the-grocer's-barrel", 1480, 690, 1616, 656, 50, 20, 1},
      // The priest stands at 1552,816: the hero walks round him to the far side.
      {"past-the-priest", 1380, 816, 1616, 816, 50, 25, 0},
      // The blue house east of the square covers cells (56, 22)-(60, 25): a click on its back
      // wall from the road in front takes the hero round to stand behind it.
      {"behind-the-blue-house", 1870, 900, 1870, 712, 58, 21, 0},
  };
  for (const Click& c : clicks) {
    HumanAnm& hero = *map_->Hero();
    hero.PosX = c.from_x;
    hero.PosY = c.from_y;
    hero.Path.clear();
    hero.PathIndex = -1;
    hero.SetTargetPoint(c.x, c.y);
    hero.StartMove();
    map_->SubState = SUB_WALK;
    map_->WalkDetours = 0;
    for (int i = 0; i < 2000 && map_->SubState == SUB_WALK; ++i) {
      clock_.Advance(16);
      map_->HeroStep();
    }
    EXPECT_EQ(map_->SubState, SUB_FREE) << c.what;
    const int cx = static_cast<int>(hero.PosX) / kCellSize,
              cy = static_cast<int>(hero.PosY) / kCellSize;
    EXPECT_LE(std::max(std::abs(cx - c.cell_x), std::abs(cy - c.cell_y)), c.within)
        << c.what << ": the hero stopped at " << hero.PosX << "," << hero.PosY;
    EXPECT_TRUE(map_->PathFinder.Walkable(cx, cy)) << c.what;
  }
}

TEST_F(TownScene, FloorAndObjectsFillTheScreenEverywhere) {
  // Across the whole map, including its corners, no pixel is left at the background colour.
  for (int y = 0; y <= 1920; y += 480)
    for (int x = 0; x <= 2560; x += 640) {
      map_->Hero()->PosX = static_cast<float>(x);
      map_->Hero()->PosY = static_cast<float>(y);
      Frame();  // the window may need a frame to catch up with a jump
      const auto px = Frame();
      int background = 0;
      for (uint32_t p : px) background += p == kBackgroundColour;
      EXPECT_EQ(background, 0) << x << "," << y;
    }
  map_->Hero()->PosX = 1344;
  map_->Hero()->PosY = 1000;
  const auto px = Frame();
  WritePng("map-scene-square.png", px.data(), 800, 600, 800, true, nullptr);
}

}  // namespace
