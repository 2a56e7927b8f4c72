// The chapel's rite in the demo town, played headless from a click on the priest and checked
// through the state file and the event trace: the acolyte loaded and walked to the well with
// the lamp's glow following him, the bell, the blessing the script waits for, the priest's
// choice in the scroll window, and the hero stepping back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script/Script.h"
#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {

using test_support::Exited;
using test_support::RunResult;

class Rite : public ::testing::Test {
 protected:
  // Plays the town from the hero a step south of the priest.
  RunResult Play(const std::string& input, int frames) {
    RunResult r = test_support::GameRun(MERIDIAN_BIN, demo_.Dir())
                      .Headless()
                      .Seed(7)
                      .Root(demo_.Root())
                      .Start("map:T01R01:1552:880")
                      .Frames(frames)
                      .Input(input)
                      .State()
                      .Trace()
                      .Run();
    EXPECT_EQ(r.exit, Exited(0)) << r.err;
    return r;
  }
  // The events holding these pieces in this order, each found after the one before; the tick
  // of each.
  static std::vector<int> InOrder(const RunResult& r, const std::vector<std::string>& pieces) {
    std::vector<int> ms;
    for (const auto* e : r.trace.InOrder(pieces)) ms.push_back(static_cast<int>(e->Number("ms")));
    EXPECT_EQ(ms.size(), pieces.size())
        << (ms.size() < pieces.size() ? pieces[ms.size()] : "") << "\n"
        << r.trace.Text();
    return ms;
  }

  test_support::DemoCopy demo_{"rite", MERIDIAN_DEMO_ROOT};
};

// A click on the priest; the talks go on with a click each; the first option of the choice.
const char* kRite =
    "5 move 400 215\n6 ldown 400 215\n7 lup 400 215\n45 ldown 400 300\n46 lup 400 300\n"
    "60 ldown 400 300\n61 lup 400 300\n235 ldown 400 300\n236 lup 400 300\n"
    "350 ldown 400 300\n351 lup 400 300\n370 move 300 244\n380 ldown 300 244\n381 lup 300 244\n"
    "460 ldown 400 300\n461 lup 400 300\n";

TEST_F(Rite, TheAcolyteWalksWithHisGlowAndTheRunWaitsForEachBlessing) {
  // On his way to the well the glow is at his feet.
  RunResult r = Play(kRite, 120);
  ASSERT_NE(r.state.At("actors[id=106]"), nullptr) << r.state.Text();
  EXPECT_EQ(r.state.String("actors[id=106].anm"), "Npc005");
  EXPECT_EQ(r.state.Number("actors[id=106].free_type"), 4);  // walking where the script sent him
  ASSERT_NE(r.state.At("effects.map[anm=Aura]"), nullptr) << r.state.Text();
  EXPECT_EQ(r.state.Number("effects.map[anm=Aura].follow"), 106);
  // The glow stands where he stands.
  EXPECT_EQ(r.state.Number("effects.map[anm=Aura].x"), r.state.Number("actors[id=106].x"));
  EXPECT_EQ(r.state.Number("effects.map[anm=Aura].y"), r.state.Number("actors[id=106].y"));

  // The choice in the scroll window, its first option under the mouse.
  r = Play(kRite, 375);
  EXPECT_EQ(r.state.Number("talk_window.mode"), 100);
  EXPECT_EQ(r.state.Strings("talk_window.options"),
            (std::vector<std::string>{"免費祈福：補滿生命法力", "不用了，謝謝神父。"}))
      << r.state.Text();
  EXPECT_EQ(r.state.Number("talk_window.hovered"), 1);

  r = Play(kRite, 560);
  const std::vector<int> ms = InOrder(
      r,
      {"\"header\": \"[MAN 105 000]\"", "\"entry\": 70", "\"entry\": 71",
       "\"anm\": \"Aura\", \"on\": 106, \"x\": 1376, \"y\": 640, \"loop\": true, \"wait\": false",
       "\"entry\": 76", "\"event\": \"sound\", \"slot\": 0, \"name\": \"Bell\", \"loaded\": true",
       "\"anm\": \"Blessing\", \"on\": 0, \"x\": 1344, \"y\": 896, \"loop\": false, \"wait\": true",
       "\"event\": \"effect_end\"", "\"event\": \"sound\", \"slot\": 0, \"stop\": true",
       "\"entry\": 72", "\"event\": \"choice\", \"result\": 1",
       "\"anm\": \"Blessing\", \"on\": 105, \"x\": 1552, \"y\": 816, \"loop\": false, \"wait\": "
       "true",
       "\"event\": \"effect_end\"", "\"entry\": 74"});
  ASSERT_EQ(ms.size(), 14u);
  // Each blessing holds the run for its twelve frames once (120 ms and 70 ms a frame), though
  // the file's action loops.
  EXPECT_GE(ms[7] - ms[6], 12 * 120);
  EXPECT_LT(ms[7] - ms[6], 14 * 120);
  EXPECT_GE(ms[12] - ms[11], 12 * 70);
  EXPECT_LT(ms[12] - ms[11], 14 * 80);
  // The end: the run is over, the hero stepped back (walkto 0), the priest idles again, the
  // acolyte keeps to the square with his glow, and the played blessings are gone.
  EXPECT_EQ(r.state.Number("script_state"), 0);
  EXPECT_EQ(r.state.Number("hero.y"), 944);
  EXPECT_EQ(r.state.Number("actors[id=105].free_type"), 71);
  EXPECT_GE(r.state.Number("actors[id=106].x"), 1088);
  EXPECT_LE(r.state.Number("actors[id=106].x"), 1600);
  EXPECT_TRUE(r.state.Has("\"effects\": {\"script\": null, \"map\": [{\"anm\": \"Aura\""))
      << r.state.Text();
}

// A play-once effect whose file is missing has ended at once, and one whose action loops in its
// file plays through once: neither holds the script.
TEST_F(Rite, AWaitedEffectEndsWithAMissingFileAndWithALoopingAction) {
  const fs::path scripts = demo_.OwnScripts({"T01_MAN.SCP"});
  const std::string text =
      "[MAN 105 000]\r\nplayeff NoSuchGlow 0 100 Z_TOP MAPEFF ONCE 1344 896\r\nsetmapci 7\r\n"
      "playeff Aura 0 40 Z_AUTO CHAR ONCE 105 0\r\nsetmapci 8\r\nend\r\n";
  std::vector<uint8_t> bytes(text.begin(), text.end());
  Scramble(bytes);
  std::ofstream(scripts / "T01_MAN.SCP", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));

  const RunResult r = Play("5 move 400 215\n6 ldown 400 215\n7 lup 400 215\n", 80);
  const std::vector<int> ms =
      InOrder(r, {"\"anm\": \"NoSuchGlow\", \"on\": 0, \"x\": 1344, \"y\": 896, \"loop\": false, "
                  "\"wait\": true",
                  "\"event\": \"effect_end\"", "\"anm\": \"Aura\", \"on\": 105",
                  "\"event\": \"effect_end\""});
  ASSERT_EQ(ms.size(), 4u);
  EXPECT_LE(ms[1] - ms[0], 32);
  EXPECT_GE(ms[3] - ms[2], 8 * 40);
  EXPECT_LT(ms[3] - ms[2], 10 * 48);
  EXPECT_EQ(r.state.Number("mapci"), 8);
  EXPECT_EQ(r.state.Number("script_state"), 0);
  EXPECT_TRUE(r.state.Has("\"effects\": {\"script\": null")) << r.state.Text();
  EXPECT_NE(r.err.find("NoSuchGlow"), std::string::npos);
}

}  // namespace
