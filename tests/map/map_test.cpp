// The map object on small generated maps: loading (names, dungeons, grids, missing pieces),
// saving, the floor window, the camera, switching maps and the game keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "anim/AnmFile.h"
#include "anim/Movement.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "gfx/ResourcePack.h"
#include "gfx/Rle16.h"
#include "map/Keyboard.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/Mouse.h"
#include "support/TempGameRoot.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class MapTest : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    fs::create_directories(root_ / "Data" / "Map" / "Obj");
    fs::create_directories(root_ / "Data" / "Anm");
    SetClock(&clock_);
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    DInputInit(&host_);
    // A hero figure, so that map changes have someone to place.
    AnmFileSpec desc;
    desc.BodyWidth = desc.BodyHeight = 8;
    AnmAction stand;
    stand.Code = 15;
    stand.Name = "TSTAND";
    AnmImage img;
    img.OffsetX = 396;
    img.OffsetY = 342;
    img.Width = img.Height = 8;
    img.Argb.assign(64, 0xFFFF0000u);
    stand.Dirs.assign(8, {img});
    desc.Actions = {stand};
    Write("Data/Anm/Char001.Anm", *BuildAnm(desc, nullptr));
  }
  void TearDown() override {
    map_.reset();
    DInputRelease();
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
  }

  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(root_.Write(rel, bytes));
  }
  // A floor whose every tile is filled with its own index, so a slot tells which tile it holds.
  void Floor(const std::string& name, int cols, int rows, int map_w, int map_h, int tile = 128) {
    std::vector<std::vector<uint8_t>> tiles;
    for (int i = 0; i < cols * rows; ++i) {
      std::vector<uint16_t> px(static_cast<size_t>(tile) * tile, static_cast<uint16_t>(i));
      tiles.push_back(EncodeRLE16(px.data(), tile, tile, tile));
    }
    Write(
        "Data/Map/" + name + ".MT16",
        BuildMT16(static_cast<uint32_t>(map_w), static_cast<uint32_t>(map_h),
                  static_cast<uint32_t>(cols), static_cast<uint32_t>(rows),
                  static_cast<uint32_t>(tile), static_cast<uint32_t>(tile), D3DFMT_R5G6B5, tiles));
  }
  void Map(const std::string& file, const std::string& header_name, const std::string& floor,
           const std::vector<ObjRec>& objects = {}, const std::vector<std::string>& textures = {}) {
    MapFileData f;
    SetField(f.Header.MapName, header_name);
    SetField(f.Header.FloorName, floor);
    for (const auto& t : textures) {
      TexRec r;
      r.Width = r.Height = 4;
      SetField(r.Name, t);
      f.Textures.push_back(r);
    }
    f.Objects = objects;
    Write("Data/Map/" + file + ".Map", BuildMapFile(f));
  }
  void Texture(const std::string& name) {
    std::vector<uint16_t> px(16, 0xFFFF);
    Write("Data/Map/Obj/" + name + ".T16",
          BuildT16(4, 4, D3DFMT_A1R5G5B5, EncodeRLE16(px.data(), 4, 4, 4)));
  }
  // The tile held by a floor slot.
  int SlotTile(int slot) {
    D3DLOCKED_RECT lr;
    auto* t = map_->Floor.Tex[static_cast<size_t>(slot)].get();
    EXPECT_TRUE(SUCCEEDED(t->LockRect(0, &lr, nullptr, 0)));
    const int v = *static_cast<const uint16_t*>(lr.pBits);
    t->UnlockRect(0);
    return v;
  }

  test_support::TempGameRoot root_{"map"};
  ManualClock clock_{1000};
  HeadlessHost host_;
  std::unique_ptr<TMAP> map_;
};

