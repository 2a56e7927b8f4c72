// Painted ground: the grid's text and the floor file read back as written, the brush and the
// fill, and the editor's new ground painted, undone, saved and taken up again.
#include <gtest/gtest.h>

#include "editor/EditorFixture.h"
#include "editor/Ground.h"

namespace editor_test {
namespace {

ground::Grid Sample() {
  ground::Grid g = ground::MakeGrid(8, 12, ground::KindByName("grass"));
  ground::Brush(g, 2, 2, 3, ground::KindByName("water"));
  ground::Brush(g, 6, 9, 1, ground::KindByName("cobbles"));
  return g;
}

TEST(GroundFile, GridTextAndFloorFileReadBackAsWritten) {
  const ground::Grid g = Sample();
  std::string error;
  auto back = ground::ParseText(ground::ToText(g), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, g);

  std::vector<uint16_t> px;
  ground::PaintAll(g, px);
  int w = 0, h = 0;
  auto read = ground::ReadFloor(ground::FloorFile(px, 256, 384), &w, &h, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 384);
  EXPECT_EQ(*read, px);
  // The kinds look different: a water cell's middle is not grass.
  EXPECT_NE(px[static_cast<size_t>(2 * 32 + 16) * 256 + 2 * 32 + 16],
            px[static_cast<size_t>(10 * 32 + 16) * 256 + 1 * 32 + 16]);
}

TEST(GroundFile, BadGridsAreRefusedWithTheirLine) {
  const std::string row8 = "grass grass grass grass grass grass grass grass\n";
  std::string rows8;
  for (int i = 0; i < 8; ++i) rows8 += row8;
  const struct {
    std::string text, says;
  } cases[] = {
      {row8 + "grass lava grass grass grass grass grass grass\n" + rows8,
       "line 2: unknown tile \"lava\""},
      {row8 + row8 + "grass grass\n" + rows8, "line 3: has 2 tiles, line 1 has 8"},
      {rows8.substr(0, row8.size() * 6), "a floor is 8 to 256 cells a side"},
      {rows8 + row8, "so make it 8 x 12"},
      {"// nothing\n\n", "holds no tiles"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ground::ParseText(c.text, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // Names are read in any case, comments and blank lines skipped.
  std::string mixed = "// a meadow\n\n";
  for (int i = 0; i < 8; ++i) mixed += "GRASS Road grass grass grass grass grass water // edge\n";
  std::string error;
  auto g = ground::ParseText(mixed, &error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->At(1, 3), ground::KindByName("road"));
}

TEST(GroundFile, FillTakesTheConnectedAreaOfOneKindOnly) {
  ground::Grid g = ground::MakeGrid(8, 8, ground::KindByName("grass"));
  const int road = ground::KindByName("road"), stone = ground::KindByName("stone");
  // A road wall across column 3 parts the grass in two.
  for (int y = 0; y < 8; ++y) ground::Brush(g, 3, y, 1, road);
  const ground::Cells c = ground::Fill(g, 0, 0, stone);
  EXPECT_EQ(c.Left, 0);
  EXPECT_EQ(c.Right, 2);
  EXPECT_EQ(g.At(2, 7), stone);
  EXPECT_EQ(g.At(3, 4), road);
  EXPECT_EQ(g.At(4, 0), ground::KindByName("grass"));
  EXPECT_TRUE(ground::Fill(g, 0, 0, stone).Empty());
}

TEST_F(EditorTest, NewGroundIsPaintedUndoneSavedAndTakenUpAgain) {
  ed_->NewSpace("MEADOW");
  ASSERT_TRUE(ed_->NewGround(46, 47, ground::KindByName("grass")));
  EXPECT_EQ(map_->GridWidth, 48);  // whole floor tiles
  EXPECT_EQ(map_->GridHeight, 48);
  EXPECT_EQ(map_->Floor.MapWidth, 48 * 32);
  EXPECT_EQ(FieldText(map_->Header.FloorName), "MEADOW");
  const int depth = ed_->UndoDepth();

  ed_->GroundKind = ground::KindByName("water");
  ed_->BrushSize = 3;
  ed_->PaintGround(10, 10);
  EXPECT_EQ(ed_->Ground.At(11, 11), ground::KindByName("water"));
  EXPECT_TRUE(CellBlocked(map_->CellAt(11, 11)));  // water is not walked on
  EXPECT_FALSE(CellBlocked(map_->CellAt(12, 12)));
  ed_->GroundKind = ground::KindByName("cobbles");
  ed_->GroundFill = true;
  ed_->PaintGround(30, 30);  // everything but the pond
  EXPECT_EQ(ed_->Ground.At(0, 0), ground::KindByName("cobbles"));
  EXPECT_EQ(ed_->Ground.At(10, 10), ground::KindByName("water"));
  EXPECT_EQ(CellSound(map_->CellAt(0, 0)), 1);  // stone steps
  EXPECT_EQ(ed_->UndoDepth(), depth + 2);

  ed_->Undo();
  EXPECT_EQ(ed_->Ground.At(0, 0), ground::KindByName("grass"));
  EXPECT_EQ(CellSound(map_->CellAt(0, 0)), 0);
  ed_->Redo();
  const ground::Grid painted = ed_->Ground;
  ASSERT_TRUE(ed_->Save());
  EXPECT_FALSE(Bytes("MEADOW.MT16").empty());
  EXPECT_FALSE(Bytes("MEADOW.Ground").empty());

  // Reopened: the map stands on its own floor, which paints on.
  ed_->NewSpace("OTHER");
  EXPECT_TRUE(ed_->Ground.Empty());
  ASSERT_TRUE(ed_->LoadSpace("MEADOW.Map"));
  EXPECT_EQ(ed_->Ground, painted);
  EXPECT_EQ(map_->Floor.MapWidth, 48 * 32);
  EXPECT_FALSE(ed_->Dirty);
  int w = 0, h = 0;
  std::string error;
  auto px = ground::ReadFloor(Bytes("MEADOW.MT16"), &w, &h, &error);
  ASSERT_TRUE(px) << error;
  std::vector<uint16_t> again;
  ground::PaintAll(painted, again);
  EXPECT_EQ(*px, again);

  // Undo back past the new ground: the blank floor again.
  ed_->NewSpace("THIRD");
  ASSERT_TRUE(ed_->NewGround(16, 16, 0));
  ed_->Undo();
  EXPECT_TRUE(ed_->Ground.Empty());
  EXPECT_EQ(map_->GridWidth, 8);
  EXPECT_EQ(map_->Floor.MapWidth, 256);
}

}  // namespace
}  // namespace editor_test
