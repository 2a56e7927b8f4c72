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
#include "map/Keyboard.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "ui/NoticeBar.h"
#include "ui/Title.h"

using namespace platform;

namespace {

// Set while the program's statics are made, after the dynamic libraries are in.
const std::chrono::steady_clock::time_point kProgramLoaded = std::chrono::steady_clock::now();

// The save step of the map mode, taken on every way out of it that keeps the game (the title,
// the death screen's title choice, quitting, another map mode): the floor the hero stands on
// goes with the save. A save that fails tells the player, and the game keeps everything for
// another try; false then.
bool SaveLeavingMap(TMAP& map) {
  if (!map.SaveOnExit || map.Mode == MAPMODE_EDITOR || map.SubState == SUB_ENDING) return true;
  map.LeaveFloor();
  if (SaveGame(map.Session)) return true;
  map.Panels.Notices.Push(kSaveFailedMessage, kSaveFailedMs);
  return false;
}

}  // namespace

Shell::Shell(GameSession& game) : game_(game), play_(std::make_unique<PlayState>()) {}

Shell::~Shell() = default;

// The game on the map the editor saved, with a new game's records and no save of its own; the
// editor waits aside until it ends.
void Shell::StartPlayTest(const PlayRequest& play) {
  std::unique_ptr<TMAP> editor = std::move(map_);
  LoadPoints(game_, game_.HeroIndex + 1, false);
  InitPackBag(game_);
  game_.Floors.clear();
  game_.Seen.clear();
  SetupMapMode(play.Map.c_str(), play.X, play.Y);
  if (map_->Floor.Loaded()) {
    map_->PlayTest = true;
    waiting_editor_ = std::move(editor);
    return;
  }
  map_.reset();
  map_ = std::move(editor);
  map_->Editor->Resume(false);
}

// The game started from the editor has ended: the editor comes back as it was left.
void Shell::BackToEditor() {
  map_.reset();
  map_ = std::move(waiting_editor_);
  game_mode_ = MODE_MAP;
  map_->Editor->Resume(true);
}

bool Shell::WindowMayClose() {
  // Edits behind a game started from the editor are what closing would lose: the editor comes
  // back to ask.
  if (waiting_editor_ && waiting_editor_->Editor && waiting_editor_->Editor->Unsaved())
    BackToEditor();
  if (game_mode_ == MODE_MAP && map_ && map_->Editor) return map_->Editor->MayClose();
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

void Shell::SetupAll() {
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
  InitData(game_);
  InitPackBag(game_);
}

void Shell::ShutdownAll() {
  // Quitting: nothing is left to show a failed save on, so its line is all there is.
  if (map_) SaveLeavingMap(*map_);
  title_.reset();
  map_.reset();
  waiting_editor_.reset();
  play_->Notices.Release();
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
}

void Shell::SetupTitleMode() {
  title_.reset();
  title_ = std::make_unique<TTitle>(game_.Texts);
  game_mode_ = MODE_TITLE;
  CursorCellX = 0;
}

void Shell::SetupMapMode(const char* map_name, int x, int y) {
  ClearScreen();
  // The title lives only in title mode; its figures share the animation cache the new map
  // empties, so it goes first.
  title_.reset();
  if (map_) SaveLeavingMap(*map_);
  map_.reset();
  map_ = std::make_unique<TMAP>(map_name, game_, MakeCombatRules(), play_.get());
  game_mode_ = MODE_MAP;
  if (map_name) {
    // The hero's starting skill slots are set up here once the main panel exists.
    InitData(game_);
    map_->Mode = MAPMODE_STARTING;
    map_->HeroIndex = game_.HeroIndex;
    map_->ChangeMap(map_name, x, y);
    CursorCellX = 0;
  } else {
    map_->Mode = MAPMODE_EDITOR;
    map_->Editor = editor::MakeEditor(*map_);
    CursorCellX = 144;
  }
}

int Shell::SetupVideoMode(const std::string& path, int scaled, int width, int height) {
  ClearScreen();
  ClearScreen();
  game_mode_ = MODE_MOVIE;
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
    if (movie_step_ != 5) SetupViewPort();
    SetBaseAlphaState();
    if (SpritePtr) SpritePtr->OnResetDevice();
  }
  return DXShow ? DXShow->PlayMovieClip() : 0;
}

