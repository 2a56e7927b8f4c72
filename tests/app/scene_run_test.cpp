// The chapel's rite in the demo town, played headless from a click on the priest and checked
// through the state file and the event trace: the acolyte loaded and walked to the well with
// the lamp's glow following him, the bell, the blessing the script waits for, the priest's
// choice in the scroll window, and the hero stepping back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "script/Script.h"

namespace fs = std::filesystem;

namespace {

class Rite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("meridian-rite-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays the town from the hero a step south of the priest; returns the state file.
  std::string Play(const std::string& input, int frames, std::string* trace = nullptr,
                   const fs::path& root = MERIDIAN_DEMO_ROOT) {
    const fs::path in = dir_ / "input.txt", state = dir_ / "state.json", tr = dir_ / "trace.txt";
    std::ofstream(in) << input;
    const std::string cmd = std::string(MERIDIAN_BIN) + " --headless --seed 7 --root " +
                            root.string() + " --start map:T01R01:1552:880 --frames " +
                            std::to_string(frames) + " --input " + in.string() + " --state " +
                            state.string() + " --trace " + tr.string() + " >/dev/null 2>" +
                            (dir_ / "stderr.txt").string();
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    if (trace) *trace = Slurp(tr);
    return Slurp(state);
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  static int Number(const std::string& j, const std::string& key, size_t from = 0) {
    const size_t at = j.find("\"" + key + "\": ", from);
    return at == std::string::npos ? -999 : std::atoi(j.c_str() + at + key.size() + 4);
  }
  // The events in this order, each found after the one before; the tick of each.
  static std::vector<int> InOrder(const std::string& trace,
                                  std::initializer_list<const char*> events) {
    std::vector<int> ms;
    size_t at = 0;
    for (const char* e : events) {
      at = trace.find(e, at);
      EXPECT_NE(at, std::string::npos) << e << "\n" << trace;
      if (at == std::string::npos) return ms;
      ms.push_back(Number(trace, "ms", trace.rfind('{', at)));
    }
    return ms;
  }
  // The one figure's object in the state's actor list.
  static std::string Actor(const std::string& j, int id) {
    const size_t at = j.find("{\"id\": " + std::to_string(id) + ",");
    return at == std::string::npos ? std::string() : j.substr(at, j.find('}', at) - at + 1);
  }
  fs::path dir_;
};

// A click on the priest; the talks go on with a click each; the first option of the choice.
const char* kRite =
    "5 move 400 215\n6 ldown 400 215\n7 lup 400 215\n45 ldown 400 300\n46 lup 400 300\n"
    "60 ldown 400 300\n61 lup 400 300\n235 ldown 400 300\n236 lup 400 300\n"
    "350 ldown 400 300\n351 lup 400 300\n370 move 300 244\n380 ldown 300 244\n381 lup 300 244\n"
    "460 ldown 400 300\n461 lup 400 300\n";

TEST_F(Rite, TheAcolyteWalksWithHisGlowAndTheRunWaitsForEachBlessing) {
  // On his way to the well the glow is at his feet.
  std::string j = Play(kRite, 120);
  const std::string acolyte = Actor(j, 106);
  ASSERT_FALSE(acolyte.empty()) << j;
  EXPECT_NE(acolyte.find("\"anm\": \"Npc005\""), std::string::npos);
  EXPECT_EQ(Number(acolyte, "free_type"), 4);  // walking where the script sent him
  const size_t glow = j.find("\"anm\": \"Aura\"");
  ASSERT_NE(glow, std::string::npos) << j;
  EXPECT_EQ(Number(j, "follow", glow), 106);
  // The glow stands where he stands.
  EXPECT_EQ(Number(j, "x", glow), Number(acolyte, "x"));
  EXPECT_EQ(Number(j, "y", glow), Number(acolyte, "y"));

  // The choice in the scroll window, its first option under the mouse.
  j = Play(kRite, 375);
  EXPECT_EQ(Number(j, "mode", j.find("\"talk_window\"")), 100);
  EXPECT_NE(j.find("\"options\": [\"請為我的旅程祈福。\", \"不用了，謝謝神父。\"]"),
            std::string::npos)
      << j;
  EXPECT_EQ(Number(j, "hovered"), 1);

  std::string trace;
  j = Play(kRite, 560, &trace);
  const std::vector<int> ms = InOrder(
      trace,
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
  EXPECT_EQ(Number(j, "script_state"), 0);
  EXPECT_EQ(Number(j, "y", j.find("\"hero\"")), 944);
  EXPECT_EQ(Number(Actor(j, 105), "free_type"), 71);
  const std::string after = Actor(j, 106);
  EXPECT_GE(Number(after, "x"), 1088);
  EXPECT_LE(Number(after, "x"), 1600);
  EXPECT_NE(j.find("\"effects\": {\"script\": null, \"map\": [{\"anm\": \"Aura\""),
            std::string::npos)
      << j;
}

// A play-once effect whose file is missing has ended at once, and one whose action loops in its
// file plays through once: neither holds the script.
TEST_F(Rite, AWaitedEffectEndsWithAMissingFileAndWithALoopingAction) {
  const fs::path root = dir_ / "root";
  fs::create_directories(root / "Script");
  fs::create_directory_symlink(fs::path(MERIDIAN_DEMO_ROOT) / "Data", root / "Data");
  for (const auto& f : fs::directory_iterator(fs::path(MERIDIAN_DEMO_ROOT) / "Script"))
    if (f.path().filename() != "T01_MAN.SCP")
      fs::create_symlink(f.path(), root / "Script" / f.path().filename());
  const std::string text =
      "[MAN 105 000]\r\nplayeff NoSuchGlow 0 100 Z_TOP MAPEFF ONCE 1344 896\r\nsetmapci 7\r\n"
      "playeff Aura 0 40 Z_AUTO CHAR ONCE 105 0\r\nsetmapci 8\r\nend\r\n";
  std::vector<uint8_t> bytes(text.begin(), text.end());
  Scramble(bytes);
  std::ofstream(root / "Script" / "T01_MAN.SCP", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));

  std::string trace;
  const std::string j = Play("5 move 400 215\n6 ldown 400 215\n7 lup 400 215\n", 80, &trace, root);
  const std::vector<int> ms = InOrder(
      trace,
      {"\"anm\": \"NoSuchGlow\", \"on\": 0, \"x\": 1344, \"y\": 896, \"loop\": false, "
       "\"wait\": true",
       "\"event\": \"effect_end\"", "\"anm\": \"Aura\", \"on\": 105", "\"event\": \"effect_end\""});
  ASSERT_EQ(ms.size(), 4u);
  EXPECT_LE(ms[1] - ms[0], 32);
  EXPECT_GE(ms[3] - ms[2], 8 * 40);
  EXPECT_LT(ms[3] - ms[2], 10 * 48);
  EXPECT_EQ(Number(j, "mapci"), 8);
  EXPECT_EQ(Number(j, "script_state"), 0);
  EXPECT_NE(j.find("\"effects\": {\"script\": null"), std::string::npos) << j;
  EXPECT_NE(Slurp(dir_ / "stderr.txt").find("NoSuchGlow"), std::string::npos);
}

}  // namespace
