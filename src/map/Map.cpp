#include "map/Map.h"

#include <algorithm>
#include <cstring>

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
#include "map/HeroSync.h"
#include "map/Keyboard.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/Mouse.h"
#include "platform/Random.h"
#include "script/Runner.h"

using namespace platform;

int RunMode = 1;
int StepSoundTable[8] = {1, 2, 3, 4, 5, 6, 7, 8};

namespace {
// DirectInput key codes the game answers.
constexpr uint8_t DIK_W = 17, DIK_LCONTROL = 29, DIK_RCONTROL = 157, DIK_G = 34, DIK_H = 35,
                  DIK_LSHIFT = 42, DIK_M = 50, DIK_RSHIFT = 54, DIK_UP = 200, DIK_LEFT = 203,
                  DIK_RIGHT = 205, DIK_DOWN = 208;

std::string MapPath(const std::string& file) {
  return "Data\\Map\\" + file;
}
}  // namespace

TMAP::TMAP(const char* map_name) {
  LoadTexture(&SoundNumTex, "DATA\\Panel\\SoundNum.tga", D3DFMT_A4R4G4B4);
  LoadTexture(&SItemTex, "Data\\Panel\\SItem.tga", D3DFMT_A4R4G4B4);
  FontA = CreateGameFont(200, 580 << 4);
  FontB = CreateGameFont(160, 0);
  FontC = CreateGameFont(180, 4);
  FontD = CreateGameFont(160, 0);
  WindowSize = 12;
  TalkMode = 0;
  if (!map_name) {
    // The editor's new map: the blank floor under an empty header.
    SetField(Header.MapName, "NEW");
    SetField(Header.FloorName, "Blank");
    if (LoadM16Floor(MapPath("Blank.MT16"))) {
      GridWidth = MapWidth / kCellSize;
      GridHeight = MapHeight / kCellSize;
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
  LoadStepSounds();
  mapci = 0;
  std::memset(manci, 0, sizeof manci);
  std::memset(BoxCI, 0, sizeof BoxCI);
  RunMode = 1;
  ClearNumberedSounds();
  PortalRequest = 0;
}

TMAP::~TMAP() {
  if (SaveOnExit && Mode != MAPMODE_EDITOR && SubState != -3) SaveGame();
  SkillEffect.reset();
  HitEffect1.reset();
  HitEffect2.reset();
  SelfEffect.reset();
  ReleaseStepSounds();
  World.Clear();
  Objects.clear();
  Textures.clear();
  ViewMan = nullptr;
  Actors.clear();
  Boxes.clear();
  MapEffects.clear();
  Missiles.clear();
  TimedEffects.clear();
  ReleaseFont(&FontA);
  ReleaseFont(&FontB);
  ReleaseFont(&FontC);
  ReleaseFont(&FontD);
  PathFinder.Setup(nullptr, 0, 0);
  Grid.clear();
  ReleaseFloor();
  for (auto*& t : PanelTex) ReleaseTexture(&t);
  ReleaseTexture(&ItemIconTex);
  ReleaseTexture(&SoundNumTex);
  ReleaseTexture(&SItemTex);
}

void TMAP::LoadStepSounds() {
  for (int i = 0; i < 8; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "Data\\Wave\\Step\\%03d.WAV", StepSoundTable[i]);
    if (StepSounds[i] >= 0) ReleaseWave(&StepSounds[i]);
    StepSounds[i] = LoadWave(path);
  }
}

void TMAP::ReleaseStepSounds() {
  for (int& s : StepSounds)
    if (s >= 0) ReleaseWave(&s);
}

void TMAP::ClearMap() {
  Objects.clear();
  World.Clear();
  Textures.clear();
  ViewMan = nullptr;
  Actors.clear();
  Boxes.clear();
  MapEffects.clear();
  Missiles.clear();
  TimedEffects.clear();
  SkillEffect.reset();
  HitEffect1.reset();
  HitEffect2.reset();
  SelfEffect.reset();
  ScriptEffect.reset();
  GroundItems.clear();
}

bool TMAP::LoadProject(const std::string& name) {
  // Everything that can fail is read before the loaded map is let go, so a bad or missing map
  // leaves the current one playing.
  const std::string path = MapPath(name);
  std::string error;
  auto bytes = GameRoot ? GameRoot->ReadAll(path, &error) : std::nullopt;
  if (!bytes) {
    std::fprintf(stderr, "map: %s: %s\n", path.c_str(),
                 error.empty() ? "not found" : error.c_str());
    return false;
  }
  auto file = ParseMapFile(*bytes, &error);
  if (!file) {
    std::fprintf(stderr, "map: %s %s\n", path.c_str(), error.c_str());
    return false;
  }
  MapHeader header = file->Header;
  UpperMapName(header.MapName);
  const std::string upper = FieldText(header.MapName);
  std::vector<NpcRec> people;
  const std::string npc_path = MapPath(upper + ".NPC");
  if (GameRoot->Exists(npc_path)) {
    auto npc_bytes = GameRoot->ReadAll(npc_path, &error);
    auto parsed = npc_bytes ? ParseNpcFile(*npc_bytes, &error) : std::nullopt;
    if (parsed)
      people = std::move(*parsed);
    else
      std::fprintf(stderr, "map: %s %s; no one is placed\n", npc_path.c_str(), error.c_str());
  }

  // The door table and the counter watch belong to the map; scripts fill them again.
  LastDoor = LastDoorCell = 0;
  for (DoorRec& d : DoorTable) d = DoorRec{};
  WatchIndex = WatchValue = 0;
  const std::string floor_path = MapPath(FieldText(header.FloorName) + ".MT16");
  // The floor is opened before the old map is released; on failure nothing has changed.
  const int old_camera_x = CameraX, old_camera_y = CameraY;
  if (!LoadM16Floor(floor_path)) {
    CameraX = old_camera_x;
    CameraY = old_camera_y;
    return false;
  }
  Header = header;
  ClearMap();
  DungeonMap = IsDungeonName(Header.MapName) ? 1 : 0;

  for (const TexRec& t : file->Textures) {
    const std::string tex_path = "Data\\Map\\Obj\\" + FieldText(t.Name) + ".T16";
    if (!GameRoot->Exists(tex_path)) continue;  // dropped: later textures move up
    MapTexture mt;
    mt.Rec = t;
    mt.Tex.reset(LoadRLE16Texture(tex_path.c_str(), nullptr, nullptr, 0));
    Textures.push_back(std::move(mt));
  }
  for (const ObjRec& o : file->Objects) {
    auto m = std::make_unique<TMapObj>();
    m->Id = o.Id;
    m->TexIndex = o.TexIndex;
    m->X = o.X;
    m->Y = o.Y;
    m->Z = o.Z;
    m->FileKind = o.Kind;
    TObj& obj = m->Obj;
    obj.Kind = o.Kind == TOBJ_LINED || o.Kind == TOBJ_FLAT ? o.Kind : TOBJ_NONE;
    obj.Width = static_cast<float>(o.Width);
    obj.High = static_cast<float>(o.High);
    // An index outside the list (a texture was dropped, or a bad index) draws nothing.
    obj.Texture = o.TexIndex >= 0 && static_cast<size_t>(o.TexIndex) < Textures.size()
                      ? Textures[static_cast<size_t>(o.TexIndex)].Tex.get()
                      : nullptr;
    obj.Colour = 0xFFFFFFFFu;
    obj.DrawMode = 0;
    obj.Src = {o.Left, o.Top, o.Right, o.Bottom};
    obj.Bounds = {static_cast<int32_t>(o.X), static_cast<int32_t>(o.Y),
                  static_cast<int32_t>(o.X + static_cast<float>(o.Width)),
                  static_cast<int32_t>(o.Y + static_cast<float>(o.High))};
    obj.DepthKey = (o.Z + o.Y + static_cast<float>(o.High)) * 6144 + o.X;
    obj.LayerKey = o.W;
    if (o.Kind == TOBJ_FLAT) obj.DepthKey = obj.LayerKey = 0;
    std::copy(std::begin(o.Line), std::end(o.Line), obj.Line);
    Objects.push_back(std::move(m));
  }
  for (const EffRec& e : file->Effects) {
    MapEffect me;
    std::memcpy(me.Name, e.Name, sizeof me.Name);
    me.Anm = std::make_unique<EFFECT_ANM>(e.Name);
    me.Anm->SetCurAnm(e.Action, e.Dir);
    me.Anm->PosX = e.X;
    me.Anm->PosY = e.Y;
    me.Anm->Depth = e.Z;
    me.Anm->FrameInterval = static_cast<uint32_t>(e.Speed);
    me.Anm->Obj.DrawMode = e.Type;
    MapEffects.push_back(std::move(me));
  }
  for (const NpcRec& p : people) {
    auto a = std::make_unique<HumanAnm>(p.Name);
    a->ID = p.Id;
    a->SetAction(p.Action, p.Dir, 0);
    a->PosX = p.X;
    a->PosY = p.Y;
    a->PosZ = p.Z;
    Actors.push_back(std::move(a));
  }
  GridWidth = MapWidth / kCellSize;
  GridHeight = MapHeight / kCellSize;
  Grid.assign(static_cast<size_t>(GridWidth) * GridHeight, 0);
  ReadMapInfo();
  PathFinder.Setup(Grid.data(), GridWidth, GridHeight);
  return true;
}

uint32_t TMAP::CellAt(int cx, int cy) const {
  if (cx < 0 || cy < 0 || cx >= GridWidth || cy >= GridHeight) return 0;
  return Grid[static_cast<size_t>(cy) * GridWidth + cx];
}

bool TMAP::ReadMapInfo() {
  const std::string path = MapPath(MapName() + ".Mif");
  if (!GameRoot || !GameRoot->Exists(path)) return false;
  auto bytes = GameRoot->ReadAll(path);
  if (!bytes) return false;
  auto grid = ParseMif(*bytes, Grid.size());
  if (!grid) {
    std::fprintf(stderr, "map: %s holds %zu bytes, not the %zu of a %d x %d grid; ignored\n",
                 path.c_str(), bytes->size(), Grid.size() * 4, GridWidth, GridHeight);
    return false;
  }
  Grid = std::move(*grid);
  return true;
}

bool TMAP::WriteMapInfo(std::string* error) {
  if (!GameRoot) return false;
  return GameRoot->WriteAll(MapPath(MapName() + ".Mif"), BuildMif(Grid), error);
}

MapFileData TMAP::ToFileData() const {
  MapFileData f;
  f.Header = Header;
  UpperMapName(f.Header.MapName);
  for (const MapTexture& t : Textures) f.Textures.push_back(t.Rec);
  for (const auto& m : Objects) {
    ObjRec o;
    o.Id = m->Id;
    o.TexIndex = m->TexIndex;
    o.X = m->X;
    o.Y = m->Y;
    o.Z = m->Z;
    o.Width = static_cast<int32_t>(m->Obj.Width);
    o.High = static_cast<int32_t>(m->Obj.High);
    o.Left = m->Obj.Src.left;
    o.Top = m->Obj.Src.top;
    o.Right = m->Obj.Src.right;
    o.Bottom = m->Obj.Src.bottom;
    o.Kind = m->FileKind;
    std::copy(std::begin(m->Obj.Line), std::end(m->Obj.Line), o.Line);
    o.W = m->Obj.LayerKey;
    f.Objects.push_back(o);
  }
  for (const MapEffect& e : MapEffects) {
    EffRec r;
    std::memcpy(r.Name, e.Name, sizeof r.Name);
    r.X = e.Anm->PosX;
    r.Y = e.Anm->PosY;
    r.Z = e.Anm->Depth;
    r.Action = e.Anm->ActionCode;
    r.Dir = e.Anm->Dir;
    r.Speed = static_cast<int32_t>(e.Anm->FrameInterval);
    r.Type = e.Anm->Obj.DrawMode;
    f.Effects.push_back(r);
  }
  return f;
}

std::vector<NpcRec> TMAP::PeopleRecords() const {
  std::vector<NpcRec> out;
  for (const auto& a : Actors) {
    NpcRec r;
    r.Id = a->ID;
    if (a->Anm) std::memcpy(r.Name, a->Anm->Name, sizeof r.Name);
    r.Name[15] = 0;
    r.X = a->PosX;
    r.Y = a->PosY;
    r.Z = a->PosZ;
    r.Action = a->ActionCode;
    r.Dir = a->Dir;
    out.push_back(r);
  }
  return out;
}

bool TMAP::WriteMap(std::string* error) {
  if (!GameRoot) return false;
  const MapFileData f = ToFileData();
  const std::string name = FieldText(f.Header.MapName);
  const auto people = PeopleRecords();
  return GameRoot->WriteAll(MapPath(name + ".Map"), BuildMapFile(f), error) &&
         GameRoot->WriteAll(MapPath(name + ".NPC"), BuildNpcFile(people), error);
}

HumanAnm* TMAP::FindActor(int id) const {
  for (const auto& a : Actors)
    if (a->ID == id) return a.get();
  return nullptr;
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
  WatchFrame(*this);
  // Held main-panel buttons, the counter watch and the town portal join here with their
  // subsystems; combat and monsters join the hero's step.
  HeroFrame();
  DrawFloor();
  StepSound();
  DrawWorld();
  LastFrame = Now;
}

void TMAP::EditShow() {
  Now = GetTickCount();
  DrawFloor();
  DrawWorld();
  LastFrame = Now;
}

void TMAP::StepSound() {
  if (!ViewMan || !ViewMan->Moving || Now - StepTick <= StepInterval) return;
  const uint32_t cell = HeroCell >= 0 && static_cast<size_t>(HeroCell) < Grid.size()
                            ? Grid[static_cast<size_t>(HeroCell)]
                            : 0;
  const int slot = 2 * CellSound(cell) + StepVariant;
  if (StepSounds[slot] >= 0) PlayWave(StepSounds[slot], 0);
  StepVariant = (Random() % 100) / 50;
  StepTick = Now;
  StepInterval = static_cast<uint32_t>(Random() % 50) + 6 * ViewMan->FrameInterval;
}

int* TMAP::HeldFlag(uint8_t code) {
  switch (code) {
    case DIK_LCONTROL:
    case DIK_RCONTROL:
      return &Ctrl;
    case DIK_LSHIFT:
      return &LeftShift;
    case DIK_RSHIFT:
      return &RightShift;
    case DIK_UP:
      return &KeyUp;
    case DIK_LEFT:
      return &KeyLeft;
    case DIK_RIGHT:
      return &KeyRight;
    case DIK_DOWN:
      return &KeyDown;
    default:
      return nullptr;
  }
}

void TMAP::GameKeys() {
  KeyEvent events[32];
  const size_t n = ReadKeyboard(events, 32);
  // The open panel takes the keys first once panels exist.
  for (size_t i = 0; i < n; ++i) {
    const uint8_t code = events[i].code;
    // Held keys: a press sets the flag and a release clears it; other releases are ignored.
    if (int* held = HeldFlag(code)) {
      *held = (events[i].data & 0x80) ? 1 : 0;
      continue;
    }
    if (!(events[i].data & 0x80)) continue;
    switch (code) {
      case DIK_W:
        RunMode = RunMode ? 0 : 1;
        if (ViewMan) ViewMan->Speed = RunMode ? HeroRunSpeed : HeroWalkSpeed;
        break;
      case DIK_H:
        if (Ctrl && ViewMan) {
          PlayWave(SndWarning, 0);
          RefillHero(true, false);
        }
        break;
      case DIK_M:
        if (Ctrl && ViewMan) {
          PlayWave(SndWarning, 0);
          RefillHero(false, true);
        }
        break;
      case DIK_G:
        if (LeftShift || RightShift) {
          PlayWave(SndWarning, 0);
          Bag.Gold += 100;
        }
        break;
      default:
        // Quick slots, panels and skill hot keys come with their panels.
        break;
    }
  }
}

void TMAP::LButtonUp(int, int) {
  if (Mode != MAPMODE_GAME || !WorldActive) return;
  if (SubState == SUB_WAIT) SubState = SUB_FREE;
}
void TMAP::RButtonDown(int, int) {}
void TMAP::RButtonUp(int, int) {}
void TMAP::CharInput(uint32_t) {}

void TMAP::OnLostDevice() {
  for (platform::Font* f : {FontA, FontB})
    if (f) f->OnLostDevice();
}
void TMAP::OnResetDevice() {
  for (platform::Font* f : {FontA, FontB})
    if (f) f->OnResetDevice();
}
