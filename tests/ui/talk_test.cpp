// The talk window without a map: how entries fill its lines, which shape it takes, how choices
// are numbered and which clicks count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/Formula.h"
#include "script/Script.h"
#include "ui/TalkWindow.h"

namespace {

// "中" in Big5: entries are written in two-byte characters.
std::string Chinese(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xA4\xA4";
  return s;
}

TalkSpeaker Someone() {
  TalkSpeaker s;
  s.Id = 102;
  s.Name = "Chen";
  s.X = 500;
  s.Y = 600;
  return s;
}

TEST(TalkWindow, EntriesFillLinesAndPickTheShape) {
  struct Case {
    std::string entry;
    int shape, y, lines_used;
    bool more;
  } cases[] = {
      {std::string(44, 'a'), SHAPE_SMALL, 600 - 255 + 40, 2, false},
      {std::string(45, 'a'), SHAPE_LARGE, 600 - 255, 3, false},
      {std::string(88, 'a'), SHAPE_LARGE, 600 - 255, 4, false},
      {std::string(100, 'a'), SHAPE_LARGE, 600 - 255, 4, true},
      // 21 bytes then a two-byte character: it moves to the next line whole.
      {std::string(21, 'a') + Chinese(1), SHAPE_SMALL, 600 - 255 + 40, 2, false},
  };
  for (const Case& c : cases) {
    ScriptRun run;
    TalkWindow w(run);
    run.State = SCRIPT_RUNNING;
    EXPECT_EQ(w.ShowTalk(Someone(), c.entry, 0, 0, 1000), c.more) << c.entry;
    EXPECT_EQ(w.Shape, c.shape) << c.entry;
    EXPECT_EQ(w.Y, c.y) << c.entry;
    EXPECT_EQ(w.X, 400);
    EXPECT_EQ(run.State, SCRIPT_TALK);
    std::string shown;
    for (int i = 0; i < 4; ++i) {
      EXPECT_LE(std::strlen(w.Line(i)), 22u);
      EXPECT_EQ(std::strlen(w.Line(i)) > 0, i < c.lines_used) << c.entry << " line " << i;
      shown += w.Line(i);
    }
    EXPECT_EQ(shown, c.entry.substr(0, 88));
  }
}

TEST(TalkWindow, ALongEntryContinuesInTheSameWindow) {
  ScriptRun run;
  TalkWindow w(run);
  const std::string entry = std::string(90, 'a') + std::string(10, 'b');
  EXPECT_TRUE(w.ShowTalk(Someone(), entry, 0, 0, 1000));
  // The click keeps the window and runs the same line again: the last 12 bytes, no growth.
  EXPECT_TRUE(w.LButtonDown(10, 10, 1500));
  EXPECT_EQ(w.Mode, TALK_CONTINUED);
  EXPECT_EQ(run.State, SCRIPT_RUNNING);
  EXPECT_FALSE(w.ShowTalk(Someone(), "", 0, 0, 1600));
  EXPECT_EQ(std::string(w.Line(0)), "aabbbbbbbbbb");
  EXPECT_FALSE(w.Opening);
  EXPECT_EQ(w.Shape, SHAPE_LARGE);
  EXPECT_TRUE(w.LButtonDown(10, 10, 1700));
  EXPECT_EQ(w.Mode, TALK_CLOSED);
  EXPECT_EQ(run.State, SCRIPT_RUNNING);
}

TEST(TalkWindow, ChoiceWordsNumberTheOptions) {
  struct Case {
    const char* word;
    uint8_t map[4];
  } cases[] = {
      {"12", {1, 2, 0, 0}},   {"3210", {3, 2, 1, 0}}, {"0", {0, 0, 0, 0}},
      {"0012", {0, 0, 1, 2}}, {"", {0, 0, 0, 0}},
  };
  const std::string texts[4] = {"yes", "no", "maybe", "later"};
  for (const Case& c : cases) {
    ScriptRun run;
    TalkWindow w(run);
    w.ShowChoice(Someone(), texts, c.word, false, 0, 0, 0, 1000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.ChoiceMap[i], c.map[i]) << c.word << " line " << i;
    EXPECT_EQ(run.Choice, -1);
  }
}

TEST(TalkWindow, OnlyAHoveredOptionAnswersAChoice) {
  const std::string texts[4] = {"yes", "no", "maybe", "later"};
  ScriptRun run;
  TalkWindow w(run);
  w.ShowChoice(Someone(), texts, "12", false, 0, 0, 0, 1000);
  // Plain text under the mouse: nothing happens.
  w.Hovered = 0;
  EXPECT_FALSE(w.LButtonDown(0, 0, 1500));
  EXPECT_EQ(run.State, SCRIPT_TALK);
  w.Hovered = 2;
  EXPECT_TRUE(w.LButtonDown(0, 0, 1600));
  EXPECT_EQ(run.Choice, 2);
  EXPECT_EQ(w.Mode, TALK_CLOSED);
  // A choice with no options at all would wait for ever: a click closes it with 0.
  w.ShowChoice(Someone(), texts, "0", false, 0, 0, 0, 2000);
  EXPECT_TRUE(w.LButtonDown(0, 0, 2500));
  EXPECT_EQ(run.Choice, 0);
  EXPECT_EQ(run.State, SCRIPT_RUNNING);
}

TEST(TalkWindow, WindowsNearTheEdgeStayOnTheScreen) {
  TalkSpeaker s = Someone();
  for (auto [x, y] : {std::pair{10.0f, 10.0f}, {790.0f, 900.0f}}) {
    s.X = x;
    s.Y = y;
    ScriptRun run;
    TalkWindow w(run);
    w.ShowTalk(s, std::string(60, 'a'), 0, 0, 1000);
    EXPECT_GE(w.X, 0);
    EXPECT_GE(w.Y, 0);
    EXPECT_LE(w.X + 206, 800);
    EXPECT_LE(w.Y + w.LineHeight(), 600);
  }
}

// The tail points at the speaker, not at the window's middle, wherever the window had to go:
// in the open, pushed in from the screen's edges, and with the hero standing beside.
TEST(TalkWindow, TheTailPointsAtTheSpeaker) {
  struct Case {
    const char* where;
    float x, y;
  } cases[] = {{"in-the-open", 400, 400},
               {"at-the-left-edge", 20, 400},
               {"at-the-right-edge", 785, 400},
               {"near-the-top", 400, 150}};
  for (const Case& c : cases) {
    TalkSpeaker s = Someone();
    s.X = c.x;
    s.Y = c.y;
    s.HeadY = c.y - 90;
    ScriptRun run;
    TalkWindow w(run);
    w.ShowTalk(s, "a", 0, 0, 1000);
    const TalkWindow::Tail t = w.TailPoints();
    // It leaves the bubble's lower edge, inside the bubble, and ends over the speaker's head,
    // or on the way there.
    EXPECT_GE(t.base_x, w.X) << c.where;
    EXPECT_LE(t.base_x, w.X + 206) << c.where;
    EXPECT_LT(t.base_y, w.Y + w.LineHeight()) << c.where;
    EXPECT_GT(t.tip_y, t.base_y) << c.where;
    // A speaker under the top of the screen has the window over his head: the tail only
    // leaves it.
    if (s.HeadY > t.base_y) {
      EXPECT_LE(t.tip_y, s.HeadY) << c.where;
    }
    const float to_x = c.x - t.base_x, to_y = s.HeadY - t.base_y;
    const float tail_x = t.tip_x - t.base_x, tail_y = t.tip_y - t.base_y;
    // The same direction: the cross product is small against the lengths.
    if (to_y > 0) {
      EXPECT_NEAR(to_x * tail_y - to_y * tail_x, 0, 0.05f * (to_x * to_x + to_y * to_y)) << c.where;
    }
  }
}

TEST(TalkWindow, ScrollTextsCountTheirLines) {
  struct Case {
    std::string entry;
    int count;
  } cases[] = {
      {std::string(50, 'a'), 1},
      {std::string(360, 'a'), 9},
      // Past 50 lines nothing more is written.
      {std::string(3000, 'a'), 49},
      {std::string(35, 'a') + Chinese(1) + "b", 1},
  };
  for (const Case& c : cases) {
    ScriptRun run;
    TalkWindow w(run);
    EXPECT_TRUE(w.ShowScroll(Someone(), c.entry, true, 0));
    EXPECT_EQ(w.LineCount, c.count) << c.entry.size();
    EXPECT_EQ(w.Mode, TALK_SCROLL);
    for (int i = 0; i < kTalkLines; ++i) EXPECT_LE(std::strlen(w.Line(i)), 36u);
    EXPECT_EQ(std::strlen(w.Line(0)), c.entry.size() == 38 ? 35u : 36u);
  }
  // The thumb drags the first line over 0..count-3.
  ScriptRun run;
  TalkWindow w(run);
  w.ShowScroll(Someone(), std::string(360, 'a'), true, 0);
  w.Button = SCROLL_THUMB;
  for (auto [y, first] : {std::pair{0, 0}, {216, 0}, {261, 3}, {306, 6}, {600, 6}}) {
    w.MouseMove(500, y);
    EXPECT_EQ(w.FirstLine, first) << y;
  }
  // A press on the text area closes the window when the button comes up.
  w.Button = SCROLL_NONE;
  EXPECT_FALSE(w.LButtonDown(300, 250, 1000));
  EXPECT_EQ(w.Button, SCROLL_CLOSE);
  w.LButtonUp(300, 250);
  EXPECT_EQ(w.Mode, TALK_CLOSED);
  EXPECT_EQ(run.State, SCRIPT_RUNNING);
}

TEST(TalkWindow, EntriesAreFoundAtTheStartOfTheirLine) {
  const std::string text = "11=eleven\r\n1=one\r\n10=ten";
  std::string_view e;
  ASSERT_TRUE(FindTalkEntry(text, 1, &e));
  EXPECT_EQ(e, "one");
  ASSERT_TRUE(FindTalkEntry(text, 10, &e));
  EXPECT_EQ(e, "ten");
  EXPECT_FALSE(FindTalkEntry(text, 0, &e));
  EXPECT_FALSE(FindTalkEntry(text, 2, &e));
}

}  // namespace
