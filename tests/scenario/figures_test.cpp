// The demo's figures drawn by the engine: every figure standing, walking and attacking in all
// eight directions, through the actor and the render device. The picture is kept beside the
// test binary (figures-scene-*.png) for people to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "anim/HumanAnm.h"
#include "gfx/Device.h"
#include "gfx/TObj.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/ImageIO.h"
#include "support/ScopedGlobal.h"

using namespace platform;

namespace {

TEST(DemoFigures, EveryFigureStandsWalksAndAttacksInEightDirections) {
  GameFiles files(MERIDIAN_DEMO_ROOT);
  test_support::ScopedGlobal<GameFiles*> root(GameRoot, &files);
  ManualClock clock(1000);
  SetClock(&clock);
  HeadlessHost host;
  ghWnd = &host;
  ASSERT_TRUE(CreateRenderDevice());
  SetupViewPort();
  SetBaseAlphaState();
  const char* figures[] = {"Char001", "Char002", "Npc001", "Npc002", "Npc003",
                           "Mon001",  "Mon002",  "Mon003", "Mon004"};
  const char* actions[] = {"BSTAND", "BWALK", "ATTACK01"};
  // Five figures a picture, a row each, the eight directions left to right.
  for (const char* action : actions)
    for (int group = 0; group < 2; ++group) {
      pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF4A5A32u, 1.0f, 0);
      pd3dDevice->BeginScene();
      SpritePtr->Begin();
      int row = 0;
      for (int i = group * 5; i < std::min(9, group * 5 + 5); ++i) {
        const char* name = figures[i];
        for (int dir = 0; dir < 8; ++dir) {
          HumanAnm a(name);
          a.PosX = 50.0f + dir * 100;
          a.PosY = 105.0f + row * 115;
          a.SetActionByName(action, dir, 2);
          EXPECT_EQ(a.Dir, dir) << name << " " << action;
          EXPECT_EQ(std::string(a.Anm->Recs[static_cast<size_t>(a.RecIndex)].Name), action) << name;
          a.Update(0, 0);
          DrawTObj(a.Shadow);
          DrawTObj(a.Body);
          EXPECT_GT(a.Body.Width, 0) << name;
        }
        ++row;
      }
      SpritePtr->End();
      pd3dDevice->EndScene();
      // Every cell of the grid holds a figure: pixels other than the ground near each foot point.
      for (int r = 0; r < row; ++r)
        for (int dir = 0; dir < 8; ++dir) {
          int lit = 0;
          const int fx = 50 + dir * 100, fy = 105 + r * 115;
          for (int y = std::max(0, fy - 60); y < std::min(600, fy + 4); ++y)
            for (int x = std::max(0, fx - 30); x < std::min(800, fx + 30); ++x)
              lit += pd3dDevice->Framebuffer()[y * 800 + x] != 0xFF4A5A32u;
          EXPECT_GT(lit, 150) << figures[group * 5 + r] << " " << action << " direction " << dir;
        }
      std::string error;
      WritePng("figures-scene-" + std::string(action) + "-" + std::to_string(group + 1) + ".png",
               pd3dDevice->Framebuffer(), 800, 600, 800, true, &error);
    }
  ClearAnmCache();
  ReleaseRenderDevice();
  ghWnd = nullptr;
  SetClock(nullptr);
}

}  // namespace
