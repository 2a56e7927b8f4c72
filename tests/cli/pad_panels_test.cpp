// Every panel worked by pad lines alone: the selection moves with the d-pad, A presses where it
// is, X is the other button (use, bind), B closes. Each case sets the scene with the replay's
// own steps, then plays only pad lines, and checks what the panel did with the replay's own
// expect steps.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/DemoCopy.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using test_support::Exited;
using test_support::GameRun;
using test_support::RunResult;

namespace {

// A new game's hero in the square, the opening over.
constexpr const char* kInTown = "until map == T01R01\nuntil script_state == 0\n";

struct PanelCase {
  const char* name;
  const char* start;
  std::string steps;
  const char* focus_panel;  // pad_focus.panel at the end; "" for none
  const char* in_trace;     // a piece the trace must hold; "" for none
};

const PanelCase kCases[] = {
    {"title: a new game with the second hero", "title",
     "pad A\n"  // the selection shows on the new game button
     "pad A\n"  // which opens the heroes' window
     "until title.screen == 100\n"
     "until title.slide == 0\n"
     "pad DPRIGHT\n"  // shows the selection in the window, on the first hero
     "pad DPRIGHT\n"
     "pad A\n"
     "expect title.selected == 2\n"
     "pad DPDOWN\n"  // to the second hero's confirm button
     "pad A\n"
     "until map == T01R01\n"
     "expect hero_index == 1\n",
     "", ""},
    {"talk: the second of the elder's choices", "new:0",
     std::string(kInTown) +
         "talkto 102\n"
         "wait 30\npad A\n"  // read on with the action button
         "until talk_window.text_mode == 5 5\n"
         "pad DPDOWN\n"  // the first press only shows the selection
         "pad DPDOWN\n"
         "wait 30\n"  // a choice takes no answer the moment it shows
         "pad A\n"
         "wait 10\n"
         "expect mapci == 0\n",  // the errand refused
     "", "\"event\": \"choice\", \"result\": 2"},
    {"bag: lift an item, place it a column on, put it back with B", "new:0",
     std::string(kInTown) +
         "pad Y\n"
         "pad A\n"  // shows the selection on the first cell
         "pad A\n"
         "expect bag.held >= 0\n"
         "pad DPRIGHT\n"
         "pad A\n"
         "expect bag.items[type=1001].cell == 5\n"
         "expect bag.held == -1\n"
         // Lifted and put back with B: the item stays where it was, the bag open.
         "pad A\n"
         "pad B\n"
         "expect bag.items[type=1001].cell == 5\n"
         "expect panel == 1\n",
     "bag", ""},
    {"shop: buy two potions, drink one, sell the other at the counter", "new:0",
     std::string(kInTown) +
         "walk 1450 1000\nwalk 1680 740\ntalkto 101\ntalkdone\nuntil shop.id == 101\n"
         "pad DPUP\n"    // shows the selection on the bag's first cell
         "pad DPUP\n"    // the stock's second row
         "pad DPUP\n"    // its first row
         "pad DPLEFT\n"  // the first potion
         "pad A\n"
         "expect shop.selected == 0\n"
         "pad DPDOWN\npad DPRIGHT\npad DPRIGHT\n"  // along the second row to the buy button
         "pad A\npad A\n"
         "expect bag.items[type=1007].count == 2\n"
         "expect gold < 120\n"
         // Down past the bag's scroll button and left along its first row to the first column;
         // the potions lie below its first cell.
         "pad DPDOWN\npad DPLEFT\npad DPLEFT\npad DPLEFT\npad DPLEFT\npad DPLEFT\npad DPLEFT\n"
         "pad DPDOWN\n"
         "pad X\n"
         "expect bag.items[type=1007].count == 1\n"
         "pad DPDOWN\n"
         "pad A\n"
         "expect bag.held >= 0\n"
         // Up to the stock, right to the buy button, up to the counter above it.
         "pad DPUP\npad DPUP\npad DPUP\npad DPRIGHT\npad DPUP\n"
         "pad A\n"
         "expect bag.held == -1\n",
     "shop", "\"how\": \"sell\""},
    {"skills: bind the basic skill to the next key", "new:0",
     std::string(kInTown) +
         "pad RIGHTSTICK\n"
         "pad DPUP\npad DPUP\npad DPUP\npad DPUP\npad DPUP\npad DPUP\n"  // up to the tree's top
         "pad X\n"
         "expect bag.skill_keys[1].skill == 1\n",
     "skill", ""},
    {"quest log: the selection on its arrows, B closes", "new:0",
     std::string(kInTown) + "pad BACK\n"
                            "pad A\n"
                            "expect pad_focus.panel == quest\n"
                            "pad DPDOWN\n"
                            "pad A\n"
                            "pad B\n"
                            "expect panel == -1\n",
     "", ""},
    {"options: the effects bar set to silence and to full", "new:0",
     std::string(kInTown) + "pad START\n"
                            "pad DPLEFT\n"  // shows the selection
                            "pad DPUP\npad DPLEFT\npad DPLEFT\npad DPLEFT\npad DPLEFT\n"
                            "pad A\n"
                            "expect volume.effects <= -3000\n"
                            "pad DPRIGHT\npad DPRIGHT\npad DPRIGHT\npad DPRIGHT\n"
                            "pad A\n"
                            "expect volume.effects == 0\n",
     "option", ""},
};

void PrintTo(const PanelCase& c, std::ostream* os) {
  *os << c.name;
}

class PadPanels : public ::testing::TestWithParam<PanelCase> {
 protected:
  GameRun Game() const {
    return GameRun(MERIDIAN_BIN, dir_)
        .Env("XDG_STATE_HOME", (dir_ / "state").string())
        .Headless()
        .Root(demo_.Root());
  }
  test_support::DemoCopy demo_{"pad_panels", MERIDIAN_DEMO_ROOT};
  const fs::path dir_ = demo_.Dir();
};

TEST_P(PadPanels, WorkedByPadLinesAlone) {
  const PanelCase& c = GetParam();
  const fs::path steps = dir_ / "steps.replay";
  std::ofstream(steps) << c.steps;
  const RunResult r = Game().Seed(1).Start(c.start).Replay(steps).Trace().State().Run();
  ASSERT_EQ(r.exit, Exited(0)) << c.name << "\n" << r.err;
  EXPECT_TRUE(r.trace.Has("\"event\": \"replay\", \"result\": \"done\"")) << c.name;
  if (*c.in_trace) {
    EXPECT_TRUE(r.trace.Has(c.in_trace)) << c.name;
  }
  if (*c.focus_panel) {
    EXPECT_EQ(r.state.String("pad_focus.panel"), c.focus_panel) << c.name << r.state.Text();
  }
}

// The case's panel, the name's first word, names the test.
std::string CaseName(const ::testing::TestParamInfo<PanelCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p && *p != ':'; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, PadPanels, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
