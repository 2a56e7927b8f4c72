#include "app/Shell.h"
#include "data/GameSession.h"

#include <chrono>

#include "platform/Trace.h"

#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "combat/CombatRules.h"
#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "editor/Editor.h"
#include "gfx/Cursor.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "map/HeroSync.h"
#include "map/Keyboard.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "map/TalkCommands.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "ui/NoticeBar.h"
#include "ui/Title.h"

using namespace platform;

int GameMode = 0;
int MovieStep = 0;
std::string MediaRoot = "Data\\";
TTitle* TitlePtr = nullptr;
TMAP* TMapPtr = nullptr;

namespace {

// Set while the program's statics are made, after the dynamic libraries are in.
const std::chrono::steady_clock::time_point kProgramLoaded = std::chrono::steady_clock::now();
// The editor's map object while a game started from it ("play this map") runs.
TMAP* WaitingEditor = nullptr;
// The game the shell plays, from SetupAll to ShutdownAll; its owner hands it in.
GameSession* Game = nullptr;

// The save step of the map mode, taken on every way out of it that keeps the game (the title,
// the death screen's title choice, quitting, another map mode): the floor the hero stands on
// goes with the save. A save that fails tells the player, and the game keeps everything for
// another try; false then.
bool SaveLeavingMap(TMAP& map) {
  if (!map.SaveOnExit || map.Mode == MAPMODE_EDITOR || map.SubState == SUB_ENDING) return true;
  map.LeaveFloor();
  if (SaveGame(map.Session)) return true;
  PushNotice(kSaveFailedMessage, kSaveFailedMs);
  return false;
}

// The game on the map the editor saved, with a new game's records and no save of its own; the
// editor waits aside until it ends.
void StartPlayTest(const PlayRequest& play) {
  TMAP* editor = TMapPtr;
  TMapPtr = nullptr;
  LoadPoints(*Game, Game->HeroIndex + 1, false);
  InitPackBag(*Game);
  Game->Floors.clear();
  SetupMapMode(play.Map.c_str(), play.X, play.Y);
  if (TMapPtr->Floor.Loaded()) {
    TMapPtr->PlayTest = true;
    WaitingEditor = editor;
    return;
  }
  delete TMapPtr;
  TMapPtr = editor;
  TMapPtr->Editor->Resume(false);
}

// The game started from the editor has ended: the editor comes back as it was left.
void BackToEditor() {
  delete TMapPtr;
  TMapPtr = WaitingEditor;
  WaitingEditor = nullptr;
  GameMode = MODE_MAP;
  TMapPtr->Editor->Resume(true);
}

}  // namespace

bool WindowMayClose() {
  // Edits behind a game started from the editor are what closing would lose: the editor comes
  // back to ask.
  if (WaitingEditor && WaitingEditor->Editor && WaitingEditor->Editor->Unsaved()) BackToEditor();
  if (GameMode == MODE_MAP && TMapPtr && TMapPtr->Editor) return TMapPtr->Editor->MayClose();
  return true;
}

namespace {

class DeviceScreen final : public MovieScreen {
 public:
  void ShowMovieFrame(const uint32_t* argb, const MoviePlacement& place) override {
    PresentPicture(argb, place.x, place.y, place.width, place.height);
  }
};
}  // namespace

MovieScreen& DeviceMovieScreen() {
  static DeviceScreen screen;
  return screen;
}

void SetupAll(GameSession& game) {
  Game = &game;
  // Each subsystem installs the handlers of its own script commands.
  RegisterTalkCommands();
  // Not the tick count: the clock starts at 0 on its first use, so every run would roll the same
  // numbers. A --seed given on the command line replaces this once start-up is done.
  SeedRandom(EntropySeed());
  if (!CreateRenderDevice()) return;  // the quit message is posted; nothing else starts
  SetupViewPort();
  SetBaseAlphaState();
  DXShow = CreateDXShow(ghWnd, &DeviceMovieScreen());
  InitMusic(ghWnd);
  DInputInit(ghWnd);
  SndS012 = LoadWave("Data\\Wave\\s012.wav");
  SndClick = LoadWave("Data\\Wave\\Click.wav");
  SndWarning = LoadWave("Data\\Wave\\Wraning.wav");
  SndTalk = LoadWave("Data\\Wave\\Talk.wav");
  SndMPClick = LoadWave("Data\\Wave\\MPClick.wav");
  SndScrollClick = LoadWave("Data\\Wave\\ScrollClick.wav");
  InitData(*Game);
  InitPackBag(*Game);
  RegisterPanelCommands();
}

void ShutdownAll() {
  // Quitting: nothing is left to show a failed save on, so its line is all there is.
  if (TMapPtr) SaveLeavingMap(*TMapPtr);
  delete TitlePtr;
  TitlePtr = nullptr;
  delete TMapPtr;
  TMapPtr = nullptr;
  delete WaitingEditor;
  WaitingEditor = nullptr;
  Notices.Release();
  ReleaseWave(&SndS012);
  ReleaseWave(&SndWarning);
  ReleaseWave(&SndClick);
  ReleaseWave(&SndMPClick);
  ReleaseWave(&SndScrollClick);
  ReleaseWave(&SndTalk);
  DInputRelease();
  delete DXShow;
  DXShow = nullptr;
  ReleaseMusic();
  ReleaseRenderDevice();
  Game = nullptr;
}

