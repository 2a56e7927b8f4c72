#include "map/Map.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "anim/AnmData.h"
#include "audio/SoundBank.h"
#include "data/BoxState.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/Font.h"
#include "gfx/Rle16.h"
#include "gfx/Texture.h"
#include "map/Keyboard.h"
#include "map/Portal.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/KeyCodes.h"
#include "platform/Mouse.h"
#include "platform/Random.h"

using namespace platform;

TMAP::TMAP(const char* map_name, GameSession& game, std::unique_ptr<WorldRules> rules,
           PlayState* play)
    : Session(game),
      own_play_(play ? nullptr : std::make_unique<PlayState>()),
      Play(play ? *play : *own_play_),
      Script(Play.Script),
      Rules(std::move(rules)) {
  LoadTexture(&SoundNumTex, "DATA\\Panel\\SoundNum.tga", D3DFMT_A8R8G8B8);
  LoadTexture(&SItemTex, "Data\\Panel\\SItem.tga", D3DFMT_A4R4G4B4);
  FontA = CreateGameFont(200, 580 << 4 | 1);
  FontB = CreateGameFont(160, 0);
  FontC = CreateGameFont(180, 4);
  FontD = CreateGameFont(160, 0);
  Floor.WindowSize = 12;
  if (!map_name) {
    // The editor's new map: the blank floor under an empty header.
    SetField(Header.MapName, "NEW");
    SetField(Header.FloorName, "Blank");
    if (LoadM16Floor(MapPath("Blank.MT16"))) {
      GridWidth = Floor.MapWidth / kCellSize;
      GridHeight = Floor.MapHeight / kCellSize;
      Grid.assign(static_cast<size_t>(GridWidth) * GridHeight, 0);
    }
  }
  Mode = MAPMODE_GAME;
  WorldActive = 1;
  LoadTexture(&PanelTex[0], "Data\\Panel\\panel01.tga", D3DFMT_A4R4G4B4);
  for (int i = 1; i <= 5; ++i)
    LoadTexture(&PanelTex[i], ("Data\\Panel\\panel01_" + std::to_string(i) + ".tga").c_str(),
                D3DFMT_A4R4G4B4);
  LoadTexture(&ItemIconTex, "Data\\Panel\\Itemicon11.tga", D3DFMT_A4R4G4B4);
  Steps.Load(Play.StepSoundTable);
  // A run left over from an earlier map mode (lines after ending) must not go on in this one.
  Script.State = SCRIPT_IDLE;
  Script.ClearDeadSections();
  Session.Mapci = 0;
  std::memset(Session.Manci, 0, sizeof Session.Manci);
  std::memset(Session.Boxes, 0, sizeof Session.Boxes);
  ClearNumberedSounds();
  Session.PortalRequest = 0;
}

TMAP::~TMAP() {
  if (own_play_) own_play_->Notices.Release();
  Editor.reset();
  Steps.Release();
  ReleaseContent();
  ReleaseFont(&FontA);
  ReleaseFont(&FontB);
  ReleaseFont(&FontC);
  ReleaseFont(&FontD);
  PathFinder.Setup(nullptr, 0, 0);
  Grid.clear();
  Floor.Release();
  for (auto*& t : PanelTex) ReleaseTexture(&t);
  ReleaseTexture(&ItemIconTex);
  ReleaseTexture(&SoundNumTex);
  ReleaseTexture(&SItemTex);
}

void TMAP::LeaveFloor() {
  if (DungeonMap && Header.MapName[0] != 0)
    Session.Floors[MapName()] = KeptGroundItems(Content.GroundItems);
}

void TMAP::ReleaseContent() {
  World.Clear();
  Loot.Forget();
  Content.Release();
}

void TMAP::ClearMap() {
  ReleaseContent();
  Talk.Portrait.reset();
}

void TMAP::Show() {
  if (Mode == MAPMODE_GAME || Mode == MAPMODE_STARTING)
    GameShow();
  else if (Mode == MAPMODE_EDITOR)
    EditShow();
}