TEST_F(MapTest, LowerCaseHeaderNamesADungeonAndItsFiles) {
  Floor("Cave", 8, 6, 1000, 700);
  Map("d01", "d01", "Cave");
  // The grid of a 1000 x 700 map is 31 x 21: only a 2604-byte .Mif is taken.
  std::vector<uint32_t> grid(31 * 21, 0);
  grid[5 + 2 * 31] = MakeCell(true, 1, 0, 0, 0);
  Write("Data/Map/D01.Mif", BuildMif(grid));
  NpcRec r;
  r.Id = 42;
  SetField(r.Name, "Char001");
  r.X = 100;
  r.Y = 120;
  r.Action = 15;
  Write("Data/Map/D01.NPC", BuildNpcFile(std::vector<NpcRec>{r}));
  map_ = std::make_unique<TMAP>("d01", game);
  ASSERT_TRUE(map_->LoadProject("d01.Map"));
  EXPECT_EQ(map_->MapName(), "D01");
  EXPECT_EQ(map_->DungeonMap, 1);
  EXPECT_EQ(map_->GridWidth, 31);
  EXPECT_EQ(map_->GridHeight, 21);
  EXPECT_TRUE(CellBlocked(map_->CellAt(5, 2)));
  ASSERT_EQ(map_->Content.Actors.size(), 1u);
  EXPECT_EQ(map_->Content.Actors[0]->ID, 42);

  // Saving writes the upper-cased name into the new header and files.
  ASSERT_TRUE(map_->WriteMap());
  auto saved = root_.Files().ReadAll("Data\\Map\\D01.Map");
  ASSERT_TRUE(saved);
  EXPECT_EQ(FieldText(ParseMapFile(*saved, nullptr)->Header.MapName), "D01");
  EXPECT_TRUE(root_.Files().Exists("Data\\Map\\D01.NPC"));

  // A .Mif of another size leaves the grid all zero.
  Write("Data/Map/D01.Mif", std::vector<uint8_t>(2600, 0xFF));
  ASSERT_TRUE(map_->LoadProject("d01.Map"));
  EXPECT_EQ(map_->CellAt(5, 2), 0u);
}

TEST_F(MapTest, ObjectsKeepTheirKeysAndMissingTexturesKeepTheirPlace) {
  Floor("F", 2, 2, 256, 256);
  Texture("B");
  ObjRec plain, flat, bad, lost;
  plain.TexIndex = 1;  // "B"; "A" before it is missing and must not move it up
  plain.X = 10;
  plain.Y = 20;
  plain.Z = 5;
  plain.Width = plain.High = 4;
  plain.Right = plain.Bottom = 4;
  plain.W = 999;
  flat = plain;
  flat.Kind = 2;
  bad = plain;
  bad.TexIndex = 2;
  lost = plain;
  lost.TexIndex = 0;
  Map("m", "M", "F", {plain, flat, bad, lost}, {"A", "B"});
  map_ = std::make_unique<TMAP>("m", game);
  ASSERT_TRUE(map_->LoadProject("m.Map"));
  ASSERT_EQ(map_->Content.Textures.size(), 2u);
  const TObj& o = map_->Content.Objects[0]->Obj;
  EXPECT_NE(o.Texture, nullptr);
  EXPECT_EQ(o.DepthKey, (5 + 20 + 4) * 6144.0f + 10);
  EXPECT_EQ(o.LayerKey, 999);
  EXPECT_EQ(o.Bounds.right, 14);
  EXPECT_EQ(map_->Content.Objects[1]->Obj.DepthKey, 0);
  EXPECT_EQ(map_->Content.Objects[1]->Obj.LayerKey, 0);
  EXPECT_EQ(map_->Content.Objects[2]->Obj.Texture, nullptr);  // outside the list: never drawn
  EXPECT_EQ(map_->Content.Objects[3]->Obj.Texture, nullptr);  // its texture is missing
  map_->DrawWorld();                                          // and drawing it does not fault
  // What is saved names the same textures in the same places.
  const MapFileData saved = map_->ToFileData();
  ASSERT_EQ(saved.Textures.size(), 2u);
  EXPECT_EQ(FieldText(saved.Textures[0].Name), "A");
  EXPECT_EQ(saved.Objects[0].TexIndex, 1);
}

