// The editor's files where a modder's work used to be lost: a new map or a new name that is
// another map's, a .bak that a second save spent, a people or cell file that did not load and
// the next save replaced, a leave whose save failed, and a map whose files are a copy of
// another's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "platform/Big5.h"
#include "platform/Clock.h"

using namespace platform;
using namespace editor;
using editor_test::EditorTest;

namespace {

// The question's two items, at (40, 20): agree, then go back.
constexpr int kAgreeX = 100, kAgreeY = 30, kBackX = 100, kBackY = 70;

TEST_F(EditorTest, ANameAnotherMapHasIsTakenOnlyWhenAgreedAndItsOriginalIsKept) {
  // The map that is there before the editor touched it.
  ed_->NewSpace("town");
  PaintLayer(LAYER_BLOCK, 1, {2, 2, 3, 3});
  ASSERT_TRUE(ed_->Save());
  const auto original = Bytes("town.Map");
  const auto original_cells = Bytes("town.Mif");

  struct Case {
    const char* what;
    int item;  // of the file menu
    const char* name;
  };
  for (const Case& c : {Case{"new map", 0, "TOWN"}, Case{"rename", 6, "town"}}) {
    SCOPED_TRACE(c.what);
    ed_->NewSpace("other");
    PaintLayer(LAYER_DOOR, 4, {1, 1, 1, 1});
    ed_->Save();
    const auto grid = map_->Grid;
    ed_->RunMenuItem(MENU_FILES, c.item);
    ASSERT_EQ(map_->SubState, SUB_EDIT_INPUT);
    if (c.item == 6)
      for (size_t i = 0; i < 5; ++i) map_->CharInput(kCharBackspace);
    Type(c.name);
    map_->CharInput(kCharEnter);
    // The question is about the other map, not about unsaved edits (there are none).
    ASSERT_EQ(map_->SubState, SUB_EDIT_MENU);
    ASSERT_NE(ed_->Question(), nullptr);
    EXPECT_NE(std::string(ed_->Question()).find("同名"), std::string::npos) << ed_->Question();
    map_->LButtonUp(kBackX, kBackY);
    EXPECT_EQ(map_->MapName(), "other");
    EXPECT_EQ(map_->Grid, grid);
    EXPECT_EQ(Bytes("town.Map"), original);
  }

  // Agreed: two saves of a blank map under the name leave the original in the .bak.
  ed_->RunMenuItem(MENU_FILES, 0);
  Type("town");
  map_->CharInput(kCharEnter);
  map_->LButtonUp(kAgreeX, kAgreeY);
  ASSERT_EQ(map_->SubState, SUB_FREE);
  EXPECT_EQ(map_->MapName(), "town");
  ASSERT_TRUE(ed_->Save());
  PaintLayer(LAYER_BLOCK, 1, {0, 0, 0, 0});
  ASSERT_TRUE(ed_->Save());
  EXPECT_EQ(Bytes("town.Map.bak"), original);
  EXPECT_EQ(Bytes("town.Mif.bak"), original_cells);
}

TEST_F(EditorTest, APartThatDidNotLoadIsNotReplacedUnasked) {
  // Six people and a grid with blocks: then one of the files is damaged on the disk.
  ed_->NewSpace("dmg");
  PaintLayer(LAYER_BLOCK, 1, {0, 0, 7, 0});
  ASSERT_TRUE(ed_->Save());
  std::vector<NpcRec> six(6);
  for (int i = 0; i < 6; ++i) {
    six[i].Id = i + 1;
    SetField(six[i].Name, "Man");
  }
  auto npc = BuildNpcFile(six);
  npc.resize(700);
  const std::vector<uint8_t> mif(10, 1);
  struct Case {
    const char* file;
    std::vector<uint8_t> damaged;
  };
  for (const Case& c : {Case{"dmg.NPC", npc}, Case{"dmg.Mif", mif}}) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(ed_->Save());
    ASSERT_TRUE(root_.Write(std::string("Data/Map/") + c.file, c.damaged));
    ASSERT_TRUE(ed_->LoadSpace("dmg.Map"));
    // Loaded, but not as a clean load: the status line names the file.
    EXPECT_TRUE(ed_->StatusFailed);
    EXPECT_NE(ed_->Status.find(c.file), std::string::npos) << ed_->Status;
    EXPECT_FALSE(ed_->Dirty);
    // Ctrl+S asks; going back writes nothing.
    EXPECT_FALSE(ed_->Save());
    ASSERT_EQ(map_->SubState, SUB_EDIT_MENU);
    map_->LButtonUp(kBackX, kBackY);
    EXPECT_EQ(Bytes(c.file), c.damaged);
    // Agreed, the editor's version is written, and the next save asks no more.
    EXPECT_FALSE(ed_->Save());
    map_->LButtonUp(kAgreeX, kAgreeY);
    EXPECT_NE(Bytes(c.file), c.damaged);
    EXPECT_FALSE(ed_->StatusFailed);
    EXPECT_TRUE(ed_->Save());
  }
}