void Shell::NextMovie() {
  ghWnd->SetCursorPos(400, 300);
  switch (movie_step_) {
    case 0:
      SetupVideoMode(MediaRoot + "Soft.avi", 1, 800, 600);
      movie_step_ = 1;
      break;
    case 1:
      SetupVideoMode(MediaRoot + "Title.mpg", 1, 800, 600);
      movie_step_ = 2;
      break;
    case 2:
      SetupVideoMode(MediaRoot + "Opening.avi", 1, 800, 375);
      movie_step_ = 3;
      break;
    case 5:
      movie_step_ = 6;
      SetupVideoMode(MediaRoot + "Credits.avi", 0, 0, 0);
      break;
    default:
      SetupTitleMode();
      break;
  }
}

void Shell::SkipMovie() {
  if (movie_step_ >= 5) return;
  if (DXShow) {
    DXShow->StopMovieClip();
    DXShow->CloseMovieClip();
  }
  NextMovie();
}

void Shell::MovieIdle() {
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

void Shell::StartGame(int result) {
  if (result == 3) {
    ghWnd->PostQuitMessage(0);
    return;
  }
  if (result != 1 && result != 2) return;
  title_.reset();
  if (result == 1) {
    // Continue: the points from the hero's save files, then the save game names the place.
    LoadPoints(game_, game_.HeroIndex + 1, true);
    InitPackBag(game_);
    game_.Floors.clear();
    game_.ForgetOldFloors = false;
    SetupMapMode("T01R01", 100, 100);
    map_->SaveOnExit = true;
    LoadGame(game_, game_.HeroIndex);
    RefreshWeaponSkill(game_);
    const LocationRec town = game_.Town;
    map_->ChangeMap(FieldText(town.MapName), town.X & ~31, town.Y & ~31);
    map_->Panels.StartSlots();
    map_->Panels.Notices.Clear();
    game_.Dungeon = {};
    return;
  }
  // A new game: fresh points, no items left on any floor, and a save from the first moment. The
  // old game's floors go with that save, so a save that fails leaves the old game whole.
  LoadPoints(game_, game_.HeroIndex + 1, false);
  InitPackBag(game_);
  game_.Floors.clear();
  game_.ForgetOldFloors = true;
  game_.Seen.clear();
  InitData(game_);
  std::string map = "T01R01";
  int x = 1280, y = 1504;
  if (!Data.NewGame.empty()) {
    map = Data.NewGame[0].MapName;
    x = Data.NewGame[0].X;
    y = Data.NewGame[0].Y;
  }
  SetupMapMode(map.c_str(), x & ~31, y & ~31);
  map_->SaveOnExit = true;
  const bool saved = SaveGame(game_);
  map_->Panels.StartSlots();
  map_->Panels.Notices.Clear();
  if (!saved) map_->Panels.Notices.Push(kSaveFailedMessage, kSaveFailedMs);
  InitStartScript(*map_);
  game_.Dungeon = {};
  game_.Return = {};
}

void Shell::TakeTitleResult() {
  if (!title_) return;
  const int result = title_->Result();
  if (result == 0) return;
  const int hero = title_->SelectedHero();
  if (result == 1 || result == 2) {
    if (hero != 1 && hero != 2) return;  // no hero chosen: nothing to start
    game_.HeroIndex = hero - 1;
  }
  TraceEvent("title", ", \"result\": " + std::to_string(result) +
                          ", \"hero\": " + std::to_string(result == 3 ? -1 : game_.HeroIndex));
  StartGame(result);
}

void Shell::TitleKeys() {
  // The title's own selection takes the keys and the pad; a press that ends the title starts
  // the game at once, as the mouse's release does.
  const platform::Controls& controls = GameControls();
  platform::KeyEvent keys[32];
  const size_t key_count = ReadKeyboard(keys, 32);
  for (size_t i = 0; i < key_count && title_; ++i)
    if (keys[i].data & 0x80) title_->Press(ui::NavOf(controls.ForKey(keys[i].code)));
  if (platform::PadState* pad = GamePad()) {
    platform::PadEvent buttons[platform::PadState::kCapacity];
    const size_t n = pad->Read(buttons, platform::PadState::kCapacity);
    for (size_t i = 0; i < n && title_; ++i) {
      if (!buttons[i].down) continue;
      const ui::Nav nav = ui::NavOfPad(buttons[i].button);
      title_->Press(nav != ui::Nav::kNone ? nav : ui::NavOf(controls.ForPad(buttons[i].button)));
    }
  }
  if (title_ && title_->Result() != 0) TakeTitleResult();
}

void Shell::RenderFrame() {
  CursorShow = 1;
  CursorCellX = 0;
  CursorCellY = 0;
  if (game_mode_ == MODE_TITLE && title_) TitleKeys();

  if (game_mode_ == MODE_MAP && map_) {
    if (map_->Editor)
      if (const auto play = map_->Editor->TakePlayRequest()) StartPlayTest(*play);
    if (waiting_editor_ && (map_->SubState == SUB_ENDING || map_->SubState == SUB_TO_TITLE ||
                            map_->SubState == SUB_TO_TITLE2))
      BackToEditor();
    if (map_->SubState == SUB_ENDING) {
      if (DXShow) {
        DXShow->StopSoundClip();
        DXShow->CloseSoundClip();
      }
      map_.reset();
      movie_step_ = 5;
      SetupVideoMode(MediaRoot + "Ending.avi", 1, 800, 375);
      if (pd3dDevice)
        pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackgroundColour, 1.0f,
                          0);
      return;
    }
    if (map_->SubState == SUB_TO_TITLE || map_->SubState == SUB_TO_TITLE2) {
      if (SaveLeavingMap(*map_)) {
        map_.reset();
        SetupTitleMode();
      } else {
        // The game goes on where it was; the player may try again.
        map_->SubState = SUB_FREE;
      }
    }
  }

  if (!pd3dDevice) return;

  if (pd3dDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
    RenderReset();
    if (game_mode_ == MODE_TITLE && title_) title_->OnLostDevice();
    if (game_mode_ == MODE_MAP && map_) map_->OnLostDevice();
    RenderRestore();
    if (game_mode_ == MODE_TITLE && title_) title_->OnResetDevice();
    if (game_mode_ == MODE_MAP && map_) map_->OnResetDevice();
    return;
  }

  // A frame no one will see (headless, no shot after it) runs every step of the game, hover and
  // draw order included, but the device leaves its pixels alone.
  pd3dDevice->SetComposing(!ghWnd || ghWnd->PictureWanted());
  pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackgroundColour, 1.0f, 0);
  pd3dDevice->BeginScene();
  pd3dDevice->SetVertexShader(D3DFVF_QUADVERTEX);
  if (SpritePtr) SpritePtr->Begin();

  if (game_mode_ == MODE_TITLE && title_) {
    title_->Show();
  } else if (game_mode_ == MODE_MAP && map_) {
    map_->Show();
  }

  if (CursorShow) DrawCursor(MouseX, MouseY);
  DrawFade();

  if (SpritePtr) SpritePtr->End();
  pd3dDevice->EndScene();
  pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
  // Whatever draws outside the frame (a movie's first clear, the editor's) is always seen.
  pd3dDevice->SetComposing(true);
}