TEST_F(MapTest, BadMapsLeaveTheCurrentOneLoaded) {
  Floor("F", 2, 2, 256, 256);
  Map("good", "GOOD", "F");
  Map("nofloor", "NOFLOOR", "Missing");
  Write("Data/Map/short.Map", std::vector<uint8_t>(40, 0));
  map_ = std::make_unique<TMAP>("good", game);
  ASSERT_TRUE(map_->ChangeMap("good", 100, 100));
  map_->SubState = SUB_WALK;
  for (const char* name : {"nofloor", "short", "absent"}) {
    EXPECT_FALSE(map_->ChangeMap(name, 50, 50)) << name;
    EXPECT_EQ(map_->MapName(), "GOOD") << name;
    EXPECT_EQ(map_->SubState, SUB_FREE) << name;
    ASSERT_NE(map_->Hero(), nullptr);
    EXPECT_EQ(map_->Hero()->PosX, 100);
  }
}

TEST_F(MapTest, ChangeMapPlacesTheHeroInsideTheMap) {
  Floor("Big", 13, 10, 1600, 1200);
  Map("t02", "T02", "Big");
  map_ = std::make_unique<TMAP>("t02", game);
  ASSERT_TRUE(map_->ChangeMap("t02", 5000, 5000));
  ASSERT_NE(map_->Hero(), nullptr);
  EXPECT_EQ(map_->Hero()->PosX, 800);
  EXPECT_EQ(map_->Hero()->PosY, 600);
  EXPECT_EQ(map_->CameraX, 400);
  EXPECT_EQ(map_->CameraY, 300);
  EXPECT_EQ(map_->Hero()->ID, 1);
  EXPECT_EQ(map_->Hero()->DataPtr->Radius, 48);
  EXPECT_EQ(map_->Hero()->DataPtr->HomeW, 1600);
  EXPECT_EQ(FieldText(map_->Session.Town.MapName), "T02");
  EXPECT_EQ(map_->Session.Town.X, 800);
}

TEST_F(MapTest, CameraFollowsTheHeroAndStopsAtTheEdges) {
  Floor("Big", 16, 12, 2048, 1536);
  Floor("Small", 5, 4, 640, 480);
  Map("big", "BIG", "Big");
  Map("small", "SMALL", "Small");
  map_ = std::make_unique<TMAP>("big", game);
  ASSERT_TRUE(map_->ChangeMap("big", 1000, 1000));
  struct Case {
    float x, y;
    int cx, cy;
  } cases[] = {{1000, 1000, 600, 650},
               {100, 100, 0, 0},
               {2040, 1530, 2048 - 804, 1536 - 604},
               {1643, 931, 1243, 581},
               {1644, 932, 1244, 932 - 350}};
  for (const auto& c : cases) {
    map_->Hero()->PosX = c.x;
    map_->Hero()->PosY = c.y;
    map_->FollowHero();
    EXPECT_EQ(map_->CameraX, c.cx) << c.x;
    EXPECT_EQ(map_->CameraY, c.cy) << c.y;
  }
  // A map smaller than the screen gets a negative camera, and the floor is drawn centred.
  ASSERT_TRUE(map_->ChangeMap("small", 300, 200));
  map_->Hero()->PosX = 500;
  map_->Hero()->PosY = 400;
  map_->FollowHero();
  EXPECT_EQ(map_->CameraX, 640 - 804);
  EXPECT_EQ(map_->CameraY, 480 - 604);
  EXPECT_EQ(map_->Floor.WindowCols, 5);
  EXPECT_EQ(map_->Floor.WindowRows, 4);
  SpritePtr->Begin();
  map_->DrawFloor();
  SpritePtr->End();
  EXPECT_EQ(map_->Floor.WindowCol, 0);
  EXPECT_EQ(map_->Floor.WindowRow, 0);
}