void TMAP::GameShow() {
  Now = GetTickCount();
  FrameDelta = Now - LastFrame;
  Mode = MAPMODE_GAME;
  GameKeys();
  ScriptFrame(*this);
  if (!WorldActive) return;
  // The steps of a frame in their order; each subsystem joins at its own step and nowhere else.
  // 1. A main-panel button held for more than 200 ms is released (the main panel).
  Panels.ReleaseHeldButton(*this);
  // 2. The counter watch.
  WatchFrame(*this);
  // 3. A pending town-portal request; sub-states 5001 and 5003 (the portal).
  PortalFrame(*this);
  // 4. The hero's step by sub-state, then the other figures and effects (walking here; combat,
  //    monsters and people join with their subsystems).
  if (Rules) Rules->FiguresStep(*this);
  HeroFrame();
  Guide.Frame(*this);
  // 5.-7. The floor, the footstep, the world, the quest givers' signs, the area's name.
  DrawFloor();
  StepSound();
  DrawWorld();
  Damage.Draw(Session.Texts.Message, FontA, CameraX, CameraY, Now);
  Pad.Draw(*this);
  Guide.DrawMarkers(*this);
  Guide.DrawBanner(*this);
  // 8. The hovered target's name box (the main panel).
  Panels.DrawTargetName(*this);
  // 9. The talk window when it is shown.
  Talk.Draw(FontA, FontB, MouseX, MouseY, Now);
  // 10. The open panel's update (closed on death, on the portal's fade, or when it asks).
  Panels.UpdateOpenPanel(*this);
  // 11. The notices, the main panel, the open panel's draw.
  Panels.Draw(*this);
  // The area map over the world and the panels, under the tooltips.
  Guide.DrawAreaMap(*this);
  // 12. The cursor's tooltip zones.
  Panels.Tooltip(*this);
  // 13. The death menu (sub-state 30001 and above).
  if (SubState >= SUB_DEAD && Rules) Rules->DeathScreen(*this);
  Focus.Draw();
  LastFrame = Now;
}

void TMAP::EditShow() {
  if (Editor) return Editor->Show();
  Now = GetTickCount();
  DrawFloor();
  DrawWorld();
  LastFrame = Now;
}

void TMAP::StepSound() {
  if (!Content.Hero) return;
  const uint32_t cell = HeroCell >= 0 && static_cast<size_t>(HeroCell) < Grid.size()
                            ? Grid[static_cast<size_t>(HeroCell)]
                            : 0;
  Steps.Step(Now, Content.Hero->Moving, CellSound(cell), Content.Hero->FrameInterval);
}

void TMAP::GameKeys() {
  // Keys and pad buttons as the actions they are bound to. The panels' rules are written in the
  // default keys: each press reaches them as the default key of its action.
  struct Press {
    Action action;
    bool down;
    KeyEvent raw;  // the key as pressed (code 0 for a pad button)
  };
  const Controls& controls = GameControls();
  KeyEvent keys[32];
  const size_t key_count = ReadKeyboard(keys, 32);
  Press presses[32 + PadState::kCapacity];
  size_t n = 0;
  // While a panel, a talk choice or the death menu shows, the direction, confirm and other
  // presses move and use its selection instead (releases still reach the map, so that nothing
  // stays held).
  Focus.Frame(*this);
  PadState* pad = GamePad();
  PadEvent buttons[PadState::kCapacity];
  const size_t button_count = pad ? pad->Read(buttons, PadState::kCapacity) : 0;
  const bool focused = (key_count || button_count) && Focus.Refresh(*this) != PanelFocus::kNone;
  for (size_t i = 0; i < key_count; ++i) {
    const Action a = controls.ForKey(keys[i].code);
    const bool down = (keys[i].data & 0x80) != 0;
    if (focused && down && Focus.Press(*this, ui::NavOf(a))) continue;
    presses[n++] = {a, down, keys[i]};
  }
  for (size_t i = 0; i < button_count; ++i) {
    const Action a = controls.ForPad(buttons[i].button);
    if (focused && buttons[i].down) {
      const ui::Nav nav = ui::NavOfPad(buttons[i].button);
      if (Focus.Press(*this, nav != ui::Nav::kNone ? nav : ui::NavOf(a))) continue;
    }
    if (focused && !buttons[i].down && ui::NavOfPad(buttons[i].button) != ui::Nav::kNone) continue;
    if (a != Action::kNone && !Pad.Button(*this, a, buttons[i].down))
      presses[n++] = {a, buttons[i].down, {}};
  }
  KeyEvent as_default[std::size(presses)];
  size_t default_count = 0;
  for (size_t i = 0; i < n; ++i) {
    Pad.WalkKey(presses[i].action, presses[i].down);
    const uint8_t code = presses[i].raw.code ? controls.AsDefaultKey(presses[i].raw.code)
                                             : ActionInfo(presses[i].action).key;
    if (code != kNoKey)
      as_default[default_count++] = {code, static_cast<uint8_t>(presses[i].down ? 0x80 : 0)};
  }
  Pad.Frame(*this, pad);
  if (Panels.PanelKeys(as_default, default_count)) return;
  for (size_t i = 0; i < n; ++i) {
    // Held keys: a press sets the flag and a release clears it; other releases are ignored.
    if ((presses[i].raw.code && Keys.Apply(presses[i].raw) && presses[i].action == Action::kNone) ||
        !presses[i].down)
      continue;
    const Action action = presses[i].action;
    switch (action) {
      case Action::kRunToggle:
        RunMode = RunMode ? 0 : 1;
        if (Content.Hero) Content.Hero->Speed = HeroSpeed(RunMode != 0);
        break;
      case Action::kRefillHp:
        if (Keys.Ctrl && Content.Hero) {
          PlayWave(SndWarning, 0);
          RefillHero(Session, true, false);
        }
        break;
      case Action::kRefillMp:
        if (Keys.Ctrl && Content.Hero) {
          PlayWave(SndWarning, 0);
          RefillHero(Session, false, true);
        }
        break;
      case Action::kAddGold:
        if (Keys.Shift()) {
          PlayWave(SndWarning, 0);
          Session.Bag.Gold += 100;
        }
        break;
      case Action::kQuick1:
      case Action::kQuick2:
      case Action::kQuick3:
      case Action::kQuick4:
        Panels.QuickKey(*this, static_cast<int>(action) - static_cast<int>(Action::kQuick1));
        break;
      case Action::kQuestLog:
        Panels.OpenPanel(*this, PANEL_QUEST);
        break;
      case Action::kBag:
        Panels.OpenPanel(*this, PANEL_ITEM);
        break;
      case Action::kSkillPanel:
        Panels.OpenPanel(*this, PANEL_SKILL);
        break;
      case Action::kOptions:
        Panels.OpenPanel(*this, PANEL_OPTION);
        break;
      case Action::kAreaMap:
        Guide.ToggleMap();
        break;
      case Action::kLeavePlayTest:
        if (PlayTest) SubState = SUB_TO_TITLE;
        break;
      case Action::kSkill1:
      case Action::kSkill2:
      case Action::kSkill3:
      case Action::kSkill4:
      case Action::kSkill5:
      case Action::kSkill6:
      case Action::kSkill7:
      case Action::kSkill8:
        Panels.SkillKey(static_cast<int>(action) - static_cast<int>(Action::kSkill1));
        break;
      case Action::kSkillPrevious:
      case Action::kSkillNext:
        Panels.NextSkillKey(action == Action::kSkillNext ? 1 : -1);
        break;
      default:
        break;
    }
  }
}