TEST_F(EditorTest, LeavingStaysWhenItsSaveFails) {
  ed_->NewSpace("work");
  PaintLayer(LAYER_BLOCK, 1, {1, 1, 1, 1});
  // A folder where the save's new file would go makes the save fail.
  std::filesystem::create_directories(root_.Dir() / "Data" / "Map" / "Temp.Map.new");
  root_.Files().Invalidate();
  ed_->RunMenuItem(MENU_MAIN, 4);
  EXPECT_NE(map_->SubState, SUB_TO_TITLE);
  EXPECT_TRUE(ed_->StatusFailed);
  EXPECT_TRUE(ed_->Dirty);
  EXPECT_EQ(map_->MapName(), "work");
  // Once the save can be made, leaving leaves.
  std::filesystem::remove(root_.Dir() / "Data" / "Map" / "Temp.Map.new");
  root_.Files().Invalidate();
  ed_->RunMenuItem(MENU_MAIN, 4);
  EXPECT_EQ(map_->SubState, SUB_TO_TITLE);
}

TEST_F(EditorTest, AMapIsItsFileNotTheNameInside) {
  // MYTOWN's files are a copy of town's: editing MYTOWN changes MYTOWN only; a lower-case name
  // stays as written.
  ed_->NewSpace("town");
  PaintLayer(LAYER_BLOCK, 1, {2, 2, 2, 2});
  ASSERT_TRUE(ed_->Save());
  for (const char* ext : {".Map", ".NPC", ".Mif"})
    ASSERT_TRUE(
        root_.Write(std::string("Data/Map/MYTOWN") + ext, Bytes(std::string("town") + ext)));
  ASSERT_TRUE(root_.Write("Data/Map/room1.Map", Bytes("town.Map")));
  const auto town_map = Bytes("town.Map"), town_cells = Bytes("town.Mif");

  ASSERT_TRUE(ed_->LoadSpace("MYTOWN.Map"));
  EXPECT_EQ(map_->MapName(), "MYTOWN");
  EXPECT_TRUE(CellBlocked(map_->CellAt(2, 2)));  // its own cells, read under its own name
  PaintLayer(LAYER_BLOCK, 1, {5, 5, 5, 5});
  ASSERT_TRUE(ed_->Save());
  EXPECT_EQ(Bytes("town.Map"), town_map);
  EXPECT_EQ(Bytes("town.Mif"), town_cells);
  TMAP game("MYTOWN", session_);
  ASSERT_TRUE(game.LoadProject("MYTOWN.Map"));
  EXPECT_EQ(game.MapName(), "MYTOWN");  // the name inside now agrees
  EXPECT_TRUE(CellBlocked(game.CellAt(5, 5)));

  ASSERT_TRUE(ed_->LoadSpace("room1.Map"));
  EXPECT_EQ(map_->MapName(), "room1");
  ASSERT_TRUE(ed_->Save());
  EXPECT_TRUE(std::filesystem::exists(root_.Dir() / "Data" / "Map" / "room1.Map.bak"));
  EXPECT_FALSE(std::filesystem::exists(root_.Dir() / "Data" / "Map" / "ROOM1.Map.bak"));
}

TEST_F(EditorTest, UndoingBackToTheSavedMapLeavesNothingUnsaved) {
  ed_->NewSpace("steps");
  PaintLayer(LAYER_BLOCK, 1, {0, 0, 0, 0});
  ASSERT_TRUE(ed_->Save());
  PaintLayer(LAYER_DOOR, 2, {1, 1, 1, 1});
  PaintLayer(LAYER_DOOR, 3, {2, 2, 2, 2});
  // Each step: what it does, and whether the map then differs from its saved files.
  struct Step {
    const char* what;
    void (Editor::*act)();
    bool dirty;
  };
  for (const Step& s : {Step{"undo to one edit", &Editor::Undo, true},
                        Step{"undo to the save", &Editor::Undo, false},
                        Step{"undo past the save", &Editor::Undo, true},
                        Step{"redo to the save", &Editor::Redo, false},
                        Step{"redo past the save", &Editor::Redo, true}}) {
    (ed_->*s.act)();
    EXPECT_EQ(ed_->Dirty, s.dirty) << s.what;
  }
}