TEST_F(MapTest, FloorWindowShiftsOneColumnAtColumnFive) {
  Floor("Wide", 20, 16, 2560, 2048);
  Map("w", "W", "Wide");
  map_ = std::make_unique<TMAP>("w", game);
  ASSERT_TRUE(map_->ChangeMap("w", 400, 300));
  map_->CameraX = map_->CameraY = 0;
  map_->Load2Texture();
  EXPECT_EQ(map_->Floor.WindowCol, 0);
  EXPECT_EQ(SlotTile(0), 0);
  SpritePtr->Begin();
  for (int x = 0; x <= 5 * 128; x += 32) {
    map_->CameraX = x;
    map_->DrawFloor();
    EXPECT_EQ(map_->Floor.WindowCol, x / 128 < 5 ? 0 : 1) << x;
  }
  // The leftmost slot now holds tile 1 and the new rightmost one tile 12; rows likewise.
  EXPECT_EQ(SlotTile(0), 1);
  EXPECT_EQ(SlotTile(11), 12);
  EXPECT_EQ(SlotTile(12), 21);
  // Moving back left shifts the other way; moving down brings new rows in.
  map_->CameraX = 127;
  map_->DrawFloor();
  EXPECT_EQ(map_->Floor.WindowCol, 0);
  EXPECT_EQ(SlotTile(0), 0);
  // The window moves down once row 12 would be needed to fill the screen.
  for (int y = 0; y <= 8 * 128; y += 32) map_->CameraY = y, map_->DrawFloor();
  EXPECT_EQ(map_->Floor.WindowRow, 1);
  EXPECT_EQ(SlotTile(0), 20);
  // A jump reloads the window around the camera at once.
  map_->CameraX = 1700;
  map_->CameraY = 1400;
  map_->DrawFloor();
  EXPECT_EQ(map_->Floor.WindowCol, 20 - 12);
  EXPECT_EQ(map_->Floor.WindowRow, 16 - 12);
  SpritePtr->End();
}

TEST_F(MapTest, GameKeysToggleRunningAndCheat) {
  Floor("F", 2, 2, 256, 256);
  Map("m", "M", "F");
  map_ = std::make_unique<TMAP>("m", game);
  ASSERT_TRUE(map_->ChangeMap("m", 100, 100));
  map_->Hero()->DataPtr->MaxHP() = 50;
  map_->Hero()->DataPtr->HP() = 3;
  auto press = [&](uint8_t code, bool down) { host_.Keys().Push(code, down); };
  press(35, true);  // H alone does nothing
  map_->GameKeys();
  EXPECT_EQ(map_->Hero()->DataPtr->HP(), 3);
  press(29, true);  // Ctrl held, then H
  press(35, true);
  map_->GameKeys();
  EXPECT_EQ(map_->Hero()->DataPtr->HP(), 50);
  press(29, false);
  press(54, true);
  map_->GameKeys();
  EXPECT_EQ(map_->Keys.Ctrl, 0);
  EXPECT_EQ(map_->Keys.RightShift, 1);
  EXPECT_EQ(map_->RunMode, 1);
  press(17, true);  // W: walk
  map_->GameKeys();
  EXPECT_EQ(map_->RunMode, 0);
  EXPECT_FLOAT_EQ(map_->Hero()->Speed, HeroSpeed(false));
}