void SetupTitleMode() {
  delete TitlePtr;
  TitlePtr = new TTitle();
  GameMode = MODE_TITLE;
  CursorCellX = 0;
}

void SetupMapMode(const char* map_name, int x, int y) {
  ClearScreen();
  // The title lives only in title mode; its figures share the animation cache the new map
  // empties, so it goes first.
  delete TitlePtr;
  TitlePtr = nullptr;
  if (TMapPtr) SaveLeavingMap(*TMapPtr);
  delete TMapPtr;
  TMapPtr = new TMAP(map_name, *Game, MakeCombatRules());
  GameMode = MODE_MAP;
  if (map_name) {
    // The hero's starting skill slots are set up here once the main panel exists.
    InitData(*Game);
    TMapPtr->Mode = MAPMODE_STARTING;
    TMapPtr->HeroIndex = Game->HeroIndex;
    ViewMan = nullptr;
    TMapPtr->ChangeMap(map_name, x, y);
    CursorCellX = 0;
  } else {
    TMapPtr->Mode = MAPMODE_EDITOR;
    TMapPtr->Editor = editor::MakeEditor(*TMapPtr);
    CursorCellX = 144;
  }
}

int SetupVideoMode(const std::string& path, int scaled, int width, int height) {
  ClearScreen();
  ClearScreen();
  GameMode = MODE_MOVIE;
  if (TraceOpen()) {
    const size_t slash = path.find_last_of("/\\");
    TraceEvent("movie", ", \"name\": " +
                            JsonString(slash == std::string::npos ? path : path.substr(slash + 1)));
  }
  if (DXShow) DXShow->OpenMovieClip(path, scaled, width, height);
  ClearScreen();
  if (pd3dDevice) {
    if (SpritePtr) SpritePtr->OnLostDevice();
    pd3dDevice->Reset(&D3DPresentParams);
    if (MovieStep != 5) SetupViewPort();
    SetBaseAlphaState();
    if (SpritePtr) SpritePtr->OnResetDevice();
  }
  return DXShow ? DXShow->PlayMovieClip() : 0;
}

void NextMovie() {
  ghWnd->SetCursorPos(400, 300);
  switch (MovieStep) {
    case 0:
      SetupVideoMode(MediaRoot + "Soft.avi", 1, 800, 600);
      MovieStep = 1;
      break;
    case 1:
      SetupVideoMode(MediaRoot + "Title.mpg", 1, 800, 600);
      MovieStep = 2;
      break;
    case 2:
      SetupVideoMode(MediaRoot + "Opening.avi", 1, 800, 375);
      MovieStep = 3;
      break;
    case 5:
      MovieStep = 6;
      SetupVideoMode(MediaRoot + "Credits.avi", 0, 0, 0);
      break;
    default:
      SetupTitleMode();
      break;
  }
}

void SkipMovie() {
  if (MovieStep >= 5) return;
  if (DXShow) {
    DXShow->StopMovieClip();
    DXShow->CloseMovieClip();
  }
  NextMovie();
}

void MovieIdle() {
  CursorShow = 0;
  if (!DXShow || DXShow->MovieState() != MEDIA_RUNNING) NextMovie();
  if (pd3dDevice && pd3dDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
    // The sprite object is let go first: the device refuses its Reset while it is live, and the
    // movie would stay frozen until the next one.
    RenderReset();
    RenderRestore();
    ghWnd->SetCursorPos(0, 0);
  }
}

void StartGame(int result) {
  if (result == 3) {
    ghWnd->PostQuitMessage(0);
    return;
  }
  if (result != 1 && result != 2) return;
  delete TitlePtr;
  TitlePtr = nullptr;
  if (result == 1) {
    // Continue: the points from the hero's save files, then the save game names the place.
    LoadPoints(*Game, Game->HeroIndex + 1, true);
    InitPackBag(*Game);
    Game->Floors.clear();
    Game->ForgetOldFloors = false;
    SetupMapMode("T01R01", 100, 100);
    TMapPtr->SaveOnExit = true;
    if (LoadGame(*Game, Game->HeroIndex)) SyncHeroFromRecords(*Game);
    RefreshWeaponSkill(*Game);
    const LocationRec town = Game->Town;
    TMapPtr->ChangeMap(FieldText(town.MapName), town.X & ~31, town.Y & ~31);
    TMapPtr->Panels.StartSlots();
    Notices.Clear();
    Game->Dungeon = {};
    return;
  }
  // A new game: fresh points, no items left on any floor, and a save from the first moment. The
  // old game's floors go with that save, so a save that fails leaves the old game whole.
  LoadPoints(*Game, Game->HeroIndex + 1, false);
  InitPackBag(*Game);
  Game->Floors.clear();
  Game->ForgetOldFloors = true;
  InitData(*Game);
  std::string map = "T01R01";
  int x = 1280, y = 1504;
  if (!Data.NewGame.empty()) {
    map = Data.NewGame[0].MapName;
    x = Data.NewGame[0].X;
    y = Data.NewGame[0].Y;
  }
  SetupMapMode(map.c_str(), x & ~31, y & ~31);
  TMapPtr->SaveOnExit = true;
  const bool saved = SaveGame(*Game);
  TMapPtr->Panels.StartSlots();
  Notices.Clear();
  if (!saved) PushNotice(kSaveFailedMessage, kSaveFailedMs);
  InitStartScript(*TMapPtr);
  Game->Dungeon = {};
  Game->Return = {};
}