TEST_F(EditorTest, TypedValuesAreTakenWholeOrRefusedWithAReason) {
  // A name longer than a map's 15 letters is refused with the reason, the box kept open for a
  // correction, not cut short.
  for (const int item : {0, 6}) {
    SCOPED_TRACE(item);
    ed_->NewSpace("short");
    ed_->RunMenuItem(MENU_FILES, item);
    for (int i = 0; i < 5; ++i) map_->CharInput(kCharBackspace);
    Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    map_->CharInput(kCharEnter);
    EXPECT_EQ(map_->SubState, SUB_EDIT_INPUT);
    EXPECT_TRUE(ed_->StatusFailed);
    EXPECT_EQ(map_->MapName(), "short");
    map_->CharInput(kCharEscape);
  }
  // A figure's direction takes 0 to 15, two digits.
  WriteFigure("Guard", 16);
  ed_->NewSpace("dirs");
  ASSERT_TRUE(ed_->BeginPerson("Guard"));
  ed_->PutDown(160, 160);
  ::MouseX = ::MouseY = 300;
  ed_->Show();  // the figure learns where it is drawn
  const TObj& body = map_->Content.Actors[0]->Body;
  const int x = static_cast<int>(body.ScreenX + body.Width / 2);
  const int y = static_cast<int>(body.ScreenY + body.High / 2);
  for (const auto& [typed, dir] : {std::pair{"12", 12}, {"15", 15}, {"16", 15}, {"7", 7}}) {
    ed_->Click = ClickMode::kPersonDir;
    ASSERT_TRUE(ed_->ClickFigure(x, y));
    ASSERT_EQ(map_->SubState, SUB_EDIT_INPUT);
    for (int i = 0; i < 2; ++i) map_->CharInput(kCharBackspace);
    Type(typed);
    map_->CharInput(kCharEnter);
    if (map_->SubState == SUB_EDIT_INPUT) map_->CharInput(kCharEscape);  // out of range
    EXPECT_EQ(map_->Content.Actors[0]->Dir, dir) << typed;
  }
}

TEST_F(EditorTest, MessagesAreChineseAndALongOneIsReadWhole) {
  // Every result the editor reports is Traditional Chinese that Big5 holds: what a failed save
  // says, among others.
  ed_->NewSpace("long");
  std::filesystem::create_directories(root_.Dir() / "Data" / "Map" / "long.Map.new");
  root_.Files().Invalidate();
  EXPECT_FALSE(ed_->Save());
  EXPECT_EQ(Big5ToUtf8(Utf8ToBig5(ed_->Status)), ed_->Status);
  EXPECT_NE(ed_->Status.find("儲存失敗"), std::string::npos) << ed_->Status;

  // The status line: a message wider than the screen's 580 pixels wraps upwards onto lines of
  // its own; a short one keeps to its row. Failures are drawn in red.
  auto red_rows_above = [&](const std::string& status) {
    ed_->Status = status;
    ed_->StatusFailed = true;
    ed_->StatusTime = map_->Now = ::GetTickCount();
    pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    pd3dDevice->BeginScene();
    ed_->Show();
    pd3dDevice->EndScene();
    int rows = 0;
    for (int y = 400; y < 552; ++y)
      for (int x = 220; x < 800; ++x) {
        const uint32_t px = pd3dDevice->Framebuffer()[y * 800 + x];
        if (((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) < 150) {
          ++rows;
          break;
        }
      }
    return rows;
  };
  ASSERT_NE(map_->FontA, nullptr) << "no font face on this machine";
  EXPECT_EQ(red_rows_above("儲存失敗"), 0);
  std::string reason = "儲存失敗︰";
  for (int i = 0; i < 6; ++i) reason += "Data\\Map\\long.Map 無法寫入，因為那裡是一個資料夾；";
  EXPECT_GT(red_rows_above(reason), 20);
}

}  // namespace
