// The editor over a real map object on a small generated floor: what it saves is what the game
// loads, saving again changes no byte, undo returns to the blank map's bytes, and unsaved
// edits, bad names and failed saves lose nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "anim/ActionCode.h"
#include "anim/AnmFile.h"
#include "editor/Editor.h"
#include "editor/MapSave.h"
#include "gfx/Device.h"
#include "gfx/Rle16.h"
#include "map/Keyboard.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "support/TempGameRoot.h"

using namespace platform;
using namespace editor;

namespace {

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock_);
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    DInputInit(&host_);
    // A 256 × 256 blank floor: an 8 × 8 grid.
    std::vector<std::vector<uint8_t>> tiles;
    for (int i = 0; i < 4; ++i) {
      std::vector<uint16_t> px(128 * 128, static_cast<uint16_t>(i));
      tiles.push_back(EncodeRLE16(px.data(), 128, 128, 128));
    }
    ASSERT_TRUE(root_.Write("Data/Map/Blank.MT16",
                            BuildMT16(256, 256, 2, 2, 128, 128, D3DFMT_R5G6B5, tiles)));
    map_ = std::make_unique<TMAP>(nullptr);
    map_->Mode = MAPMODE_EDITOR;
    map_->Editor = MakeEditor(*map_);
    ed_ = static_cast<Editor*>(map_->Editor.get());
  }
  void TearDown() override {
    map_.reset();
    DInputRelease();
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
  }
  std::vector<uint8_t> Bytes(const std::string& name) {
    root_.Files().Invalidate();
    auto b = root_.Files().ReadAll("Data\\Map\\" + name);
    return b ? *b : std::vector<uint8_t>{};
  }
  void PaintLayer(CellLayer layer, int value, CellRect r, bool clear = false) {
    ed_->Layer = layer;
    ed_->GridShown = true;
    ed_->LayerValues[layer] = value;
    ed_->Paint(r, clear);
  }

  test_support::TempGameRoot root_{"editor"};
  ManualClock clock_{1000};
  HeadlessHost host_;
  std::unique_ptr<TMAP> map_;
  Editor* ed_ = nullptr;
};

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

  TMAP game("abc");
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

  TMAP game("obj");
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

  TMAP game("fig");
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

  // A 20-letter name is cut to 15.
  ed_->RunMenuItem(MENU_FILES, 0);
  for (char c : std::string("ABCDEFGHIJKLMNOPQRST")) map_->CharInput(static_cast<uint8_t>(c));
  map_->CharInput(kCharEnter);
  EXPECT_EQ(map_->MapName(), "ABCDEFGHIJKLMNO");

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

}  // namespace
