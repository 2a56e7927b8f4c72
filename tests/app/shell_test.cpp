// The shell's frame, modes, movie sequence and device-loss handling, driven headless.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/GameState.h"
#include "app/Shell.h"
#include "audio/DXShow.h"
#include "data/GameSession.h"
#include "data/SaveGame.h"
#include "editor/Editor.h"
#include "gfx/Cursor.h"
#include "gfx/Device.h"
#include "gfx/Texture.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/ImageIO.h"
#include "platform/Json.h"
#include "platform/Mouse.h"
#include "platform/Random.h"
#include "support/TempGameRoot.h"
#include "ui/Title.h"

using namespace platform;

namespace {

// A player whose movies run until the test says they ended.
class FakeMedia final : public DXSHOW {
 public:
  bool OpenMovieClip(const std::string& path, int, int, int) override {
    opened.push_back(path);
    state = MEDIA_STOPPED;
    return true;
  }
  int PlayMovieClip() override {
    state = MEDIA_RUNNING;
    return 0;
  }
  void StopMovieClip() override { state = MEDIA_STOPPED; }
  void CloseMovieClip() override { state = MEDIA_CLOSED; }
  int MovieState() const override { return state; }
  void HandleMovieEvent() override { CloseMovieClip(); }
  bool OpenSoundClip(const std::string&) override { return true; }
  void PlaySoundClip() override {}
  void StopSoundClip() override {}
  void CloseSoundClip() override {}
  void SetSoundClipVolume(int) override {}
  int SoundClipState() const override { return MEDIA_CLOSED; }
  void HandleSoundEvent() override {}

  std::vector<std::string> opened;
  int state = MEDIA_CLOSED;
};

class ShellTest : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    SetClock(&clock_);
    ghWnd = &host_;
    shell_.SetupAll();
    ASSERT_NE(pd3dDevice, nullptr);
    delete DXShow;
    media_ = new FakeMedia;
    DXShow = media_;
  }
  void TearDown() override {
    shell_.ShutdownAll();
    ghWnd = nullptr;
    SetClock(nullptr);
  }
  uint32_t Px(int x, int y) const { return pd3dDevice->Framebuffer()[y * 800 + x]; }
  void Send(uint32_t msg, int x, int y) { WindowProc(shell_, &host_, msg, 0, MakeLParam(x, y)); }

  test_support::TempGameRoot root_{"shell"};
  ManualClock clock_{1000};
  HeadlessHost host_;
  FakeMedia* media_ = nullptr;
  Shell shell_{game};
};

TEST_F(ShellTest, FrameClearsToTheBackgroundAndPresents) {
  shell_.SetupTitleMode();
  const auto presents = pd3dDevice->Stats().presents;
  shell_.RenderFrame();
  EXPECT_EQ(pd3dDevice->Stats().presents, presents + 1);
  EXPECT_EQ(Px(0, 0), 0xFF010000u);
  EXPECT_EQ(Px(799, 599), 0xFF010000u);
}

