#pragma once
// The map-mode object: alive only in map mode, it owns everything of the loaded map (floor,
// static objects, effects, figures, the cell grid), the camera, the per-frame game step and the
// world draw. Mode 0 runs the game, 1 the map editor; 99 is a game about to start, which becomes
// game mode at its next frame.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "anim/AStar.h"
#include "data/GameSession.h"
#include "map/AreaGuide.h"
#include "map/DrawList.h"
#include "map/FloorStream.h"
#include "map/Footsteps.h"
#include "map/GroundItems.h"
#include "map/HeldKeys.h"
#include "map/MapContent.h"
#include "map/MapFile.h"
#include "map/MapPanels.h"
#include "map/PadPlay.h"
#include "map/PanelFocus.h"
#include "map/SubState.h"
#include "map/WorldRules.h"
#include "platform/Font.h"
#include "platform/Texture.h"
#include "script/Script.h"
#include "ui/DamageNumbers.h"
#include "ui/NoticeBar.h"
#include "ui/TalkWindow.h"

constexpr int MAPMODE_GAME = 0;
constexpr int MAPMODE_EDITOR = 1;
constexpr int MAPMODE_STARTING = 99;

// What goes on from one map mode to the next: the script run (each map object starts it idle),
// the notices and the footstep table the scripts set. The shell keeps it and hands it to every
// map object it makes; a map made without one keeps its own.
struct PlayState {
  ScriptRun Script;
  NoticeBar Notices;
  StepSounds StepSoundTable = kDefaultStepSounds;
};

// A door's record, filled by the map's script: kind 2 runs the door section here, 1 changes
// the map and then runs the section of the map left, any other kind only changes the map.
class TMAP;

struct DoorRec {
  int32_t A = 0, Kind = 0, B = 0;
  char MapName[16] = {};
  int32_t X = 0, Y = 0, Zero = 0;
};
static_assert(sizeof(DoorRec) == 40);
// A cell's door field holds 0-63, the table 32 records: a number past it is no door.
constexpr int kDoorCount = 32;

// "Play this map": the map the editor saved for the game and the hero's point on it.
struct PlayRequest {
  std::string Map;
  int X = 0, Y = 0;
};

// The built-in editor lives in a library above the map: in Mode 1 the frame, the mouse handlers
// and the typed characters go to it, one call each.
class MapEditor {
 public:
  virtual ~MapEditor() = default;
  virtual void Show() = 0;
  virtual void LButtonDown(int x, int y) = 0;
  virtual void LButtonUp(int x, int y) = 0;
  virtual void RButtonUp(int x, int y) = 0;
  virtual void CharInput(uint32_t ch) = 0;
  // The editor's part of the --state dump: one JSON object.
  virtual std::string StateJson() const = 0;
  // The shell asks once a frame whether the editor wants the game started on a map; the editor
  // waits, its map object kept aside, until the game ends and Resume brings it back.
  virtual std::optional<PlayRequest> TakePlayRequest() { return std::nullopt; }
  virtual void Resume(bool /*played*/) {}
  // The window is asked to close: true when no unsaved edit would be lost. Otherwise the editor
  // asks its user, as for leaving, and ends the program itself if the edits are to go.
  virtual bool MayClose() { return true; }
  virtual bool Unsaved() const { return false; }
};
// The hero's AttackID of a walk to a person (talk on arrival) and to a box (open on arrival).
constexpr int32_t kArriveTalk = 2001;
constexpr int32_t kArriveBox = 1000;

// The map-mode object, built from parts: the floor stream (Floor), the held keys and the
// footsteps (Keys, Steps), the loaded content (Content, released in one place), the cell grid
// and the doors; the per-frame game step and the world draw tie them together.
class TMAP {
 public:
  // A null name makes the editor's empty map on the "Blank" floor. The map plays `game`, which
  // outlives it. Without rules the map has no fights (the editor, and tests of the map alone).
  // `play` (which outlives the map) carries the script run and the notices on to the next map
  // object; without it the map keeps its own.
  explicit TMAP(const char* map_name, GameSession& game,
                std::unique_ptr<WorldRules> rules = nullptr, PlayState* play = nullptr);
  ~TMAP();
  TMAP(const TMAP&) = delete;
  TMAP& operator=(const TMAP&) = delete;

  // One frame of the current mode.
  void Show();
  void GameShow();
  void EditShow();

  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonDown(int x, int y);
  void RButtonUp(int x, int y);
  // The drag re-aim of a walking or attack-holding hero (game mode only).
  void MouseMove(int x, int y);
  void CharInput(uint32_t ch);
  void OnLostDevice();
  void OnResetDevice();

  // Loads Data\Map\<name> (name ends in .Map). A map file or floor that is missing or damaged
  // is reported once and the current map stays as it was: false. With `own_name` (the editor's
  // load) the map is called that, as written, whatever name its header holds, and its people
  // and cells are read from the files of that name.
  bool LoadProject(const std::string& name, const std::string& own_name = {});
  // Why the people or the cells of the last load were not read from files that exist (empty
  // when they loaded or have no file): the map then stands without them.
  struct PartProblems {
    std::string People, Cells;
  } LoadProblems;
  // Releases the loaded map's content (figures, objects, effects, items, the animation cache).
  void ClearMap();
  bool LoadM16Floor(const std::string& path);
  void Load2Texture() { Floor.LoadWindow(CameraX, CameraY); }
  void DrawFloor() { Floor.Draw(CameraX, CameraY); }
  void FollowHero();
  void DrawWorld();
  // The keyboard's game keys, read once a frame.
  void GameKeys();
  void StepSound();
  // Switches to a map and puts the hero at (x, y), standing; false (current map kept whole)
  // when the map cannot be loaded.
  bool ChangeMap(const std::string& name, int x, int y);
  void SetupHero();