MessageStepper::Step MessageStepper::Next() {
  if (!waiting_ && shell_.GameMode() == MODE_MOVIE) {
    shell_.MovieIdle();
    waiting_ = true;
  }
  if (waiting_) {
    if (!window_->WaitTurn(msg_)) return Step::kFrame;
    waiting_ = false;
    if (msg_.message == WM_QUIT) return Step::kQuit;
    WindowProc(shell_, window_, msg_.message, msg_.wParam, msg_.lParam);
    return Step::kMessage;
  }
  if (window_->PeekMessage(msg_)) {
    if (msg_.message == WM_QUIT) return Step::kQuit;
    WindowProc(shell_, window_, msg_.message, msg_.wParam, msg_.lParam);
    return Step::kMessage;
  }
  shell_.RenderFrame();
  if (first_frame_) {
    first_frame_ = false;
    // Start-up time is something we keep low; this line is what its bench waits for.
    const auto since = std::chrono::steady_clock::now() - kProgramLoaded;
    LogVerbose("start-up: first frame drawn %.1f ms after the program was loaded\n",
               std::chrono::duration<double, std::milli>(since).count());
  }
  window_->FrameDone();
  return Step::kFrame;
}

int Shell::MessageLoop(Host* window) {
  MessageStepper stepper(*this, window);
  while (stepper.Next() != MessageStepper::Step::kQuit) {
  }
  return stepper.ExitCode();
}
