// The editor over a real map object on a small generated floor: what it saves is what the game
// loads, saving again changes no byte, undo returns to the blank map's bytes, and unsaved
// edits, bad names and failed saves lose nothing.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "anim/ActionCode.h"
#include "anim/AnmFile.h"
#include "editor/Editor.h"
#include "editor/EditorFixture.h"
#include "editor/MapSave.h"
#include "editor/ObjectPick.h"
#include "gfx/Device.h"
#include "gfx/Rle16.h"
#include "map/Keyboard.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Mouse.h"
#include "support/TempGameRoot.h"

using namespace platform;
using namespace editor;
using editor_test::EditorTest;

namespace {

TEST_F(EditorTest, WhatTheEditorSavesIsWhatTheGameLoads) {
  ed_->NewSpace("abc");
  ASSERT_EQ(map_->GridWidth, 8);
  PaintLayer(LAYER_DOOR, 3, {1, 1, 2, 2});
  PaintLayer(LAYER_EVENT, 700, {2, 2, 4, 2});
  PaintLayer(LAYER_BLOCK, 1, {0, 7, 7, 7});
  PaintLayer(LAYER_BLOCK, 0, {3, 7, 3, 7}, true);
  PaintLayer(LAYER_SOUND, 2, {5, 0, 5, 0});
  EXPECT_TRUE(ed_->Dirty);
  EXPECT_EQ(ed_->UndoDepth(), 5);
  ASSERT_TRUE(ed_->Save());
  EXPECT_FALSE(ed_->Dirty);
  EXPECT_FALSE(ed_->StatusFailed);

  TMAP game("abc", session_);
  ASSERT_TRUE(game.LoadProject("abc.Map"));
  EXPECT_EQ(game.MapName(), "ABC");
  EXPECT_EQ(game.Grid, map_->Grid);
  EXPECT_EQ(CellDoor(game.CellAt(2, 2)), 3);
  EXPECT_EQ(CellEvent(game.CellAt(2, 2)), 700);
  EXPECT_TRUE(CellBlocked(game.CellAt(0, 7)));
  EXPECT_FALSE(CellBlocked(game.CellAt(3, 7)));
  EXPECT_EQ(CellSound(game.CellAt(5, 0)), 2);

  // Loading it in the editor and saving without edits writes the same bytes, and keeps the
  // previous files as .bak.
  const auto map_bytes = Bytes("abc.Map"), mif_bytes = Bytes("abc.Mif");
  ASSERT_TRUE(ed_->LoadSpace("abc.Map"));
  EXPECT_FALSE(ed_->Dirty);
  ASSERT_TRUE(ed_->Save());
  EXPECT_EQ(Bytes("ABC.Map"), map_bytes);
  EXPECT_EQ(Bytes("ABC.Mif"), mif_bytes);
  EXPECT_EQ(Bytes("ABC.Map.bak"), map_bytes);
}

TEST_F(EditorTest, PlacedObjectsRoundTripAndUndo) {
  std::vector<uint16_t> px(64 * 96, 0xFFFF);
  ASSERT_TRUE(root_.Write("Data/Map/Obj/Tree.T16",
                          BuildT16(64, 96, D3DFMT_A1R5G5B5, EncodeRLE16(px.data(), 64, 96, 64))));
  ed_->NewSpace("obj");
  ASSERT_TRUE(ed_->AddTexture("Tree.T16"));
  EXPECT_FALSE(ed_->AddTexture("TREE.T16"));  // once per name
  ASSERT_EQ(map_->Content.Textures.size(), 1u);
  EXPECT_EQ(map_->Content.Textures[0].Rec.Width, 64u);
  // The placement corner puts the object's top-left where the corner says.
  const struct {
    int corner;
    float x, y;
  } corners[] = {{0, 500, 400}, {1, 436, 400}, {2, 500, 304}, {3, 436, 304}};
  for (const auto& c : corners) {
    ed_->BeginPlacing(0, {0, 0, 64, 96}, false);
    ASSERT_EQ(map_->SubState, SUB_EDIT_PLACE);
    ed_->Corner = c.corner;
    ed_->PlaceObject(500, 400, false);
    const TMapObj& o = *map_->Content.Objects.back();
    EXPECT_EQ(o.X, c.x) << c.corner;
    EXPECT_EQ(o.Y, c.y) << c.corner;
    EXPECT_EQ(o.Obj.LayerKey, o.Obj.DepthKey) << c.corner;
  }
  ed_->BeginPlacing(0, {0, 64, 64, 96}, true);  // a shadow lies flat: both keys 0
  ed_->PlaceObject(10, 10, false);
  EXPECT_EQ(map_->Content.Objects.back()->Obj.DepthKey, 0);
  EXPECT_EQ(map_->Content.Objects.back()->Id, 4);
  ASSERT_TRUE(ed_->Save());

  TMAP game("obj", session_);
  ASSERT_TRUE(game.LoadProject("obj.Map"));
  const MapFileData a = map_->ToFileData(), b = game.ToFileData();
  EXPECT_EQ(BuildMapFile(a), BuildMapFile(b));
  ASSERT_EQ(game.Content.Objects.size(), 5u);
  EXPECT_NE(game.Content.Objects[0]->Obj.Texture, nullptr);

  while (ed_->UndoDepth() > 0) ed_->Undo();
  EXPECT_TRUE(map_->Content.Objects.empty());
  ed_->Redo();
  EXPECT_EQ(map_->Content.Objects.size(), 1u);
}

TEST_F(EditorTest, FiguresAndEffectsArePutDownAndNeverSavedHalfPlaced) {
  AnmFileSpec desc;
  desc.BodyWidth = desc.BodyHeight = 8;
  AnmAction stand;
  stand.Code = ActionCodeOf("BSTAND");
  stand.Name = "BSTAND";
  AnmImage img;
  img.Width = img.Height = 8;
  img.Argb.assign(64, 0xFFFF0000u);
  stand.Dirs.assign(8, {img});
  desc.Actions = {stand};
  ASSERT_TRUE(root_.Write("Data/Anm/Guard.Anm", *BuildAnm(desc, nullptr)));
  ed_->NewSpace("fig");
  ASSERT_TRUE(ed_->BeginPerson("Guard"));
  ed_->PutDown(35, 47);  // a figure stands on a 16-pixel step
  ASSERT_EQ(map_->Content.Actors.size(), 1u);
  EXPECT_EQ(map_->Content.Actors[0]->PosX, 32);
  EXPECT_EQ(map_->Content.Actors[0]->PosY, 32);
  ASSERT_TRUE(ed_->BeginEffect("Guard"));
  ed_->PutDown(35, 47);  // an effect stands where it is put
  ASSERT_EQ(map_->Content.MapEffects.size(), 1u);
  EXPECT_EQ(map_->Content.MapEffects[0].Anm->PosX, 35);

  // A figure still in the hand when Ctrl+S is pressed is not saved, nor kept.
  ASSERT_TRUE(ed_->BeginPerson("Guard"));
  ed_->KeyDown(DIK_LCONTROL);
  ed_->KeyDown(DIK_S);
  ed_->KeyUp(DIK_S);
  ed_->KeyUp(DIK_LCONTROL);
  EXPECT_EQ(ed_->CarryPerson, -1);
  EXPECT_EQ(map_->Content.Actors.size(), 1u);
  EXPECT_FALSE(ed_->Dirty);

  TMAP game("fig", session_);
  ASSERT_TRUE(game.LoadProject("fig.Map"));
  ASSERT_EQ(game.Content.Actors.size(), 1u);
  EXPECT_EQ(game.Content.Actors[0]->PosX, 32);
  EXPECT_EQ(game.Content.Actors[0]->ActionCode, ActionCodeOf("BSTAND"));
  ASSERT_EQ(game.Content.MapEffects.size(), 1u);
  EXPECT_EQ(FieldText(game.Content.MapEffects[0].Name), "Guard");

  ed_->Undo();
  ed_->Undo();
  EXPECT_TRUE(map_->Content.Actors.empty());
  EXPECT_TRUE(map_->Content.MapEffects.empty());
}

TEST_F(EditorTest, ThePictureExportCutsObjectsAtEveryEdge) {
  std::vector<uint16_t> px(64 * 96, 0xFFFF);
  ASSERT_TRUE(root_.Write("Data/Map/Obj/Tree.T16",
                          BuildT16(64, 96, D3DFMT_A1R5G5B5, EncodeRLE16(px.data(), 64, 96, 64))));
  ed_->NewSpace("pic");
  ASSERT_TRUE(ed_->AddTexture("Tree.T16"));
  for (const auto& [x, y] : {std::pair{-32, -48}, {224, 200}, {-10, 230}, {250, -90}}) {
    ed_->BeginPlacing(0, {0, 0, 64, 96}, false);
    ed_->PlaceObject(x, y, false);
  }
  ASSERT_TRUE(ed_->ExportPicture());
  const auto bmp = Bytes("pic.BMP");
  ASSERT_EQ(bmp.size(), 66u + 256u * 256u * 2u);
  auto pixel = [&](int x, int y) {
    const size_t at = 66 + static_cast<size_t>(255 - y) * 512 + static_cast<size_t>(x) * 2;
    return static_cast<uint16_t>(bmp[at] | bmp[at + 1] << 8);
  };
  EXPECT_EQ(pixel(0, 0), 0xFFFF);      // the object over the top-left corner
  EXPECT_EQ(pixel(255, 255), 0xFFFF);  // the one over the bottom-right corner
  EXPECT_EQ(pixel(130, 10), 1);        // the floor: tile 1 holds the value 1
  EXPECT_EQ(pixel(10, 130), 2);
  EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(EditorTest, LoadingAndSavingKeepsEveryStoredField) {
  // A flat object draws with both keys 0, yet its file keeps the W it was stored with.
  WriteTexture("Tree", 64, 96);
  MapFileData f;
  SetField(f.Header.MapName, "KEEP");
  SetField(f.Header.FloorName, "Blank");
  TexRec t;
  t.Width = 64;
  t.Height = 96;
  SetField(t.Name, "Tree");
  f.Textures = {t};
  ObjRec flat;
  flat.Width = 64;
  flat.High = 32;
  flat.Right = 64;
  flat.Bottom = 32;
  flat.Kind = TOBJ_FLAT;
  flat.W = 8812345;
  ObjRec lined = flat;
  lined.Id = 1;
  lined.Kind = TOBJ_LINED;
  lined.Line[0] = 3;
  lined.W = 77;
  f.Objects = {flat, lined};
  const auto bytes = BuildMapFile(f);
  ASSERT_TRUE(root_.Write("Data/Map/KEEP.Map", bytes));
  ASSERT_TRUE(ed_->LoadSpace("KEEP.Map"));
  EXPECT_EQ(map_->Content.Objects[0]->Obj.LayerKey, 0);
  ASSERT_TRUE(ed_->Save());
  EXPECT_EQ(Bytes("KEEP.Map"), bytes);
}

TEST_F(EditorTest, UndoReturnsToTheBlankMapsBytes) {
  ed_->NewSpace("u");
  ASSERT_TRUE(ed_->Save());
  const auto blank = Bytes("u.Mif");
  PaintLayer(LAYER_REGION, 9, {0, 0, 7, 7});
  PaintLayer(LAYER_BLOCK, 1, {3, 3, 3, 3});
  const auto painted = map_->Grid;
  while (ed_->UndoDepth() > 0) ed_->Undo();
  ASSERT_TRUE(ed_->Save());
  EXPECT_EQ(Bytes("u.Mif"), blank);
  ed_->Redo();
  ed_->Redo();
  EXPECT_EQ(map_->Grid, painted);
  // A paint that changes nothing is no edit.
  const int depth = ed_->UndoDepth();
  PaintLayer(LAYER_BLOCK, 1, {3, 3, 3, 3});
  EXPECT_EQ(ed_->UndoDepth(), depth);
}

TEST_F(EditorTest, UnsavedEditsAreNotLostWithoutAsking) {
  ed_->NewSpace("keep");
  PaintLayer(LAYER_BLOCK, 1, {0, 0, 0, 0});
  const auto grid = map_->Grid;
  // New, Load and quitting ask first; "back" leaves everything as it was. The question is a
  // menu of two items at (40, 20): discard, back.
  ed_->RunMenuItem(MENU_FILES, 0);
  EXPECT_EQ(map_->SubState, SUB_EDIT_MENU);
  map_->LButtonUp(100, 70);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_EQ(map_->Grid, grid);
  ed_->KeyDown(DIK_Q);
  EXPECT_EQ(map_->SubState, SUB_EDIT_MENU);
  map_->LButtonUp(100, 70);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  // Agreeing goes on with the operation.
  ed_->KeyDown(DIK_Q);
  map_->LButtonUp(100, 30);
  EXPECT_EQ(map_->SubState, SUB_TO_TITLE);
}

TEST_F(EditorTest, TypedNamesNeverLeaveTheMapFolder) {
  ed_->RunMenuItem(MENU_FILES, 0);  // clean: the name box opens at once
  ASSERT_EQ(map_->SubState, SUB_EDIT_INPUT);
  for (char c : std::string("..\\evil")) map_->CharInput(static_cast<uint8_t>(c));
  map_->CharInput(kCharEnter);
  // The dots are typed, so the name is refused and the box stays open for a correction.
  EXPECT_EQ(map_->SubState, SUB_EDIT_INPUT);
  EXPECT_TRUE(ed_->StatusFailed);
  map_->CharInput(kCharEscape);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_EQ(map_->MapName(), "NEW");

  // A name that did not come from the keyboard is refused by the save, which writes nothing.
  SetField(map_->Header.MapName, "..\\x");
  EXPECT_FALSE(ed_->Save());
  EXPECT_TRUE(ed_->StatusFailed);
  EXPECT_FALSE(std::filesystem::exists(root_.Dir() / "Data" / "x.Map"));
}

TEST_F(EditorTest, AFailedSaveLeavesTheOldFilesWhole) {
  ASSERT_TRUE(root_.Write("Data/Map/old.Map", std::vector<uint8_t>{1, 2, 3}));
  std::string error;
  const std::vector<FileToSave> files = {{"Data\\Map\\old.Map", {9, 9}},
                                         {"Data\\..\\..\\outside.Map", {7}}};
  EXPECT_FALSE(SaveFiles(root_.Files(), files, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Bytes("old.Map"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(root_.Files().Exists("Data\\Map\\old.Map.new"));
  EXPECT_FALSE(root_.Files().Exists("Data\\Map\\old.Map.bak"));
}

TEST(ObjectPickTest, WhichPixelsShow) {
  struct Case {
    uint32_t format, raw;
    bool shows;
  };
  const Case cases[] = {
      {D3DFMT_A1R5G5B5, 0x8000, true},     {D3DFMT_A1R5G5B5, 0x7FFF, false},
      {D3DFMT_A4R4G4B4, 0x1000, true},     {D3DFMT_A4R4G4B4, 0x0FFF, false},
      {D3DFMT_R5G6B5, 0x0001, true},       {D3DFMT_R5G6B5, 0x0000, false},
      {D3DFMT_X1R5G5B5, 0x0400, true},     {D3DFMT_X4R4G4B4, 0x0000, false},
      {D3DFMT_A8R8G8B8, 0x00000001, true}, {D3DFMT_A8R8G8B8, 0x00000000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PixelShows(c.format, c.raw), c.shows) << c.format << " " << std::hex << c.raw;
}

TEST(PlayMapNameTest, ADungeonStaysADungeon) {
  for (const auto& [edited, scratch] : {std::pair{"abc", "PLAYTEST"},
                                        {"T01R02", "PLAYTEST"},
                                        {"D01R01", "DPLAYTEST"},
                                        {"dcave", "DPLAYTEST"}})
    EXPECT_EQ(PlayMapName(edited), scratch) << edited;
}

TEST_F(EditorTest, ObjectsArePickedByTheirPictureNotTheirRectangle) {
  WriteTexture("Full", 64, 64);
  WriteTexture("Half", 64, 64, 32);
  ed_->NewSpace("pick");
  ASSERT_TRUE(ed_->AddTexture("Full.T16"));
  ASSERT_TRUE(ed_->AddTexture("Half.T16"));
  Place(0, {0, 0, 64, 64}, 100, 100);
  Place(1, {0, 0, 64, 64}, 100, 100);  // the same W: the later one wins where it shows
  map_->CameraX = 40;
  map_->CameraY = 20;
  EXPECT_EQ(ed_->ObjectAt(70, 90), 0);   // the half picture is empty here: the one below
  EXPECT_EQ(ed_->ObjectAt(110, 90), 1);  // its white half
  EXPECT_EQ(ed_->ObjectAt(59, 90), -1);  // left of both
  EXPECT_EQ(ed_->ObjectAt(124, 144), -1);
  // The highest W wins over a later one.
  ObjRec r = Rec(0);
  r.W += 10;
  map_->Content.Objects[0] = MakeMapObj(r, map_->Content.Textures);
  EXPECT_EQ(ed_->ObjectAt(110, 90), 0);
  // A hidden object is still found, so that H can show it again.
  ::MouseX = 110;
  ::MouseY = 90;
  Key(DIK_H);
  EXPECT_EQ(map_->Content.Objects[0]->Obj.Colour, 0x00FFFFFFu);
  EXPECT_EQ(ed_->ObjectAt(110, 90), 0);
  Key(DIK_H);
  EXPECT_EQ(map_->Content.Objects[0]->Obj.Colour, 0xFFFFFFFFu);
}

TEST_F(EditorTest, DepthLayerAndLineOperations) {
  WriteTexture("Tree", 64, 96);
  ed_->NewSpace("ops");
  ASSERT_TRUE(ed_->AddTexture("Tree.T16"));
  Place(0, {0, 0, 64, 96}, 100, 100);  // A: depth (100 + 96) × 6144 + 100
  Place(0, {0, 0, 64, 96}, 300, 100);  // B: depth (100 + 96) × 6144 + 300
  ASSERT_EQ(Rec(0).W, 1204324.0f);
  const std::pair<int, int> a{120, 150}, b{320, 150}, none{600, 500};
  const std::string clear(12, '\b');
  struct Case {
    const char* name;
    int item;
    std::vector<std::pair<int, int>> clicks;
    std::string typed;
    int kind;
    float z, w;
    std::array<float, 4> line;
    int state_after;
  };
  const Case cases[] = {
      {"z", OBJ_SET_Z, {a}, clear + "-20\r", 0, -20, 1081444, {}, SUB_FREE},
      {"w", OBJ_SET_W, {a}, clear + "77\r", 0, 0, 77, {}, SUB_FREE},
      {"w waits for an object", OBJ_SET_W, {none}, "", 0, 0, 1204324, {}, SUB_EDIT_OBJ_W},
      {"skew one after a miss",
       OBJ_SKEW_ONE,
       {none, a},
       "",
       1,
       0,
       1204324,
       {120, 150, 0, 0},
       SUB_FREE},
      {"skew two", OBJ_SKEW_TWO, {a}, "", 1, 0, 1204324, {0, 0, 120, 150}, SUB_FREE},
      {"clear skew waits for a lined object",
       OBJ_CLEAR_SKEW,
       {a},
       "",
       0,
       0,
       1204324,
       {},
       SUB_EDIT_CLEAR_SKEW},
      {"move w: just after B", OBJ_MOVE_W, {a, b}, "", 0, 0, 1204525, {}, SUB_FREE},
      {"move w ends on a miss", OBJ_MOVE_W, {a, none}, "", 0, 0, 1204324, {}, SUB_FREE},
      {"reset z to a point", OBJ_RESET_Z, {a, {300, 250}}, "", 0, 54, 1536100, {}, SUB_FREE},
      {"reset z ends on a miss", OBJ_RESET_Z, {none}, "", 0, 0, 1204324, {}, SUB_FREE},
  };
  for (const Case& c : cases) {
    const auto before = MapBytes();
    const int depth = ed_->UndoDepth();
    ed_->RunMenuItem(MENU_OBJECTS, c.item);
    for (const auto& [x, y] : c.clicks) Click(x, y);
    Type(c.typed);
    const ObjRec r = Rec(0);
    EXPECT_EQ(r.Kind, c.kind) << c.name;
    EXPECT_EQ(r.Z, c.z) << c.name;
    EXPECT_EQ(r.W, c.w) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Line[i], c.line[static_cast<size_t>(i)]) << c.name;
    EXPECT_EQ(map_->SubState, c.state_after) << c.name;
    EXPECT_EQ(map_->Content.Objects[0]->Obj.Colour, 0xFFFFFFFFu) << c.name;
    // Every change is one undo step back to the same bytes.
    if (MapBytes() != before) {
      EXPECT_EQ(ed_->UndoDepth(), depth + 1) << c.name;
      ed_->Undo();
    }
    EXPECT_EQ(MapBytes(), before) << c.name;
    map_->RButtonUp(0, 0);  // a waiting operation is cancelled by the right button
    EXPECT_EQ(map_->SubState, SUB_FREE) << c.name;
  }

  // A lined object's line is cleared.
  ed_->RunMenuItem(MENU_OBJECTS, OBJ_SKEW_ONE);
  Click(a.first, a.second);
  ed_->RunMenuItem(MENU_OBJECTS, OBJ_CLEAR_SKEW);
  Click(a.first, a.second);
  EXPECT_EQ(Rec(0).Kind, 0);
  EXPECT_EQ(Rec(0).Line[0], 0);

  // The W remembered is the clicked object's.
  ed_->RunMenuItem(MENU_OBJECTS, OBJ_STORE_W);
  Click(b.first, b.second);
  EXPECT_EQ(ed_->StoredW, 1204524.0f);

  // Custom W values give way to the depth keys: A before B again.
  for (const auto& [at, w] : {std::pair{a, "9"}, {b, "1"}}) {
    ed_->RunMenuItem(MENU_OBJECTS, OBJ_SET_W);
    Click(at.first, at.second);
    Type(clear + w + "\r");
  }
  EXPECT_GT(Rec(0).W, Rec(1).W);
  ed_->RunMenuItem(MENU_OBJECTS, OBJ_RESET_W);
  EXPECT_EQ(Rec(0).W, 1204324.0f);
  EXPECT_EQ(Rec(1).W, 1204524.0f);
}

TEST_F(EditorTest, OnlyATextureNoObjectUsesIsDeleted) {
  for (const char* name : {"One", "Two", "Three"}) WriteTexture(name, 64, 64);
  ed_->NewSpace("tex");
  for (const char* name : {"One.T16", "Two.T16", "Three.T16"}) ASSERT_TRUE(ed_->AddTexture(name));
  Place(0, {0, 0, 64, 64}, 0, 0);
  Place(2, {0, 0, 64, 64}, 100, 0);
  const auto start = MapBytes();
  const platform::Texture* three = map_->Content.Textures[2].Tex.get();
  EXPECT_FALSE(ed_->DeleteTexture(0));  // in use
  EXPECT_TRUE(ed_->StatusFailed);
  EXPECT_EQ(MapBytes(), start);
  ASSERT_TRUE(ed_->DeleteTexture(1));
  ASSERT_EQ(map_->Content.Textures.size(), 2u);
  EXPECT_EQ(Rec(1).TexIndex, 1);  // still the picture it was cut from
  EXPECT_EQ(map_->Content.Objects[1]->Obj.Texture, three);
  EXPECT_EQ(map_->Content.Textures[1].Tex.get(), three);
  ed_->Undo();
  EXPECT_EQ(MapBytes(), start);
  ASSERT_NE(map_->Content.Textures[1].Tex, nullptr);  // read again from its file
  EXPECT_EQ(map_->Content.Objects[1]->Obj.Texture, three);
  ed_->Redo();
  EXPECT_EQ(map_->Content.Textures.size(), 2u);
}

TEST_F(EditorTest, MovingAndCopyingObjects) {
  WriteTexture("Tree", 64, 96);
  ed_->NewSpace("move");
  ASSERT_TRUE(ed_->AddTexture("Tree.T16"));
  Place(0, {0, 0, 64, 96}, 100, 100);
  Place(0, {0, 0, 64, 96}, 300, 100);
  const auto start = MapBytes();
  auto pick_up = [&](bool copy) {
    ed_->KeyDown(DIK_B);
    if (copy) ed_->KeyDown(DIK_C);
    map_->LButtonDown(120, 150);
    if (copy) ed_->KeyUp(DIK_C);
    ed_->KeyUp(DIK_B);
  };

  // Moved: it leaves the list while carried and is placed where the next click says.
  pick_up(false);
  ASSERT_EQ(map_->SubState, SUB_EDIT_PLACE);
  EXPECT_EQ(map_->Content.Objects.size(), 1u);
  map_->LButtonDown(500, 400);
  ASSERT_EQ(map_->Content.Objects.size(), 2u);
  EXPECT_EQ(Rec(1).X, 500);
  EXPECT_EQ(Rec(1).Y, 400);
  EXPECT_EQ(Rec(1).W, DepthKeyOf(500, 400, 0, 96));
  ed_->Undo();
  EXPECT_EQ(MapBytes(), start);

  // Copied: the object stays, a copy joins the list.
  pick_up(true);
  EXPECT_EQ(map_->Content.Objects.size(), 2u);
  map_->LButtonDown(500, 400);
  EXPECT_EQ(map_->Content.Objects.size(), 3u);
  EXPECT_EQ(Rec(0).X, 100);
  ed_->Undo();
  EXPECT_EQ(MapBytes(), start);

  // Deleted while carried: gone, and back with undo.
  pick_up(false);
  Key(DIK_DELETE);
  EXPECT_EQ(map_->Content.Objects.size(), 1u);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  ed_->Undo();
  EXPECT_EQ(MapBytes(), start);

  // The keys that leave, save or open the menu put a carried object back first.
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;
    bool right_release;
  };
  const Case cases[] = {
      {"Space", {DIK_SPACE}, false},
      {"Q", {DIK_Q}, false},
      {"Ctrl+S", {DIK_LCONTROL, DIK_S}, false},
      {"right release", {}, true},
  };
  for (const Case& c : cases) {
    pick_up(false);
    const int depth = ed_->UndoDepth();
    for (uint8_t k : c.keys) ed_->KeyDown(k);
    for (auto k = c.keys.rbegin(); k != c.keys.rend(); ++k) ed_->KeyUp(*k);
    if (c.right_release) map_->RButtonUp(5, 5);
    EXPECT_EQ(MapBytes(), start) << c.name;
    EXPECT_EQ(map_->Content.Objects[0]->Obj.Colour, 0xFFFFFFFFu) << c.name;
    EXPECT_EQ(ed_->UndoDepth(), depth) << c.name;
    EXPECT_NE(map_->SubState, SUB_EDIT_PLACE) << c.name;
    map_->RButtonUp(5, 5);  // closes the question Q asks
  }
  EXPECT_EQ(Bytes("MOVE.Map"), start);  // Ctrl+S saved both objects
}

TEST_F(EditorTest, MovedFiguresAndEffectsGoBackOnSpace) {
  AnmFileSpec desc;
  desc.BodyWidth = desc.BodyHeight = 32;
  AnmAction stand;
  stand.Code = ActionCodeOf("BSTAND");
  stand.Name = "BSTAND";
  AnmImage img;
  img.Width = img.Height = 32;
  img.Argb.assign(32 * 32, 0xFFFF0000u);
  stand.Dirs.assign(8, {img});
  desc.Actions = {stand};
  ASSERT_TRUE(root_.Write("Data/Anm/Guard.Anm", *BuildAnm(desc, nullptr)));
  ed_->NewSpace("carry");
  ASSERT_TRUE(ed_->BeginPerson("Guard"));
  ed_->PutDown(160, 160);
  ASSERT_TRUE(ed_->BeginEffect("Guard"));
  ed_->PutDown(400, 160);
  ::MouseX = ::MouseY = 300;
  ed_->Show();  // the figures learn where they are drawn
  const TObj& body = map_->Content.Actors[0]->Body;
  const TObj& fx = map_->Content.MapEffects[0].Anm->Obj;
  const std::pair<int, int> on_person{static_cast<int>(body.ScreenX + body.Width / 2),
                                      static_cast<int>(body.ScreenY + body.High / 2)};
  const std::pair<int, int> on_effect{static_cast<int>(fx.ScreenX + fx.Width / 2),
                                      static_cast<int>(fx.ScreenY + fx.High / 2)};
  const auto people = map_->PeopleRecords();
  const auto start = MapBytes();
  for (const auto& [key, at] : {std::pair{DIK_N, on_person}, {DIK_M, on_effect}}) {
    ed_->KeyDown(key);
    map_->LButtonDown(at.first, at.second);
    ed_->KeyUp(key);
    ASSERT_TRUE(ed_->CarryPerson >= 0 || ed_->CarryEffect >= 0) << int(key);
    ::MouseX = 700;
    ed_->Show();  // carried along by the mouse
    Key(DIK_SPACE);
    EXPECT_EQ(map_->SubState, SUB_FREE);  // Space put it back and opened nothing
    EXPECT_EQ(MapBytes(), start);
    EXPECT_EQ(BuildNpcFile(map_->PeopleRecords()), BuildNpcFile(people));
  }
  // Put down elsewhere: one undo step.
  ed_->KeyDown(DIK_N);
  map_->LButtonDown(on_person.first, on_person.second);
  ed_->KeyUp(DIK_N);
  map_->LButtonDown(500, 500);
  EXPECT_EQ(map_->Content.Actors[0]->PosX, 496);
  ed_->Undo();
  EXPECT_EQ(BuildNpcFile(map_->PeopleRecords()), BuildNpcFile(people));
}

TEST_F(EditorTest, PlayThisMapSavesAScratchCopyAndAsksOnce) {
  ed_->NewSpace("here");
  PaintLayer(LAYER_BLOCK, 1, {2, 2, 2, 2});
  map_->MouseMapX = map_->MouseMapY = 80;  // cell (2, 2): blocked
  EXPECT_FALSE(ed_->PlayHere());
  EXPECT_TRUE(ed_->StatusFailed);
  EXPECT_FALSE(ed_->TakePlayRequest());
  map_->MouseMapX = 40;
  ASSERT_TRUE(ed_->PlayHere());
  const auto play = ed_->TakePlayRequest();
  ASSERT_TRUE(play);
  EXPECT_EQ(play->Map, "PLAYTEST");
  EXPECT_EQ(play->X, 40);
  EXPECT_EQ(play->Y, 80);
  EXPECT_FALSE(ed_->TakePlayRequest());
  // The edited map keeps its name and its unsaved state; the copy holds what was edited.
  EXPECT_EQ(map_->MapName(), "here");
  EXPECT_TRUE(ed_->Dirty);
  EXPECT_FALSE(root_.Files().Exists("Data\\Map\\here.Map"));
  TMAP game("PLAYTEST", session_);
  ASSERT_TRUE(game.LoadProject("PLAYTEST.Map"));
  EXPECT_EQ(game.MapName(), "PLAYTEST");
  EXPECT_EQ(game.Grid, map_->Grid);
  ed_->Resume(true);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_FALSE(ed_->StatusFailed);
}

}  // namespace