  // Walking.
  void BeginWalk();
  // A path round props and people to the hero's target, or to the open cell nearest it when
  // the target is blocked; the hero stands when there is none.
  void FindPath();
  void TurnStep();
  void HeroStep();
  void MonsterStep(HumanAnm& a);
  bool StepOntoCell(float nx, float ny);
  HumanAnm* FindBlocker(HumanAnm& a, int ignore);
  bool ArrivalCheck();
  void ResumeHunt(HumanAnm& a, int state);
  // The hero's step of the frame by sub-state, then the camera.
  void HeroFrame();

  // Grid and cells.
  uint32_t CellAt(int cx, int cy) const;
  bool ReadMapInfo();
  bool WriteMapInfo(std::string* error = nullptr);
  // Writes the loaded map's .Map and .NPC (the editor's save).
  bool WriteMap(std::string* error = nullptr);
  // The loaded map as its files hold it.
  MapFileData ToFileData() const;
  std::vector<NpcRec> PeopleRecords() const;

  HumanAnm* FindActor(int id) const { return Content.FindActor(id); }
  // The hero's figure, null before it is set up.
  HumanAnm* Hero() const { return Content.Hero; }
  std::string MapName() const { return FieldText(Header.MapName); }
  // The door record of a cell's door number, or null for 0 and for numbers past the table
  // (said once per map).
  const DoorRec* Door(int number);

  int Mode = MAPMODE_GAME;
  int SubState = SUB_FREE;
  int DungeonMap = 0;
  platform::Texture* PanelTex[6] = {};
  platform::Texture* ItemIconTex = nullptr;
  platform::Texture* SoundNumTex = nullptr;
  platform::Texture* SItemTex = nullptr;
  int PanelOpen = 0;
  platform::Font* FontA = nullptr;
  platform::Font* FontB = nullptr;
  platform::Font* FontC = nullptr;
  platform::Font* FontD = nullptr;
  int CameraX = 0, CameraY = 0;
  int MouseMapX = 0, MouseMapY = 0;
  FloorStream Floor;
  int HeroCell = 0;
  std::vector<uint32_t> Grid;
  int GridWidth = 0, GridHeight = 0;
  uint32_t Now = 0, LastFrame = 0, FrameDelta = 0;
  uint32_t WaitStart = 0, WaitLength = 0;
  MapHeader Header;
  int HoverNpc = -1;
  int HoverBox = -1;
  int PickIndex = -1;
  // The ground items' and boxes' hover and pending pick-up.
  LootState Loot;
  int WorldActive = 1;
  int FireTick = 0, PrevFireTick = 0, FireSum = 0;
  int HeroIndex = 0;
  int LastDoor = 0, LastDoorCell = 0;

  HeldKeys Keys;
  // Walking in a held direction, the pad's buttons and its target in front.
  PadPlay Pad;
  PanelFocus Focus;
  Footsteps Steps;
  // The path finder over the grid, set up after every load.
  AStar PathFinder;
  // How many times this walk has gone round a person who stepped into it (a wanderer may keep
  // stepping in; the hero gives up after a few).
  int WalkDetours = 0;
  // 1 walks the hero at the run speed, 0 at the walk speed.
  int RunMode = 1;

  DoorRec DoorTable[kDoorCount];
  int MusicNumber = -1;
  // The door change of sub-state 4001.
  void DoorChange();

  // The game this map is part of.
  GameSession& Session;
  // Saved by the shell whenever the map mode ends (not by tests or development starts).
  bool SaveOnExit = false;
  // The floor as the game keeps it when the hero leaves this map (a dungeon's items stay).
  void LeaveFloor();
  // A game started from the editor's "play this map": F12 ends it, back to the editor.
  bool PlayTest = false;

  MapContent Content;

 private:
  std::unique_ptr<PlayState> own_play_;

 public:
  // What the map carries on to the next map mode: the script run, the notices, the footstep
  // table.
  PlayState& Play;
  // The map's script run; the talk window below makes it wait.
  ScriptRun& Script;
  // The talk window (drawn at step 9 of the frame; its commands live with it).
  TalkWindow Talk{Script};
  DrawList World;
  MapPanels Panels{Session, Play.Notices};
  // The damage of each landed hit, rising over the struck figure (drawn after the world).
  DamageNumbers Damage;
  // The area's name, the quest givers' signs and the area map.
  AreaGuide Guide;
  // Set by the shell when the map mode starts as the editor.
  std::unique_ptr<MapEditor> Editor;
  // The rules of figures and fights, given by the shell; may be null.
  std::unique_ptr<WorldRules> Rules;

 private:
  // The draw list points into the content: both are let go together.
  void ReleaseContent();
  void AddFigure(HumanAnm& a, bool hero, bool box);
  void AddEffect(EFFECT_ANM& e);
  bool door_reported_ = false;
};
