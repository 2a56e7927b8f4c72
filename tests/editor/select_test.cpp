// The properties box and the list of everything, the drag box and the work on many things at
// once (move, delete, copy and paste into another map, cells with their doors and events), and
// the zoomed-out view's jump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "data/Tables.h"
#include "platform/KeyCodes.h"
#include "script/Script.h"

namespace editor_test {
namespace {

class SelectTest : public EditorTest {
 protected:
  // A town map T01R05 with tables of one person (106) and one monster (300), a talk section for
  // 106, door 1 set by the map's section, and event 3's section.
  void MakeTown() {
    std::vector<NameIdRec> people(1);
    people[0].Id = 106;
    people[0].Name = "Alice";
    ASSERT_TRUE(root_.Write("Data/NAME_ID.dat", BuildTable<NameIdRec>(people)));
    std::vector<MonsterRec> monsters(1);
    monsters[0].Id = 300;
    monsters[0].Name = "Wolf";
    ASSERT_TRUE(root_.Write("Data/Monster.Dat", BuildTable<MonsterRec>(monsters)));
    WriteScript("T01_MAN.SCP", "[MAN 106 000]\r\nsay 1\r\nend\r\n");
    WriteScript("T01_MAP.SCP",
                "[T01R01]\r\nsetdoor 2 0 0 0 T01R05 0 0\r\n[T01R05]\r\nsetdoor 1 0 0 0 T01R01 "
                "96 96\r\nend\r\n");
    WriteScript("T01_DOOR.SCP", "[EVENT T01R05 03]\r\nend\r\n");
    ed_->NewSpace("T01R05");
    WriteFigure("Guard", 1);
    WriteTexture("Tree", 64, 64);
    ASSERT_TRUE(ed_->AddTexture("Tree.T16"));
  }
  void WriteScript(const std::string& name, const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Scramble(bytes);
    ASSERT_TRUE(root_.Write("Script/" + name, bytes));
  }
  void PutPerson(int id, int x, int y) {
    ASSERT_TRUE(ed_->BeginPerson("Guard"));
    ed_->PutDown(x, y);
    map_->Content.Actors.back()->ID = id;
  }
};

TEST_F(SelectTest, ThePropertiesBoxSaysWhatAThingIsAndWarnsOfWhatIsWrong) {
  MakeTown();
  PutPerson(106, 32, 32);
  PutPerson(300, 64, 32);
  PutPerson(107, 96, 32);
  PutPerson(107, 128, 32);
  PutPerson(999, 160, 32);
  PaintLayer(LAYER_DOOR, 1, {0, 6, 0, 6});
  PaintLayer(LAYER_DOOR, 2, {1, 6, 1, 6});
  PaintLayer(LAYER_EVENT, 3, {2, 6, 2, 6});
  PaintLayer(LAYER_EVENT, 4, {3, 6, 3, 6});
  struct Case {
    Thing thing;
    const char* shows;    // a line of the box holds this
    const char* warning;  // the status line's warning holds this; null: no warning
  };
  const Case cases[] = {
      {{ThingKind::kPerson, 0}, "人物︰Alice", nullptr},
      {{ThingKind::kPerson, 0}, "[MAN 106 ...]　已有", nullptr},
      {{ThingKind::kPerson, 1}, "怪物︰Wolf", "是怪物，卻被放在城鎮"},
      {{ThingKind::kPerson, 2}, "[MAN 107 ...]　沒有", "用了不只一次"},
      {{ThingKind::kPerson, 4}, "不在人物表也不在怪物表", "不在人物表"},
      {{ThingKind::kDoor, 1}, "setdoor︰已有", nullptr},
      {{ThingKind::kDoor, 2}, "[DOOR T01R05 02]　沒有", "沒有 setdoor 也沒有 [DOOR]"},
      {{ThingKind::kEvent, 3}, "[EVENT T01R05 03]　已有", nullptr},
      {{ThingKind::kEvent, 4}, "[EVENT T01R05 04]　沒有", "事件 4 沒有劇本段落"},
      {{ThingKind::kObject, 0}, "", nullptr},
  };
  Place(0, {0, 0, 64, 64}, 200, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    ed_->Select(c.thing);
    const ThingReport r = ed_->FocusReport();
    ASSERT_FALSE(r.Lines.empty());
    std::string all;
    for (const std::string& l : r.Lines) all += l + "\n";
    EXPECT_NE(all.find(c.shows), std::string::npos) << all;
    EXPECT_EQ(ed_->StatusFailed, c.warning != nullptr) << ed_->Status;
    if (c.warning) {
      EXPECT_NE(ed_->Status.find(c.warning), std::string::npos) << ed_->Status;
    }
  }
  // In a dungeon the monster is where it belongs.
  ed_->Rename("D01R09");
  ed_->Select({ThingKind::kPerson, 1});
  EXPECT_FALSE(ed_->StatusFailed) << ed_->Status;
}

TEST_F(SelectTest, AClickSelectsAndTheListJumpsToEverything) {
  MakeTown();
  Place(0, {0, 0, 64, 64}, 64, 64);
  PutPerson(106, 160, 96);
  PaintLayer(LAYER_DOOR, 2, {5, 6, 6, 6});
  ed_->GridShown = false;
  ed_->Layer = LAYER_NONE;
  // A click on the object, then on the door's cell (its warning on the status line).
  Click(80, 80);
  EXPECT_EQ(ed_->Focus.Kind, ThingKind::kObject);
  EXPECT_EQ(ed_->SelObjects, std::vector<int>{0});
  Click(5 * 32 + 4, 6 * 32 + 4);
  EXPECT_EQ(ed_->Focus.Kind, ThingKind::kDoor);
  EXPECT_TRUE(ed_->StatusFailed);
  // The list: the object, the person, the door once however many cells it has.
  Key(DIK_L);
  ASSERT_EQ(map_->SubState, SUB_EDIT_LIST);
  const std::vector<Thing> listed = ed_->ListedThings();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].Kind, ThingKind::kObject);
  EXPECT_EQ(listed[1].Kind, ThingKind::kPerson);
  EXPECT_EQ(listed[2], (Thing{ThingKind::kDoor, 2, 5 * 32, 6 * 32}));
  // Its second row (under the heading) is the person: a click there selects it.
  Click(100, 40 + 4 + 22 + 4 + 22 + 10);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_EQ(ed_->Focus.Kind, ThingKind::kPerson);
  EXPECT_EQ(ed_->SelPeople, std::vector<int>{0});
}