TEST_F(MapTest, BlockedTargetsAreWalkedBesideAndUnreachableOnesNot) {
  Floor("Cave", 4, 4, 512, 512);
  Map("d02", "D02", "Cave");
  std::vector<uint32_t> grid(16 * 16, 0);
  for (int y = 0; y < 16; ++y) grid[static_cast<size_t>(y) * 16 + 8] = 1;  // a wall down column 8
  Write("Data/Map/D02.Mif", BuildMif(grid));
  map_ = std::make_unique<TMAP>("d02", game);
  ASSERT_TRUE(map_->ChangeMap("d02", 100, 100));
  HumanAnm& hero = *map_->Hero();
  // The hero walks into the wall towards a target inside it: it ends on the open cell beside
  // the target, on its own side of the wall.
  hero.SetTargetPoint(8 * 32 + 10, 100);
  hero.StartMove();
  map_->SubState = SUB_WALK;
  for (int i = 0; i < 100 && map_->SubState == SUB_WALK; ++i) {
    clock_.Advance(16);
    map_->HeroStep();
  }
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_TRUE(hero.Path.empty());
  EXPECT_EQ(static_cast<int>(hero.PosX) / 32, 7);
  EXPECT_EQ(static_cast<int>(hero.PosY) / 32, 3);
  // Beyond the wall the target is open, but no way leads there either: the hero stands.
  hero.SetTargetPoint(12 * 32, 100);
  hero.StartMove();
  map_->SubState = SUB_WALK;
  for (int i = 0; i < 100 && map_->SubState == SUB_WALK; ++i) {
    clock_.Advance(16);
    map_->HeroStep();
  }
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_LT(hero.PosX, 8 * 32);
  // A monster in a dungeon walking into the wall, its target inside it: no search; it stands
  // at the wall until its walk time is over.
  auto m = std::make_unique<HumanAnm>("Char001");
  m->PosX = 200;
  m->PosY = 300;
  m->DataPtr->HP() = 5;
  m->FreeType = 2;
  m->SetTargetPoint(8 * 32 + 4, 300);
  m->StartMove();
  HumanAnm& mon = *m;
  map_->Content.Actors.push_back(std::move(m));
  for (int i = 0; i < 100; ++i) {
    clock_.Advance(16);
    if (mon.FreeType == 2) map_->MonsterStep(mon);  // a walking figure; resting ones are not moved
  }
  EXPECT_EQ(mon.FreeType, 3);  // it gave up and rests
  EXPECT_TRUE(mon.Path.empty());
  EXPECT_LT(mon.PosX, 8 * 32);
}

TEST_F(MapTest, TwoFiguresWalkingIntoEachOther) {
  Floor("F", 4, 4, 512, 512);
  Map("m", "M", "F");
  map_ = std::make_unique<TMAP>("m", game);
  ASSERT_TRUE(map_->ChangeMap("m", 450, 450));
  auto make = [&](float x, float target) {
    auto a = std::make_unique<HumanAnm>("Char001");
    a->PosX = x;
    a->PosY = 200;
    a->DataPtr->HP() = 5;
    a->FreeType = 2;
    a->Speed = 0.1f;
    a->SetTargetPoint(target, 200);
    a->StartMove();
    HumanAnm* p = a.get();
    map_->Content.Actors.push_back(std::move(a));
    return p;
  };
  HumanAnm* left = make(100, 400);
  HumanAnm* right = make(300, 0);
  for (int i = 0; i < 200; ++i) {
    clock_.Advance(16);
    map_->MonsterStep(*left);
    map_->MonsterStep(*right);
  }
  // Neither walks into the other: they stop, apart by at least their reach, and rest.
  EXPECT_GE(SquaredDistance(left->PosX, left->PosY, right->PosX, right->PosY), 1800);
  EXPECT_EQ(left->FreeType, 3);
  EXPECT_EQ(right->FreeType, 3);
}