void TakeTitleResult() {
  if (!TitlePtr) return;
  const int result = TitlePtr->Result();
  if (result == 0) return;
  const int hero = TitlePtr->SelectedHero();
  if (result == 1 || result == 2) {
    if (hero != 1 && hero != 2) return;  // no hero chosen: nothing to start
    Game->HeroIndex = hero - 1;
  }
  TraceEvent("title", ", \"result\": " + std::to_string(result) +
                          ", \"hero\": " + std::to_string(result == 3 ? -1 : Game->HeroIndex));
  StartGame(result);
}

void RenderFrame() {
  CursorShow = 1;
  CursorCellX = 0;
  CursorCellY = 0;

  if (GameMode == MODE_MAP && TMapPtr) {
    if (TMapPtr->Editor)
      if (const auto play = TMapPtr->Editor->TakePlayRequest()) StartPlayTest(*play);
    if (WaitingEditor && (TMapPtr->SubState == SUB_ENDING || TMapPtr->SubState == SUB_TO_TITLE ||
                          TMapPtr->SubState == SUB_TO_TITLE2))
      BackToEditor();
    if (TMapPtr->SubState == SUB_ENDING) {
      if (DXShow) {
        DXShow->StopSoundClip();
        DXShow->CloseSoundClip();
      }
      delete TMapPtr;
      TMapPtr = nullptr;
      MovieStep = 5;
      SetupVideoMode(MediaRoot + "Ending.avi", 1, 800, 375);
      if (pd3dDevice)
        pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackgroundColour, 1.0f,
                          0);
      return;
    }
    if (TMapPtr->SubState == SUB_TO_TITLE || TMapPtr->SubState == SUB_TO_TITLE2) {
      if (SaveLeavingMap(*TMapPtr)) {
        delete TMapPtr;
        TMapPtr = nullptr;
        SetupTitleMode();
      } else {
        // The game goes on where it was; the player may try again.
        TMapPtr->SubState = SUB_FREE;
      }
    }
  }

  if (!pd3dDevice) return;

  if (pd3dDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
    RenderReset();
    if (GameMode == MODE_TITLE && TitlePtr) TitlePtr->OnLostDevice();
    if (GameMode == MODE_MAP && TMapPtr) TMapPtr->OnLostDevice();
    RenderRestore();
    if (GameMode == MODE_TITLE && TitlePtr) TitlePtr->OnResetDevice();
    if (GameMode == MODE_MAP && TMapPtr) TMapPtr->OnResetDevice();
    return;
  }

  // A frame no one will see (headless, no shot after it) runs every step of the game, hover and
  // draw order included, but the device leaves its pixels alone.
  pd3dDevice->SetComposing(!ghWnd || ghWnd->PictureWanted());
  pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackgroundColour, 1.0f, 0);
  pd3dDevice->BeginScene();
  pd3dDevice->SetVertexShader(D3DFVF_QUADVERTEX);
  if (SpritePtr) SpritePtr->Begin();

  if (GameMode == MODE_TITLE && TitlePtr) {
    TitlePtr->Show();
  } else if (GameMode == MODE_MAP && TMapPtr) {
    TMapPtr->Show();
  }

  if (CursorShow) DrawCursor(MouseX, MouseY);
  DrawFade();

  if (SpritePtr) SpritePtr->End();
  pd3dDevice->EndScene();
  pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
  // Whatever draws outside the frame (a movie's first clear, the editor's) is always seen.
  pd3dDevice->SetComposing(true);
}

int MessageLoop(Host* window) {
  Msg msg;
  bool first_frame = true;
  for (;;) {
    if (GameMode == MODE_MOVIE) {
      MovieIdle();
      if (!window->GetMessage(msg)) break;
      WindowProc(window, msg.message, msg.wParam, msg.lParam);
    } else if (window->PeekMessage(msg)) {
      if (msg.message == WM_QUIT) break;
      WindowProc(window, msg.message, msg.wParam, msg.lParam);
    } else {
      RenderFrame();
      if (first_frame) {
        first_frame = false;
        // Start-up time is something we keep low; this line is what its bench waits for.
        const auto since = std::chrono::steady_clock::now() - kProgramLoaded;
        LogVerbose("start-up: first frame drawn %.1f ms after the program was loaded\n",
                   std::chrono::duration<double, std::milli>(since).count());
      }
      window->FrameDone();
    }
  }
  return static_cast<int>(msg.wParam);
}