TEST_F(SelectTest, ADragBoxTakesManyThingsToMoveDeleteCopyAndPasteIntoAnotherMap) {
  MakeTown();
  Place(0, {0, 0, 64, 64}, 0, 0);
  Place(0, {0, 0, 64, 64}, 64, 0);
  Place(0, {0, 0, 64, 64}, 192, 192);
  PutPerson(106, 48, 96);
  ed_->GridShown = false;
  ed_->Layer = LAYER_NONE;
  // A drag from (4, 4) to (140, 120) takes the first two objects and the person.
  map_->LButtonDown(4, 4);
  map_->LButtonUp(140, 120);
  EXPECT_EQ(ed_->SelObjects, (std::vector<int>{0, 1}));
  EXPECT_EQ(ed_->SelPeople, std::vector<int>{0});
  // Dragging one of them moves all three by the same offset; one undo puts them back.
  const int depth = ed_->UndoDepth();
  map_->LButtonDown(70, 10);
  map_->LButtonUp(102, 42);
  EXPECT_EQ(Rec(0).X, 32);
  EXPECT_EQ(Rec(1).Y, 32);
  EXPECT_EQ(Rec(2).X, 192);
  EXPECT_EQ(map_->PeopleRecords()[0].X, 80);
  EXPECT_EQ(ed_->UndoDepth(), depth + 1);
  ed_->Undo();
  EXPECT_EQ(Rec(0).X, 0);
  EXPECT_EQ(map_->PeopleRecords()[0].X, 48);

  // Copied, then pasted into another map that has no such texture: it comes with them.
  ed_->SelectBox(0, 0, 140, 120);
  ed_->KeyDown(DIK_LCONTROL);
  ed_->KeyDown(DIK_C);
  ed_->KeyUp(DIK_C);
  ed_->KeyUp(DIK_LCONTROL);
  ed_->NewSpace("T01R06");
  ASSERT_TRUE(map_->Content.Textures.empty());
  ASSERT_TRUE(ed_->Paste(100, 50));
  ASSERT_EQ(map_->Content.Objects.size(), 2u);
  ASSERT_EQ(map_->Content.Textures.size(), 1u);
  EXPECT_EQ(Rec(0).X, 100);
  EXPECT_EQ(Rec(1).X, 164);
  EXPECT_EQ(Rec(1).Y, 50);
  ASSERT_EQ(map_->PeopleRecords().size(), 1u);
  EXPECT_EQ(map_->PeopleRecords()[0].Id, 106);
  EXPECT_EQ(map_->PeopleRecords()[0].X, 144);  // 148 on the 16-pixel step
  EXPECT_EQ(ed_->SelObjects, (std::vector<int>{0, 1}));
  // Delete takes the selection away; undo brings it back.
  Key(DIK_DELETE);
  EXPECT_TRUE(map_->Content.Objects.empty());
  EXPECT_TRUE(map_->Content.Actors.empty());
  ed_->Undo();
  EXPECT_EQ(map_->Content.Objects.size(), 2u);
  ed_->Undo();
  EXPECT_TRUE(map_->Content.Objects.empty());
  EXPECT_TRUE(map_->Content.Textures.empty());
}