void TMAP::LButtonUp(int x, int y) {
  if (Mode == MAPMODE_EDITOR && Editor) return Editor->LButtonUp(x, y);
  if (Mode != MAPMODE_GAME || !WorldActive) return;
  Talk.LButtonUp(x, y);
  if (SubState == SUB_WAIT) SubState = SUB_FREE;
  Panels.LButtonUp(*this, x, y);
}
void TMAP::RButtonDown(int x, int y) {
  if (Mode != MAPMODE_GAME || !WorldActive) return;
  // The press that ends a held attack or a channel does only that.
  const int was = SubState;
  // A held attack ends with any press (the delay before the next attack joins with combat).
  if (SubState == SUB_HOLD_ATTACK) {
    SubState = SUB_FREE;
    if (Content.Hero) Content.Hero->Stand(DungeonMap, Content.Hero->Dir);
  }
  if (Panels.RButtonDown(*this, x, y)) return;
  if (was == SUB_FREE && DungeonMap)
    Panels.UseRightSkill(*this);
  else if ((SubState == SUB_CHANNEL || SubState == SUB_CHANNEL2) && Content.Hero) {
    Content.Hero->Stand(DungeonMap, Content.Hero->Dir);
    SubState = SUB_FREE;
  }
}
void TMAP::RButtonUp(int x, int y) {
  if (Mode == MAPMODE_EDITOR && Editor) return Editor->RButtonUp(x, y);
  if (Mode != MAPMODE_GAME || !WorldActive) return;
  Panels.RButtonUp(*this, x, y);
}
void TMAP::CharInput(uint32_t ch) {
  if (Mode == MAPMODE_EDITOR && Editor) Editor->CharInput(ch);
}

void TMAP::OnLostDevice() {
  // Every font of the map: the device refuses to reset while any of them still holds it.
  for (platform::Font* f : {FontA, FontB, FontC, FontD})
    if (f) f->OnLostDevice();
  Panels.OnLostDevice();
}
void TMAP::OnResetDevice() {
  for (platform::Font* f : {FontA, FontB, FontC, FontD})
    if (f) f->OnResetDevice();
  Panels.OnResetDevice();
}

void TMAP::FollowHero() {
  if (Content.Hero) {
    const CameraPos c =
        CameraOnHero(Content.Hero->PosX, Content.Hero->PosY, Floor.MapWidth, Floor.MapHeight);
    CameraX = c.X;
    CameraY = c.Y;
  }
  MouseMapX = CameraX + MouseX;
  MouseMapY = CameraY + MouseY;
}
