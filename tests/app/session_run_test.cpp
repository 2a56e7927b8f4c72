// The save as a step of the shell, played by the program: every way out of the map mode saves
// the game with the floor the hero stands on, the floors of the dungeons left are saved with the
// game and with nothing else, and a save that fails says so and leaves both games whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

using test_support::Exited;
using test_support::GameRun;
using test_support::ReadText;
using test_support::RunResult;

class SessionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_.OwnScripts();
    fs::create_directories(root_ / "Save" / "Panda");
  }

  // A new game whose start script is these lines (stored as scripts are, every byte turned).
  void StartScript(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    for (char& c : text) c = static_cast<char>(~c);
    fs::remove(root_ / "Script" / "Start.SCP");
    std::ofstream(root_ / "Script" / "Start.SCP", std::ios::binary) << text;
  }
  void Play(const std::vector<std::string>& input, int frames) {
    run_ = GameRun(MERIDIAN_BIN, demo_.Dir())
               .Headless()
               .Seed(1)
               .Root(root_)
               .Start("new:0")
               .Frames(frames)
               .InputLines(input)
               .State()
               .Trace()
               .Run();
    ASSERT_EQ(run_.exit, Exited(0)) << run_.err;
  }
  // A save that cannot be written: its new content has nowhere to go.
  void BlockTheSave() { fs::create_directories(root_ / "Save" / "Panda.SAV.new~" / "in-the-way"); }
  std::string Key(const std::string& key) const {
    const std::string& state = run_.state.Text();
    const size_t at = state.find("\"" + key + "\": ");
    return at == std::string::npos ? "" : state.substr(at, state.find('\n', at) - at);
  }

  test_support::DemoCopy demo_{"session-run", MERIDIAN_DEMO_ROOT};
  const fs::path root_ = demo_.Root();
  const fs::path floor_ = root_ / "Save" / "Panda" / "D01R01.ITM";
  RunResult run_;
};

// An old game's floor: one item lying in the mine.
const std::string kOldFloor("\1\0\0\0\x40\0\0\0\x40\0\0\0\3\0\0\0", 16);

TEST_F(SessionRun, QuittingInADungeonSavesItsFloorWithTheGame) {
  // The mine's slimes killed by the script: whatever they drop lies there when the program ends.
  StartScript({"map D01R01 368 688 0", "alldead", "end"});
  Play({}, 60);
  EXPECT_TRUE(run_.trace.Has("\"event\": \"save\"")) << run_.trace.Text();
  ASSERT_TRUE(fs::exists(floor_));
  const std::string floor = ReadText(floor_);
  ASSERT_GE(floor.size(), 4u);
  // As many items as lie there unscripted.
  const std::string items = Key("ground_items");
  size_t loose = 0;
  for (size_t at = items.find("\"slot\": -1"); at != std::string::npos;
       at = items.find("\"slot\": -1", at + 1))
    ++loose;
  EXPECT_EQ(static_cast<uint8_t>(floor[0]), loose) << items;
  EXPECT_EQ(floor.size(), 4 + 12 * loose);
}

TEST_F(SessionRun, AFailedSaveSaysSoAndKeepsTheOldGameAndThisOne) {
  std::ofstream(floor_, std::ios::binary) << kOldFloor;
  BlockTheSave();
  // Into the mine and out again: the floor left behind belongs to a game never saved.
  StartScript({"map D01R01 368 688 0", "map T01R01 1280 1504 0", "end"});
  // The option panel's title button: the save fails again and the game goes on.
  Play({"40 key 20 down", "41 key 20 up", "43 move 400 550", "44 ldown 400 550", "45 lup 400 550"},
       80);
  EXPECT_EQ(ReadText(floor_), kOldFloor);
  EXPECT_FALSE(fs::exists(root_ / "Save" / "Panda.SAV"));
  EXPECT_TRUE(run_.trace.Has("\"event\": \"notice\", \"number\": 10052")) << run_.trace.Text();
  EXPECT_EQ(run_.state.Number("game_mode"), 4000) << run_.state.Text();
  EXPECT_EQ(run_.state.String("map"), "T01R01");
}

}  // namespace
