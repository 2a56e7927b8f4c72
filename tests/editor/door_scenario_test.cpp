// Maps made with the editor alone, played in the demo game: a new meadow behind the town's door
// (the door painted into the town with the editor too), and "play this map" from the editor and
// back. The editor works in-process on a copy of the demo's map folder; the game is the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "editor/Editor.h"
#include "editor/EditorFixture.h"
#include "editor/Ground.h"
#include "gfx/Device.h"
#include "map/Keyboard.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/HeadlessHost.h"
#include "support/GameRun.h"
#include "support/TempGameRoot.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace editor;

namespace {

class EditedMaps : public editor_test::EditorTest {
 protected:
  // The demo root, its map folder's small files copied so that the editor can write them.
  void MakeRoot() override {
    const fs::path demo = MERIDIAN_DEMO_ROOT;
    fs::create_directories(root_ / "Data" / "Map");
    for (const auto& e : fs::directory_iterator(demo / "Data"))
      if (e.path().filename() != "Map")
        fs::create_symlink(e.path(), root_ / "Data" / e.path().filename());
    for (const auto& e : fs::directory_iterator(demo / "Data" / "Map")) {
      const fs::path to = root_ / "Data" / "Map" / e.path().filename();
      if (e.is_directory() || e.path().extension() == ".MT16")
        fs::create_symlink(e.path(), to);
      else
        fs::copy_file(e.path(), to);
    }
    fs::create_directory_symlink(demo / "Script", root_ / "Script");
  }
  std::string Read(const fs::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
  }
  // Runs the game headless on the copy from `start` for `frames`; the state and the trace come
  // back as text. The seed is fixed: a wandering person in the hero's way must not decide it.
  void Play(const std::string& start, int frames, const std::string& input, std::string* state,
            std::string* trace) {
    const test_support::RunResult r = test_support::GameRun(MERIDIAN_BIN, root_.Dir())
                                          .Headless()
                                          .Root(root_.Dir())
                                          .Seed(1)
                                          .Start(start)
                                          .Frames(frames)
                                          .Input(input)
                                          .State()
                                          .Trace()
                                          .Run();
    *state = r.state.Text();
    *trace = r.trace.Text();
    ASSERT_EQ(r.exit, test_support::Exited(0)) << r.err;
  }
};

TEST_F(EditedMaps, ANewMeadowIsEnteredThroughAPaintedDoorAndLeftThroughItsOwn) {
  // The meadow behind the town's door 1, made from nothing: the town's script sends door 1 to
  // T01R02 at (96, 736), and T01R02's own door 1 back to the town.
  ed_->NewSpace("T01R02");
  ASSERT_EQ(map_->GridWidth, 48);
  PaintLayer(LAYER_BLOCK, 1, {0, 0, 47, 0});
  PaintLayer(LAYER_BLOCK, 1, {0, 47, 47, 47});
  PaintLayer(LAYER_BLOCK, 1, {0, 0, 0, 47});
  PaintLayer(LAYER_BLOCK, 1, {47, 0, 47, 47});
  PaintLayer(LAYER_SOUND, 2, {1, 20, 20, 26});
  PaintLayer(LAYER_REGION, 1, {1, 1, 46, 46});
  PaintLayer(LAYER_DOOR, 1, {8, 22, 9, 23});
  ASSERT_TRUE(ed_->AddTexture("Barrel.T16"));
  const TexRec barrel = map_->Content.Textures[0].Rec;
  ed_->BeginPlacing(
      0, {0, 0, static_cast<int32_t>(barrel.Width), static_cast<int32_t>(barrel.Height)}, false);
  ed_->PlaceObject(160, 640, false);
  ASSERT_TRUE(ed_->BeginPerson("Npc001"));
  ed_->PutDown(400, 800);
  ASSERT_TRUE(ed_->BeginEffect("FloorEff"));
  ed_->PutDown(200, 900);
  ASSERT_TRUE(ed_->Save());

  // The town: a new patch of door 1 on the road south of (1344, 1536), painted and unblocked.
  ASSERT_TRUE(ed_->LoadSpace("T01R01.Map"));
  const std::string town_map = Read(root_ / "Data" / "Map" / "T01R01.Map");
  PaintLayer(LAYER_BLOCK, 0, {42, 48, 44, 50}, true);
  PaintLayer(LAYER_DOOR, 1, {42, 50, 44, 50});
  ASSERT_TRUE(ed_->Save());
  EXPECT_EQ(Read(root_ / "Data" / "Map" / "T01R01.Map"), town_map);  // only the cells changed
  map_.reset();

  // Walk onto the painted door: the meadow, with what the editor put there.
  std::string state, trace;
  const std::string to_door = "3 move 512 478\n3 ldown 512 478\n4 lup 512 478\n";
  Play("map:T01R01:1344:1536", 110, to_door, &state, &trace);
  EXPECT_NE(state.find("\"map\": \"T01R02\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"hero\": {\"x\": 96, \"y\": 736"), std::string::npos) << state;
  EXPECT_NE(state.find("\"id\": 0, \"anm\": \"Npc001\""), std::string::npos) << state;
  EXPECT_NE(trace.find("\"event\": \"door\", \"id\": 1}"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"event\": \"map\", \"name\": \"T01R02\", \"x\": 96, \"y\": 736}"),
            std::string::npos)
      << trace;

  // And through the meadow's own painted door back to the town, east of its road's end (the
  // meadow's camera is at (0, 386)).
  Play("map:T01R01:1344:1536", 260,
       to_door + "150 move 290 350\n150 ldown 290 350\n151 lup 290 350\n", &state, &trace);
  EXPECT_NE(state.find("\"map\": \"T01R01\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"hero\": {\"x\": 2432, \"y\": 928"), std::string::npos) << state;
  const size_t meadow = trace.find("\"name\": \"T01R02\"");
  ASSERT_NE(meadow, std::string::npos) << trace;
  EXPECT_NE(trace.find("\"name\": \"T01R01\", \"x\": 2432, \"y\": 928}", meadow), std::string::npos)
      << trace;
}

TEST_F(EditedMaps, ARoomFromNothingOnPaintedGroundIsWalkedIntoThroughItsDoor) {
  // The meadow behind the town's door 1 made again from nothing, on ground of its own: lush
  // grass by a fill, a road and a pond by the brush, a house, a person whose talk section the
  // town's scripts hold, the door back to the town and a chest the map's section puts down.
  ed_->NewSpace("T01R02");
  ASSERT_TRUE(ed_->NewGround(48, 48, ground::KindByName("grass")));
  ed_->GroundKind = ground::KindByName("road");
  ed_->BrushSize = 3;
  ed_->BeginStroke();
  for (int x = 1; x < 24; ++x) ed_->StrokeAt(x, 23);
  ed_->EndStroke();
  ed_->GroundKind = ground::KindByName("water");
  ed_->BrushSize = 5;
  ed_->PaintGround(30, 10);
  ed_->GroundKind = ground::KindByName("lush");
  ed_->GroundFill = true;
  ed_->PaintGround(40, 40);
  EXPECT_EQ(ed_->Ground.At(40, 40), ground::KindByName("lush"));
  EXPECT_EQ(ed_->Ground.At(10, 23), ground::KindByName("road"));
  PaintLayer(LAYER_DOOR, 1, {0, 22, 0, 24});
  ASSERT_TRUE(ed_->AddTexture("HouseRed.T16"));
  const TexRec house = map_->Content.Textures[0].Rec;
  ed_->BeginPlacing(
      0, {0, 0, static_cast<int32_t>(house.Width), static_cast<int32_t>(house.Height)}, false);
  ed_->PlaceObject(320, 400, false);
  ASSERT_TRUE(ed_->BeginPerson("Npc001"));
  ed_->PutDown(224, 736);
  map_->Content.Actors.back()->ID = 106;
  ASSERT_TRUE(ed_->Save());
  // The town's door 1 on the road south of (1344, 1536), as above.
  ASSERT_TRUE(ed_->LoadSpace("T01R01.Map"));
  PaintLayer(LAYER_BLOCK, 0, {42, 48, 44, 50}, true);
  PaintLayer(LAYER_DOOR, 1, {42, 50, 44, 50});
  ASSERT_TRUE(ed_->Save());
  map_.reset();
  ASSERT_TRUE(fs::exists(root_ / "Data" / "Map" / "T01R02.MT16"));

  // The chest: the meadow's section of the town's map script puts it down.
  const fs::path scripts = root_ / "Script";
  fs::remove(scripts);
  fs::create_directory(scripts);
  for (const auto& e : fs::directory_iterator(fs::path(MERIDIAN_DEMO_ROOT) / "Script"))
    fs::copy_file(e.path(), scripts / e.path().filename());
  std::string text = Read(scripts / "T01_MAP.SCP");
  for (char& c : text) c = static_cast<char>(~c);
  const size_t meadow = text.find("[T01R02]");
  ASSERT_NE(meadow, std::string::npos);
  const size_t line = text.find('\n', meadow);
  text.insert(line + 1, "loadbox Box001 320 800 60 0 2010 10 0\r\n");
  for (char& c : text) c = static_cast<char>(~c);
  std::ofstream(scripts / "T01_MAP.SCP", std::ios::binary) << text;

  // Through the town's door into the room, and onto the room's road towards the person.
  std::string state, trace;
  Play("map:T01R01:1344:1536", 320,
       "3 move 512 478\n3 ldown 512 478\n4 lup 512 478\n148 move 224 325\n150 ldown 224 325\n"
       "151 lup 224 325\n",
       &state, &trace);
  EXPECT_NE(state.find("\"map\": \"T01R02\""), std::string::npos) << state;
  EXPECT_NE(trace.find("\"event\": \"map\", \"name\": \"T01R02\", \"x\": 96, \"y\": 736}"),
            std::string::npos)
      << trace;
  EXPECT_NE(state.find("\"boxes\": [{\"slot\": 60, \"x\": 320, \"y\": 800"), std::string::npos)
      << state;
  // The click on the person (the mouse there two frames before the press: the person under the
  // mouse is found while a frame draws the world, so a press in the frame of the move would
  // still see the road) walks the hero up to talk.
  const size_t talk = trace.find("\"header\": \"[MAN 106 000]\"");
  EXPECT_NE(talk, std::string::npos) << trace;
  EXPECT_NE(trace.find("\"event\": \"talk\", \"id\": 106", talk), std::string::npos) << trace;
}

TEST_F(EditedMaps, PlayThisMapStartsTheGameAtTheCursorAndComesBack) {
  map_.reset();
  // F5 with the cursor at (400, 300) of the blank map; F12 in the game ends it.
  std::string state, trace;
  Play("editor", 60, "2 move 400 300\n5 key 63 down\n6 key 63 up\n30 key 88 down\n31 key 88 up\n",
       &state, &trace);
  const size_t play = trace.find(
      "\"operation\": \"play\", \"map\": \"PLAYTEST\", \"x\": 400, "
      "\"y\": 300, \"ok\": true");
  ASSERT_NE(play, std::string::npos) << trace;
  EXPECT_NE(trace.find("\"operation\": \"resume\", \"map\": \"NEW\"", play), std::string::npos)
      << trace;
  EXPECT_TRUE(fs::exists(root_ / "Data" / "Map" / "PLAYTEST.Map"));
  EXPECT_NE(state.find("\"map_mode\": 1"), std::string::npos) << state;
  EXPECT_NE(state.find("\"editor\": {\"sub_state\": 0, \"map\": \"NEW\""), std::string::npos)
      << state;

  // Still playing at frame 20: the hero stands at the cursor's point of the scratch map.
  Play("editor", 20, "2 move 400 300\n5 key 63 down\n6 key 63 up\n", &state, &trace);
  EXPECT_NE(state.find("\"map\": \"PLAYTEST\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"map_mode\": 0"), std::string::npos) << state;
  EXPECT_NE(state.find("\"hero\": {\"x\": 400, \"y\": 300"), std::string::npos) << state;
}

}  // namespace
