#pragma once
// The map-mode object: alive only in map mode, it owns everything of the loaded map (floor,
// static objects, effects, figures, the cell grid), the camera, the per-frame game step and the
// world draw. Mode 0 runs the game, 1 the map editor; 99 is a game about to start, which becomes
// game mode at its next frame.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "anim/EffectAnm.h"
#include "anim/HumanAnm.h"
#include "data/SaveGame.h"
#include "map/DrawList.h"
#include "map/MapFile.h"
#include "platform/Font.h"
#include "platform/Texture.h"

constexpr int MAPMODE_GAME = 0;
constexpr int MAPMODE_EDITOR = 1;
constexpr int MAPMODE_STARTING = 99;

// Sub-states of the game (what the hero is doing); the combat, door, portal and editor ones
// belong to their subsystems.
constexpr int SUB_FREE = 0;
constexpr int SUB_WALK = 1001;
constexpr int SUB_TURN = 1002;
constexpr int SUB_HOLD_ATTACK = 3005;
constexpr int SUB_DOOR = 4001;
constexpr int SUB_WAIT = 4002;

// 1 walks the hero at the run speed, 0 at the walk speed.
extern int RunMode;
// The sound numbers of the eight footstep slots (two a ground kind); scripts may change them.
extern int StepSoundTable[8];

// A door's record, filled by the map's script: kind 2 runs the door section here, 1 changes
// the map and then runs the section of the map left, any other kind only changes the map.
struct DoorRec {
  int32_t A = 0, Kind = 0, B = 0;
  char MapName[16] = {};
  int32_t X = 0, Y = 0, Zero = 0;
};
static_assert(sizeof(DoorRec) == 40);

struct MapTexture {
  TexRec Rec;
  std::unique_ptr<platform::Texture> Tex;
};

struct TMapObj {
  int32_t Id = 0;
  int32_t TexIndex = 0;
  float X = 0, Y = 0, Z = 0;
  int32_t FileKind = 0;  // the kind as stored, written back unchanged
  TObj Obj;
};

struct MapEffect {
  char Name[16] = {};
  std::unique_ptr<EFFECT_ANM> Anm;
};

class TMAP {
 public:
  // A null name makes the editor's empty map on the "Blank" floor.
  explicit TMAP(const char* map_name);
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
  // is reported once and the current map stays as it was: false.
  bool LoadProject(const std::string& name);
  void ClearMap();
  bool LoadM16Floor(const std::string& path);
  void Load2Texture();
  void DrawFloor();
  void FollowHero();
  void DrawWorld();
  // The keyboard's game keys, read once a frame.
  void GameKeys();
  void StepSound();
  // Switches to a map and puts the hero at (x, y); false (current map kept) when the map
  // cannot be loaded.
  bool ChangeMap(const std::string& name, int x, int y);
  void SetupHero();

  // Walking.
  void BeginWalk();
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

  HumanAnm* FindActor(int id) const;
  std::string MapName() const { return FieldText(Header.MapName); }

  int Mode = MAPMODE_GAME;
  int SubState = SUB_FREE;
  int DungeonMap = 0;
  std::vector<std::unique_ptr<platform::Texture>> FloorTex;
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
  int MapWidth = 0, MapHeight = 0;
  int TileCols = 0, TileRows = 0, TileCount = 0;
  M16Directory Floor;
  int WindowCols = 0, WindowRows = 0;
  int WindowCol = 0, WindowRow = 0;
  int WindowSize = 12;
  int TileWidth = 0, TileHeight = 0;
  int HeroCell = 0;
  std::FILE* FloorFile = nullptr;
  std::vector<uint32_t> Grid;
  int GridWidth = 0, GridHeight = 0;
  uint32_t Now = 0, LastFrame = 0, FrameDelta = 0;
  uint32_t WaitStart = 0, WaitLength = 0;
  MapHeader Header;
  int TalkMode = 0;
  int HoverNpc = -1;
  int HoverBox = -1;
  int PickIndex = -1;
  int WorldActive = 1;
  int FireTick = 0, PrevFireTick = 0, FireSum = 0;
  int HeroIndex = 0;
  int LastDoor = 0, LastDoorCell = 0;

  // Held keys.
  int LeftShift = 0, RightShift = 0, Ctrl = 0;
  int KeyUp = 0, KeyLeft = 0, KeyRight = 0, KeyDown = 0;

  // Footsteps.
  int StepSounds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  uint32_t StepTick = 0, StepInterval = 150;
  int StepVariant = 0;

  DoorRec DoorTable[32];
  int MusicNumber = -1;
  // The play-once effect a script waits for.
  std::unique_ptr<EFFECT_ANM> ScriptEffect;
  void ReloadStepSounds() { LoadStepSounds(); }
  // The door change of sub-state 4001.
  void DoorChange();

  // Written when the map mode ends (not by tests or development starts).
  bool SaveOnExit = false;

  // World lists.
  std::vector<GroundItem> GroundItems;
  std::vector<MapTexture> Textures;
  std::vector<std::unique_ptr<TMapObj>> Objects;
  std::vector<std::unique_ptr<HumanAnm>> Actors;
  std::vector<std::unique_ptr<HumanAnm>> Boxes;
  std::vector<MapEffect> MapEffects;
  std::vector<std::unique_ptr<EFFECT_ANM>> Missiles, TimedEffects;
  std::unique_ptr<EFFECT_ANM> SkillEffect, HitEffect1, HitEffect2, SelfEffect;
  DrawList World;

 private:
  // The held-key flag a DirectInput code sets, or null.
  int* HeldFlag(uint8_t code);
  void LoadStepSounds();
  void ReleaseStepSounds();
  void ReleaseFloor();
  void FillSlot(platform::Texture* slot, int col, int row);
  void ShiftWindow(int dcol, int drow);
  void AddFigure(HumanAnm& a, bool hero, bool box);
  std::vector<uint8_t> tile_buffer_;  // one tile's RLE16 bytes, reused
  bool floor_reported_ = false;
  void AddEffect(EFFECT_ANM& e);
};
