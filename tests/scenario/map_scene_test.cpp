// The demo town drawn by the engine: the hero walking round a house is hidden behind it and
// drawn over it in front, and the floor and objects fill the screen wherever the camera goes.
// The pictures are kept beside the test binary (map-scene-*.png) for people to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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