TEST_F(ShellTest, FrameAfterDeviceLossResetsAndDrawsNothingThenDrawsAgain) {
  shell_.SetupTitleMode();
  shell_.RenderFrame();
  pd3dDevice->NotifyLost();
  // While lost, frames go on and their drawing fails without effect.
  shell_.RenderFrame();
  EXPECT_EQ(pd3dDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
  pd3dDevice->NotifyRestored();
  const auto presents = pd3dDevice->Stats().presents;
  const auto resets = pd3dDevice->Stats().resets;
  shell_.RenderFrame();  // resets, draws nothing
  EXPECT_EQ(pd3dDevice->Stats().resets, resets + 1);
  EXPECT_EQ(pd3dDevice->Stats().presents, presents);
  EXPECT_EQ(pd3dDevice->TestCooperativeLevel(), D3D_OK);
  shell_.RenderFrame();  // draws normally, with the base state back in place
  EXPECT_EQ(pd3dDevice->Stats().presents, presents + 1);
  uint32_t blend = 0;
  pd3dDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  EXPECT_EQ(blend, 1u);
}

TEST_F(ShellTest, EveryModeDrawsAgainAfterTheDeviceIsLostAndRestored) {
  // One pass of the loop in each mode: a frame, or in movie mode the wait and one movie picture.
  const std::vector<uint32_t> picture(16 * 16, 0xFF336699u);
  struct Case {
    const char* mode;
    std::function<void()> enter;
    std::function<void()> frame;
  } cases[] = {
      // First, as at start-up: no title or map object holds fonts while the movies play.
      {"movie", [this] { shell_.SetupVideoMode(shell_.MediaRoot + "Prelude.AVI", 1, 800, 600); },
       [&] {
         shell_.MovieIdle();
         DeviceMovieScreen().ShowMovieFrame(picture.data(), MoviePlacement{10, 10, 16, 16});
       }},
      {"title", [this] { shell_.SetupTitleMode(); }, [this] { shell_.RenderFrame(); }},
      {"map", [this] { shell_.SetupMapMode("T01R01", 0, 0); }, [this] { shell_.RenderFrame(); }},
  };
  for (const auto& c : cases) {
    c.enter();
    if (shell_.GameMode() == MODE_MAP) {
      // Each of the map's fonts lives in device memory and would block the reset.
      ASSERT_NE(shell_.Map()->FontC, nullptr) << "no font face on this machine";
      ASSERT_NE(shell_.Map()->FontD, nullptr);
    }
    c.frame();
    pd3dDevice->NotifyLost();
    c.frame();
    pd3dDevice->NotifyRestored();
    const auto presents = pd3dDevice->Stats().presents;
    c.frame();  // the reset
    c.frame();
    EXPECT_EQ(pd3dDevice->TestCooperativeLevel(), D3D_OK) << c.mode;
    EXPECT_GT(pd3dDevice->Stats().presents, presents) << c.mode;
    if (shell_.GameMode() == MODE_MOVIE) {
      EXPECT_EQ(Px(10, 10), 0xFF336699u);  // the picture is shown
    }
  }
}

TEST_F(ShellTest, RunsRollDifferentNumbersWithoutASeed) {
  // The clock reads the same at both starts, as it does for every run's first frame.
  const uint32_t first = RandomState();
  shell_.ShutdownAll();
  clock_.Set(1000);
  shell_.SetupAll();
  EXPECT_NE(RandomState(), first);
}

TEST_F(ShellTest, MapFontAIsWeight580AndTheSoundPictureKeepsItsAlpha) {
  std::vector<uint32_t> px(8 * 8, 0x80FFFFFFu);
  const auto tga = EncodeTga(px.data(), 8, 8, false, false);
  ASSERT_TRUE(root_.Write("DATA/Panel/SoundNum.tga", tga));
  shell_.SetupMapMode("T01R01", 0, 0);
  ASSERT_NE(shell_.Map()->FontA, nullptr) << "no font face on this machine";
  EXPECT_EQ(shell_.Map()->FontA->Description().lfWeight, 580);
  ASSERT_NE(shell_.Map()->SoundNumTex, nullptr);
  EXPECT_EQ(shell_.Map()->SoundNumTex->Format(), static_cast<uint32_t>(D3DFMT_A8R8G8B8));
}

TEST_F(ShellTest, CursorCellDrawnAtTheMouseOrCentredInRow144) {
  // A cursor sheet whose every texel is opaque and tells its cell row.
  std::vector<uint32_t> sheet(480 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 480; ++x) sheet[y * 480 + x] = 0xFF000000u | (y / 48) << 8 | 0x80;
  CursorTexture = CreateTextureFromArgb(sheet.data(), 480, 480, D3DFMT_A8R8G8B8);
  shell_.SetupTitleMode();
  Send(WM_MOUSEMOVE, 400, 300);
  shell_.RenderFrame();  // the title leaves the cursor variables alone: cell (0, 0) at the mouse
  EXPECT_EQ(Px(400, 300), 0xFF000080u);
  EXPECT_EQ(Px(447, 347), 0xFF000080u);
  EXPECT_EQ(Px(399, 300), 0xFF010000u);
  // Row 144 holds the centred cursors.
  shell_.SetupMapMode(nullptr, 0, 0);  // the editor picks (144, 0); pick row 144 by hand after
  CursorShow = 1;
  CursorCellX = 0;
  CursorCellY = 144;
  pd3dDevice->BeginScene();
  SpritePtr->Begin();
  DrawCursor(MouseX, MouseY);
  SpritePtr->End();
  pd3dDevice->EndScene();
  EXPECT_EQ(Px(376, 276), 0xFF000380u);
  EXPECT_EQ(Px(423, 323), 0xFF000380u);
  EXPECT_EQ(Px(375, 276), 0xFF010000u);
  EXPECT_EQ(Px(424, 323), 0xFF010000u);
}

TEST_F(ShellTest, MovieSequenceFromPreludeToTitle) {
  shell_.SetupVideoMode(shell_.MediaRoot + "Prelude.AVI", 1, 800, 600);
  EXPECT_EQ(shell_.GameMode(), MODE_MOVIE);
  shell_.MovieIdle();  // still running: nothing changes
  EXPECT_EQ(media_->opened.size(), 1u);
  const char* next[] = {"Data\\Soft.avi", "Data\\Title.mpg", "Data\\Opening.avi"};
  for (int step = 0; step < 3; ++step) {
    media_->HandleMovieEvent();  // the movie ended
    shell_.MovieIdle();
    EXPECT_EQ(shell_.MovieStep(), step + 1);
    EXPECT_EQ(media_->opened.back(), next[step]);
  }
  media_->HandleMovieEvent();
  shell_.MovieIdle();
  EXPECT_EQ(shell_.GameMode(), MODE_TITLE);
  EXPECT_NE(shell_.Title(), nullptr);
}

TEST_F(ShellTest, ClicksSkipOpeningMoviesButNotTheEnding) {
  shell_.SetupVideoMode(shell_.MediaRoot + "Prelude.AVI", 1, 800, 600);
  Send(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(shell_.MovieStep(), 1);
  Send(WM_RBUTTONUP, 5, 5);
  EXPECT_EQ(shell_.MovieStep(), 2);
  // The game ends: the map's sub-state -3 starts the ending.
  shell_.SetupMapMode("T01R01", 0, 0);
  shell_.Map()->SubState = -3;
  shell_.RenderFrame();
  EXPECT_EQ(shell_.Map(), nullptr);
  EXPECT_EQ(shell_.GameMode(), MODE_MOVIE);
  EXPECT_EQ(shell_.MovieStep(), 5);
  EXPECT_EQ(media_->opened.back(), "Data\\Ending.avi");
  Send(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(shell_.MovieStep(), 5);  // not skippable
  media_->HandleMovieEvent();
  shell_.MovieIdle();
  EXPECT_EQ(shell_.MovieStep(), 6);
  EXPECT_EQ(media_->opened.back(), "Data\\Credits.avi");
  Send(WM_RBUTTONUP, 5, 5);
  EXPECT_EQ(shell_.GameMode(), MODE_MOVIE);
  media_->HandleMovieEvent();
  shell_.MovieIdle();
  EXPECT_EQ(shell_.GameMode(), MODE_TITLE);
  EXPECT_EQ(shell_.MovieStep(), 6);  // never reset
}

TEST_F(ShellTest, MapSubStatesReturnToTitle) {
  for (int sub : {-1, -2}) {
    shell_.SetupMapMode("T01R01", 0, 0);
    EXPECT_EQ(shell_.Map()->Mode, MAPMODE_STARTING);
    shell_.RenderFrame();
    EXPECT_EQ(shell_.Map()->Mode, MAPMODE_GAME);
    shell_.Map()->SubState = sub;
    shell_.RenderFrame();
    EXPECT_EQ(shell_.Map(), nullptr);
    EXPECT_EQ(shell_.GameMode(), MODE_TITLE);
  }
  shell_.SetupMapMode(nullptr, 0, 0);
  EXPECT_EQ(shell_.Map()->Mode, MAPMODE_EDITOR);
  EXPECT_EQ(CursorCellX, 144);
}

TEST_F(ShellTest, MouseMessagesStorePositionAndButtons) {
  shell_.SetupTitleMode();
  Send(WM_LBUTTONDOWN, 12, 34);
  EXPECT_EQ(LButtonDown, 1);
  EXPECT_EQ(MouseX, 12);
  EXPECT_EQ(MouseY, 34);
  Send(WM_LBUTTONUP, 13, 35);
  EXPECT_EQ(LButtonDown, 0);
  Send(WM_RBUTTONDOWN, 1, 2);
  EXPECT_EQ(RButtonDown, 1);
  Send(WM_RBUTTONDBLCLK, 7, 8);  // only the position
  EXPECT_EQ(RButtonDown, 1);
  EXPECT_EQ(MouseX, 7);
}

TEST_F(ShellTest, DestroyEndsTheLoopWithCodeZero) {
  shell_.SetupTitleMode();
  host_.PostMessage({WM_DESTROY, 0, 0});
  EXPECT_EQ(shell_.MessageLoop(&host_), 0);
}

TEST_F(ShellTest, ClosingTheWindowAsksFirstWhenEditsAreUnsaved) {
  // Whether the close was granted: the window is then destroyed.
  auto quits = [&] {
    Msg m;
    bool granted = false;
    while (host_.PeekMessage(m)) granted = granted || m.message == WM_DESTROY;
    return granted;
  };
  shell_.SetupTitleMode();
  Send(WM_CLOSE, 0, 0);
  EXPECT_TRUE(quits());

  shell_.SetupMapMode(nullptr, 0, 0);
  auto* ed = static_cast<editor::Editor*>(shell_.Map()->Editor.get());
  Send(WM_CLOSE, 0, 0);
  EXPECT_TRUE(quits()) << "nothing to lose";
  ed->Dirty = true;  // as after an edit (this root has no floor to paint on)
  // The question is the one Q asks: going back keeps the edits and the window.
  Send(WM_CLOSE, 0, 0);
  EXPECT_FALSE(quits());
  EXPECT_EQ(shell_.Map()->SubState, SUB_EDIT_MENU);
  Send(WM_LBUTTONUP, 100, 70);
  EXPECT_EQ(shell_.Map()->SubState, SUB_FREE);
  EXPECT_TRUE(ed->Dirty);
  // Agreeing ends the program.
  Send(WM_CLOSE, 0, 0);
  Send(WM_LBUTTONUP, 100, 30);
  EXPECT_TRUE(quits());
}

TEST_F(ShellTest, StateWritesPositionsThatAreNoNumberAsNull) {
  shell_.SetupMapMode(nullptr, 0, 0);
  for (auto* list : {&shell_.Map()->Content.Actors, &shell_.Map()->Content.Boxes}) {
    list->push_back(std::make_unique<HumanAnm>("Nobody"));
    list->back()->PosX = 1e30f * 1e30f;  // infinite
    list->back()->PosY = std::nanf("");
  }
  std::string error;
  const auto state = ParseJson(GameStateJson(shell_), &error);
  ASSERT_TRUE(state) << error;
  for (const char* path : {"actors[0].x", "actors[0].y", "boxes[0].x", "boxes[0].y"}) {
    const JsonValue* v = JsonPath(*state, path);
    ASSERT_NE(v, nullptr) << path;
    EXPECT_EQ(v->kind, JsonValue::Kind::kNull) << path;
  }
}

// A window whose adapter lists the given modes.
class ModesHost final : public HeadlessHost {
 public:
  explicit ModesHost(std::vector<DisplayMode> modes) : modes_(std::move(modes)) {}
  std::vector<DisplayMode> AdapterModes() const override { return modes_; }

 private:
  std::vector<DisplayMode> modes_;
};

TEST(RenderDeviceStart, FirstQualifyingModeWinsAndNoModeQuits) {
  struct Case {
    std::vector<DisplayMode> modes;
    bool created;
    uint32_t format;
  } cases[] = {
      {{{640, 480, 60, 21}, {800, 600, 60, 21}, {800, 600, 60, 23}}, true, 21},
      {{{800, 600, 60, 22}, {800, 600, 60, 23}}, true, 23},
      {{{800, 600, 60, 23}, {800, 600, 60, 22}}, true, 23},
      {{{1024, 768, 60, 21}, {800, 600, 60, 22}}, true, 22},  // last one, any format
      {{{800, 600, 60, 22}, {1024, 768, 60, 21}}, false, 0},
      {{}, false, 0},
  };
  for (const auto& c : cases) {
    ModesHost host(c.modes);
    ghWnd = &host;
    EXPECT_EQ(CreateRenderDevice(), c.created);
    EXPECT_EQ(pd3dDevice != nullptr, c.created);
    EXPECT_EQ(SpritePtr != nullptr, c.created);
    if (c.created) {
      EXPECT_EQ(g_D3DDisplayMode.Format, c.format);
    }
    Msg m;
    EXPECT_EQ(host.PeekMessage(m) && m.message == WM_QUIT, !c.created);
    ReleaseRenderDevice();
    ClearScreen();  // without a device: nothing
    ghWnd = nullptr;
  }
}

// The state dump stays JSON whatever a save holds: a return map read from a damaged save
// (backslashes, a quote, a Big5 byte cut in half) is written as a string like any other.
TEST(StateDump, NamesFromASaveAreWrittenAsJsonStrings) {
  GameSession game;
  const Shell shell(game);  // no mode yet
  const LocationRec saved = game.Return;
  for (const char* name : {"C:\\x\\sv", "a\"b", "T01\xa4"}) {
    std::snprintf(game.Return.MapName, sizeof game.Return.MapName, "%s", name);
    std::string error;
    const auto state = ParseJson(GameStateJson(shell), &error);
    ASSERT_TRUE(state) << name << ": " << error;
    const JsonValue* map = JsonPath(*state, "portal.return_map");
    ASSERT_NE(map, nullptr) << name;
    EXPECT_EQ(map->kind, JsonValue::Kind::kString) << name;
    if (name[0] == 'C') {
      EXPECT_EQ(map->text, name);
    }
  }
  game.Return = saved;
}

}  // namespace