// Faults seen in map changes and cells; each case is one way the map used to lose its state.
TEST_F(MapTest, MapChangesAndDoorsKeepTheMapWhole) {
  Floor("F", 4, 4, 512, 512);
  Map("m", "M", "F");
  Map("n", "N", "F");
  Map("bad", "BAD", "NoSuchFloor");
  std::vector<uint32_t> grid(16 * 16, 0);
  grid[5 + 3 * 16] = MakeCell(false, 0, 40, 0, 0);  // a door number past the 32 of the table
  Write("Data/Map/M.Mif", BuildMif(grid));
  map_ = std::make_unique<TMAP>("m", game);
  ASSERT_TRUE(map_->ChangeMap("m", 100, 100));

  // A door number past the table is no door: the hero steps on (said once per map).
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(map_->StepOntoCell(5 * 32 + 4, 3 * 32 + 4));
  EXPECT_TRUE(map_->StepOntoCell(5 * 32 + 4, 3 * 32 + 4));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("door 40"), std::string::npos);
  EXPECT_EQ(said.find("door 40"), said.rfind("door 40"));
  EXPECT_EQ(map_->LastDoor, 0);
  EXPECT_EQ(map_->Door(40), nullptr);

  // A change to a map whose floor is missing keeps the doors of the map that stays.
  SetField(map_->DoorTable[3].MapName, "N");
  map_->DoorTable[3].Kind = 1;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(map_->ChangeMap("bad", 50, 50));
  EXPECT_FALSE(map_->ChangeMap("nothere", 50, 50));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(map_->MapName(), "M");
  EXPECT_EQ(FieldText(map_->DoorTable[3].MapName), "N");
  EXPECT_EQ(map_->DoorTable[3].Kind, 1);

  // A change while the hero walks leaves it standing at its new place, aiming nowhere else.
  map_->Hero()->SetTargetPoint(400, 400);
  map_->Hero()->StartMove();
  map_->SubState = SUB_WALK;
  ASSERT_TRUE(map_->ChangeMap("n", 200, 260));
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_FLOAT_EQ(map_->Hero()->TargetX, 200);
  EXPECT_FLOAT_EQ(map_->Hero()->TargetY, 260);
  EXPECT_EQ(map_->Hero()->PrevX, 200);
  EXPECT_EQ(map_->Hero()->PrevY, 260);
  for (int i = 0; i < 30; ++i) {
    clock_.Advance(16);
    map_->HeroFrame();
  }
  EXPECT_FLOAT_EQ(map_->Hero()->PosX, 200);
  EXPECT_FLOAT_EQ(map_->Hero()->PosY, 260);
}

TEST_F(MapTest, PicturesOnlyInTheArchiveKeepTheirPlaces) {
  Floor("F", 4, 4, 512, 512);
  Texture("OnDisk");
  std::vector<uint16_t> px(16, 0xFFFF);
  auto packed = BuildPack({{"Data\\Map\\Obj\\Packed.T16",
                            BuildT16(4, 4, D3DFMT_A1R5G5B5, EncodeRLE16(px.data(), 4, 4, 4))}},
                          nullptr);
  ASSERT_TRUE(packed);
  Write("Data/GameData.Dat", *packed);
  ASSERT_TRUE(GamePack.Open(root_ / "Data" / "GameData.Dat"));
  ObjRec a, b;
  a.TexIndex = 0;
  b.TexIndex = 1;
  a.Width = a.High = b.Width = b.High = 4;
  Map("m", "M", "F", {a, b}, {"Packed", "OnDisk"});
  map_ = std::make_unique<TMAP>("m", game);
  const bool loaded = map_->LoadProject("m.Map");
  GamePack.Close();
  ASSERT_TRUE(loaded);
  // Both pictures are found, so the second object still shows the second picture.
  ASSERT_EQ(map_->Content.Textures.size(), 2u);
  EXPECT_EQ(map_->Content.Objects[1]->Obj.Texture, map_->Content.Textures[1].Tex.get());
  EXPECT_NE(map_->Content.Objects[0]->Obj.Texture, nullptr);
}