TEST_F(SelectTest, ARectangleOfCellsIsCopiedWithItsBlocksDoorsAndEvents) {
  ed_->NewSpace("cells");
  PaintLayer(LAYER_BLOCK, 1, {0, 0, 0, 1});
  PaintLayer(LAYER_DOOR, 5, {1, 0, 1, 0});
  PaintLayer(LAYER_EVENT, 9, {1, 1, 1, 1});
  ed_->Layer = LAYER_NONE;  // the grid shown, no layer: a drag takes cells
  map_->LButtonDown(2, 2);
  map_->LButtonUp(60, 60);
  ASSERT_TRUE(ed_->SelCells.has_value());
  ed_->CopySelection();
  ASSERT_TRUE(ed_->Paste(4 * 32 + 5, 5 * 32 + 5));
  EXPECT_EQ(map_->CellAt(4, 5), map_->CellAt(0, 0));
  EXPECT_TRUE(CellBlocked(map_->CellAt(4, 6)));
  EXPECT_EQ(CellDoor(map_->CellAt(5, 5)), 5);
  EXPECT_EQ(CellEvent(map_->CellAt(5, 6)), 9);
  EXPECT_EQ(map_->CellAt(6, 5), 0u);
  ed_->Undo();
  EXPECT_EQ(CellDoor(map_->CellAt(5, 5)), 0);
}

TEST_F(SelectTest, TheWholeMapZoomedOutJumpsWhereClicked) {
  ed_->NewSpace("wide");
  ASSERT_TRUE(ed_->NewGround(96, 48, 0));  // 3072 x 1536 pixels
  Key(DIK_O);
  ASSERT_EQ(map_->SubState, SUB_EDIT_OVERVIEW);
  map_->Show();
  // The picture is 800 wide, so (600, y) is three quarters across: x 2304.
  int x = 0, y = 0;
  ASSERT_TRUE(ed_->OverviewPoint(600, 260, false, &x, &y));
  EXPECT_EQ(x, 2304);
  Click(600, 260);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_EQ(map_->CameraX, 2304 - 400);
  // The minimap jumps too: its top-left corner is the map's.
  Key(DIK_TAB);
  ASSERT_TRUE(ed_->MinimapShown);
  map_->Show();
  ASSERT_TRUE(ed_->OverviewPoint(800 - 8 - 159, 9, true, &x, &y));
  Click(800 - 8 - 159, 9);
  EXPECT_EQ(map_->CameraX, 0);
  EXPECT_EQ(map_->CameraY, 0);
}

}  // namespace
}  // namespace editor_test