TEST_F(MapTest, ANewMapObjectStartsWithNoScriptAndReleasesAWaitedEffect) {
  Floor("F", 4, 4, 512, 512);
  Map("m", "M", "F");
  // A run left over from the map mode before (lines after ending), handed on with what goes
  // from one map mode to the next, does not go on; nor does a death section it left waiting.
  PlayState play;
  play.Script.State = SCRIPT_RUNNING;
  play.Script.QueueDeadSection(5);
  map_ = std::make_unique<TMAP>("m", game, nullptr, &play);
  EXPECT_EQ(map_->Script.State, SCRIPT_IDLE);
  EXPECT_EQ(map_->Script.DeadSectionsWaiting(), 0u);
  EXPECT_EQ(&map_->Script, &play.Script);
  map_ = std::make_unique<TMAP>("m", game);
  ASSERT_TRUE(map_->ChangeMap("m", 100, 100));
  // An effect a script waits for, sharing its animation with a figure, is let go with the map
  // in one safe order (the sanitizer build checks the memory).
  map_->Content.ScriptEffect = std::make_unique<EFFECT_ANM>("Char001");
  map_->Content.ScriptEffect->SetCurAnm(15, 0);
  map_.reset();
  map_ = std::make_unique<TMAP>("m", game);
  ASSERT_TRUE(map_->ChangeMap("m", 100, 100));
  map_->Content.ScriptEffect = std::make_unique<EFFECT_ANM>("Char001");
  map_->ClearMap();
  EXPECT_EQ(map_->Content.ScriptEffect, nullptr);
}

// The parts of the map object on their own.
TEST(MapParts, HeldKeysAndTheCamera) {
  HeldKeys k;
  struct Case {
    uint8_t code;
    bool down;
    int HeldKeys::*flag;
  } cases[] = {{29, true, &HeldKeys::Ctrl},      {157, false, &HeldKeys::Ctrl},
               {42, true, &HeldKeys::LeftShift}, {54, true, &HeldKeys::RightShift},
               {200, true, &HeldKeys::KeyUp},    {208, true, &HeldKeys::KeyDown},
               {203, true, &HeldKeys::KeyLeft},  {205, true, &HeldKeys::KeyRight},
               {42, false, &HeldKeys::LeftShift}};
  for (const auto& c : cases) {
    platform::KeyEvent e{c.code, static_cast<uint8_t>(c.down ? 0x80 : 0)};
    EXPECT_TRUE(k.Apply(e)) << int(c.code);
    EXPECT_EQ(k.*c.flag, c.down ? 1 : 0) << int(c.code);
  }
  EXPECT_FALSE(k.Apply({17, 0x80}));  // W is a pressed key, not a held one
  EXPECT_TRUE(k.Shift());

  struct CameraCase {
    float x, y;
    int w, h, cx, cy;
  } cams[] = {{100, 100, 2000, 2000, 0, 0},
              {1000, 1000, 2000, 2000, 600, 650},
              {1990, 1990, 2000, 2000, 1196, 1396},
              {400, 350, 800, 600, -4, -4}};
  for (const auto& c : cams) {
    const CameraPos p = CameraOnHero(c.x, c.y, c.w, c.h);
    EXPECT_EQ(p.X, c.cx) << c.x;
    EXPECT_EQ(p.Y, c.cy) << c.y;
  }
}

}  // namespace

// A person's name box sits above the head, and near an edge of the screen it moves just enough
// to stay whole.
TEST(PersonNameBox, StaysWholeOnTheScreen) {
  struct Case {
    const char* where;
    float foot_x, foot_y;
    float x, y;
  } cases[] = {
      {"mid-screen: above the head", 400, 300, 336, 130},
      {"near the top edge", 400, 100, 336, 0},
      {"at the very top", 400, -20, 336, 0},
      {"near the left edge", 20, 300, 0, 130},
      {"near the right edge", 790, 300, 800 - kNameBoxWidth, 130},
      {"in the top right corner", 900, 40, 800 - kNameBoxWidth, 0},
      {"below the bottom", 400, 900, 336, 600 - kNameBoxHeight},
  };
  for (const Case& c : cases) {
    const NameBoxPlace at = PersonNameBox(c.foot_x, c.foot_y);
    EXPECT_EQ(at.X, c.x) << c.where;
    EXPECT_EQ(at.Y, c.y) << c.where;
  }
}
