// The main panel's hit tests and tooltip zones, the orbs and the experience bar, the tooltip
// box at the screen's edges, the quest page, the volume bars and the notice bar's timing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "ui/DamageNumbers.h"
#include "ui/MainPanel.h"
#include "ui/NoticeBar.h"
#include "ui/OptionPanel.h"
#include "ui/QuestPanel.h"

namespace {

// A screen point and what the function under test should return there. The option bars' press
// cases reuse it with y left at 0 and the expected value read as a bar level.
struct PointCase {
  int x, y, expected;
};

// Most zones are checked at two opposite corners, and some also at the first pixel past an edge.
// For example, (51, 537) is still the skill button, but (52, 537) returns ZONE_NONE, as do (795,
// 592) and (655, 591).
TEST(MainPanelHit, ZonesButtonsAndSidePieces) {
  const PointCase cases[] = {
      {10, 500, ZONE_SKILL_BUTTON},   {51, 537, ZONE_SKILL_BUTTON},
      {52, 537, ZONE_NONE},           {2, 549, ZONE_QUEST_BUTTON},
      {47, 589, ZONE_QUEST_BUTTON},   {56, 540, ZONE_RUN_BUTTON},
      {99, 584, ZONE_RUN_BUTTON},     {698, 545, ZONE_QUICK_ITEM},
      {741, 584, ZONE_QUICK_ITEM},    {746, 498, ZONE_ITEM_BUTTON},
      {789, 541, ZONE_ITEM_BUTTON},   {750, 550, ZONE_OPTION_BUTTON},
      {794, 592, ZONE_OPTION_BUTTON}, {795, 592, ZONE_NONE},
      {144, 520, ZONE_LEFT_SKILL},    {216, 594, ZONE_LEFT_SKILL},
      {585, 525, ZONE_RIGHT_SKILL},   {654, 591, ZONE_RIGHT_SKILL},
      {655, 591, ZONE_NONE},          {60, 480, ZONE_LEFT_PIECE},
      {120, 560, ZONE_LEFT_PIECE},    {130, 520, ZONE_NONE},
      {100, 470, ZONE_NONE},          {740, 480, ZONE_RIGHT_PIECE},
      {680, 560, ZONE_RIGHT_PIECE},   {400, 300, ZONE_NONE},
      {400, 590, ZONE_NONE},          {0, 0, ZONE_NONE},
  };
  for (const PointCase& c : cases)
    EXPECT_EQ(HitMainPanel(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
}

// Tooltip zones reach a little past the hit zones. (142, 520) and (218, 594) give TIP_LEFT_SKILL,
// while the left skill's hit cases run only from x 144 to 216. The side pieces' points answer with
// the life and mana tips.
TEST(MainPanelHit, TooltipZones) {
  const PointCase cases[] = {
      {142, 520, TIP_LEFT_SKILL},  {218, 594, TIP_LEFT_SKILL},  {581, 520, TIP_RIGHT_SKILL},
      {656, 594, TIP_RIGHT_SKILL}, {238, 578, TIP_EXPERIENCE},  {559, 598, TIP_EXPERIENCE},
      {10, 500, TIP_SKILL_BUTTON}, {5, 560, TIP_QUEST_BUTTON},  {60, 550, TIP_RUN_BUTTON},
      {700, 550, TIP_QUICK_ITEM},  {760, 510, TIP_ITEM_BUTTON}, {760, 560, TIP_OPTION_BUTTON},
      {60, 480, TIP_LIFE},         {740, 480, TIP_MANA},        {400, 300, TIP_NONE},
  };
  for (const PointCase& c : cases)
    EXPECT_EQ(MainPanelTipZone(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
}

// Inside the square counts, while a point right of its right edge or below its bottom edge counts
// as outside.
TEST(MainPanelHit, PolygonCountsCrossingsOnlyBelowThePoint) {
  const PanelPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(InsidePanelPolygon(square, 4, 5, 5));
  EXPECT_FALSE(InsidePanelPolygon(square, 4, 15, 5));
  EXPECT_FALSE(InsidePanelPolygon(square, 4, 5, 11));
}

// q is a quarter turn. A full orb gives angle 0, and an empty one gives -q for life and +q for
// mana, with half full at half that. A max of 0 or a negative value reads as empty, and a value
// over max reads as full.
TEST(MainPanelValues, OrbsAndExperienceNeverDivideByZeroOrOverflow) {
  constexpr float q = std::numbers::pi_v<float> / 2;
  struct OrbCase {
    int value, max;
    float life, mana;
  } orbs[] = {
      {100, 100, 0, 0}, {0, 100, -q, q},  {50, 100, -q / 2, q / 2},
      {10, 0, -q, q},   {-5, 100, -q, q}, {300, 100, 0, 0},
  };
  for (const OrbCase& c : orbs) {
    EXPECT_NEAR(LifeOrbAngle(c.value, c.max), c.life, 1e-5) << c.value << "/" << c.max;
    EXPECT_NEAR(ManaOrbAngle(c.value, c.max), c.mana, 1e-5) << c.value << "/" << c.max;
  }
  // The bar is 322 pixels when full: 50 of 100 gives 161, and 2000000000 of 2100000000 gives 306,
  // which is 322 × 20/21 rounded down. A next of 0 reads as full, negative experience as empty,
  // and experience past next as full.
  struct ExpCase {
    int64_t exp, next;
    int fill;
  } exps[] = {
      {0, 100, 0},  {50, 100, 161}, {100, 100, 322}, {2000000000, 2100000000, 306},
      {10, 0, 322}, {-1, 100, 0},   {500, 100, 322},
  };
  for (const ExpCase& c : exps)
    EXPECT_EQ(ExperienceFill(c.exp, c.next), c.fill) << c.exp << "/" << c.next;
}

// A box is 8 pixels per character plus 16 wide and 16 per line plus 16 high. So "abc" is 40 by 32,
// and "ab\rcdef" breaks at \r and is sized by its four-character line. A box that would leave the
// 800 by 600 screen moves back by its own size: x 780 becomes 740, and y 580 becomes 548. (759,
// 567) stays, because 759 + 40 = 799 and 567 + 32 = 599.
TEST(MainPanelTooltip, BoxSizeAndFlipsAtTheEdges) {
  struct Case {
    std::string text;
    int x, y;
    TipBox box;
  } cases[] = {
      {"abc", 100, 100, {100, 100, 40, 32}}, {"ab\rcdef", 100, 100, {100, 100, 48, 48}},
      {"abc", 780, 100, {740, 100, 40, 32}}, {"abc", 100, 580, {100, 548, 40, 32}},
      {"abc", 790, 590, {750, 558, 40, 32}}, {"abc", 759, 567, {759, 567, 40, 32}},
  };
  for (const Case& c : cases) {
    const TipBox b = PlaceTooltip(c.text, c.x, c.y);
    EXPECT_EQ(b.x, c.box.x) << c.text << " at " << c.x << "," << c.y;
    EXPECT_EQ(b.y, c.box.y) << c.text << " at " << c.x << "," << c.y;
    EXPECT_EQ(b.width, c.box.width) << c.text;
    EXPECT_EQ(b.height, c.box.height) << c.text;
  }
  // A pack's line counts columns: three Chinese characters are six, as in Big5.
  EXPECT_EQ(PlaceTooltip("长剑刃", 100, 100, platform::TextEncoding::kUtf8).width,
            PlaceTooltip("\xAA\xF8\xBC\x43\xA4\x62", 100, 100).width);
  // Each tooltip zone is paired with a fixed message number, and the life tip's anchor sits 25
  // above the given y.
  EXPECT_EQ(TooltipMessage(TIP_SKILL_BUTTON), 9999920);
  EXPECT_EQ(TooltipMessage(TIP_OPTION_BUTTON), 9999925);
  EXPECT_EQ(TooltipMessage(TIP_EXPERIENCE), 9999928);
  EXPECT_EQ(TooltipAnchor(TIP_LIFE, 300, 500).y, 475);
}

TEST(QuestPage, LinesBlankLinesAndWholeCharacters) {
  const std::vector<std::string> texts = {std::string(65, 'a'), "short", "",
                                          std::string(29, 'b') + "\xA4\x40" + "cc"};
  // Ids index texts directly, so every id in a log must be below its size.
  auto text = [&](int id) { return texts[static_cast<size_t>(id)]; };
  const int32_t log[] = {0, 1, 3};
  // The arguments are the log, its entry count and the first entry to show.
  const QuestPage page = BuildQuestPage(log, 3, 0, text);
  EXPECT_EQ(page[0], std::string(30, 'a'));
  EXPECT_EQ(page[1], std::string(30, 'a'));
  EXPECT_EQ(page[2], "aaaaa");
  EXPECT_EQ(page[3], "");
  EXPECT_EQ(page[4], "short");
  EXPECT_EQ(page[6], std::string(29, 'b'));  // the two-byte character moves to the next line
  EXPECT_EQ(page[7],
            "\xA4\x40"
            "cc");
  // From the second entry on; a page stops at fourteen lines.
  EXPECT_EQ(BuildQuestPage(log, 3, 1, text)[0], "short");
  const int32_t many[] = {0, 0, 0, 0, 0, 0};
  const QuestPage full = BuildQuestPage(many, 6, 0, text);
  EXPECT_EQ(full[13], std::string(30, 'a'));
}

// A pack's entries: Chinese in UTF-8 is cut between characters at 30 columns (fifteen
// characters), English at the last space; a line break in an entry starts a new line.
TEST(QuestPage, PackLinesBreakAsTheirLanguage) {
  // The '+' and fourteen characters make 1 + 14 × 2 = 29 columns, and a fifteenth character would
  // pass 30. "Take the iron sword to old" is 26 columns, and adding " Chen" would make 31, so the
  // break falls at that space. The \r then ends "gate." early.
  const std::vector<std::string> texts = {
      "+把铁剑交给村口的陈伯，他会告诉你下一步该往哪里去。",
      "Take the iron sword to old Chen at the village gate.\rHe knows the way.",
  };
  auto text = [&](int id) { return texts[static_cast<size_t>(id)]; };
  const int32_t log[] = {0, 1};
  const QuestPage page = BuildQuestPage(log, 2, 0, text, platform::TextEncoding::kUtf8);
  EXPECT_EQ(page[0], "+把铁剑交给村口的陈伯，他会告");
  EXPECT_EQ(page[1], "诉你下一步该往哪里去。");
  EXPECT_EQ(page[3], "Take the iron sword to old");
  EXPECT_EQ(page[4], "Chen at the village gate.");
  EXPECT_EQ(page[5], "He knows the way.");
}

// The level-to-volume mapping is not linear: level 1 is already -2970, and level 70 is -900. Each
// pair converts both ways, and out-of-range levels and volumes are clamped. A press at x 286 or
// less reads level 0, 287 reads 1, and 508 or more reads 100. This is why the run test's click at
// x 287 sets the effects volume to -2970.
TEST(OptionBars, LevelsVolumesAndPresses) {
  struct Case {
    int level, volume;
  } conversions[] = {{0, -10000}, {1, -2970}, {70, -900}, {100, 0}};
  for (const Case& c : conversions) {
    EXPECT_EQ(LevelToVolume(c.level), c.volume);
    EXPECT_EQ(VolumeToLevel(c.volume), c.level);
  }
  EXPECT_EQ(LevelToVolume(150), 0);
  EXPECT_EQ(LevelToVolume(-5), -10000);
  EXPECT_EQ(VolumeToLevel(-20000), 0);
  EXPECT_EQ(VolumeToLevel(5000), 100);
  const PointCase presses[] = {{285, 0, 0}, {286, 0, 0}, {287, 0, 1}, {508, 0, 100}, {509, 0, 100}};
  for (const PointCase& p : presses) EXPECT_EQ(BarLevelAt(p.x), p.expected) << p.x;
}

// A release away from the button leaves State at 0 and asks for nothing. Only a release over the
// button sets TitleRequested and turns State to -1.
TEST(OptionBars, TitleButtonOnlyWhenReleasedOverIt) {
  OptionPanel panel;
  panel.State = 0;
  panel.LButtonDown(400, 550);
  panel.LButtonUp(100, 100);
  EXPECT_FALSE(panel.TitleRequested);
  EXPECT_EQ(panel.State, 0);
  panel.LButtonDown(400, 550);
  panel.LButtonUp(400, 560);
  EXPECT_TRUE(panel.TitleRequested);
  EXPECT_EQ(panel.State, -1);
}

// Push takes a message and its hold in milliseconds. Step returns -1 on the step that starts a
// notice. The bar then rises for 200 ms to 527 and holds there for the full 1000 ms. After that it
// falls to 584 by 1401, goes idle, and the next step starts notice 2.
TEST(NoticeBarTiming, RiseHoldFallThenTheNextNotice) {
  NoticeBar bar;
  // Every Step here is given this unopened file.
  MessageFile texts;  // none opened: every notice reads ""
  bar.Push(1, 1000);
  bar.Push(2, 500);
  struct Step {
    uint32_t now;
    int y, state;
  } steps[] = {
      {0, -1, NOTICE_RISING},      {100, 555, NOTICE_RISING},   {200, 527, NOTICE_HOLDING},
      {1200, 527, NOTICE_HOLDING}, {1201, 527, NOTICE_FALLING}, {1301, 555, NOTICE_FALLING},
      {1401, 584, NOTICE_IDLE},    {1402, -1, NOTICE_RISING},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(bar.Step(s.now, 7, texts), s.y) << "at " << s.now;
    EXPECT_EQ(bar.State, s.state) << "at " << s.now;
  }
  EXPECT_EQ(bar.Message, 2);
  EXPECT_TRUE(bar.Queue.empty());
}

// Gains wait their turn in the order they came; a warning or a new level goes before the gains
// still waiting, after the notice on show.
TEST(NoticeBarOrder, AWarningGoesBeforeTheGainsThatWait) {
  // The first Step puts the gold gain on show, so the pushes after it only queue. The two warnings
  // keep their own order, ahead of both waiting gains.
  NoticeBar bar;
  const MessageFile texts;
  bar.PushGain(texts, kGainGoldMessage, 30);
  bar.Step(0, 1, texts);
  ASSERT_EQ(bar.State, NOTICE_RISING);
  bar.PushGain(texts, kGainAttackMessage, 2);
  bar.PushGain(texts, kGainSkillPointsMessage, 1);
  bar.Push(kBagFullMessage, 1000);
  bar.Push(kLevelUpMessage, 1000);
  std::vector<int> order;
  for (const QueuedNotice& n : bar.Queue) order.push_back(n.Message);
  EXPECT_EQ(order, (std::vector<int>{kBagFullMessage, kLevelUpMessage, kGainAttackMessage,
                                     kGainSkillPointsMessage}));
  EXPECT_EQ(bar.Message, kGainGoldMessage) << "the notice on show stays";
}

// A number rises and fades by its age alone, and is forgotten once its time is up, however few
// frames were drawn meanwhile.
TEST(DamageNumbersOverTime, RiseFadeAndEnd) {
  // Rise and Alpha depend only on age. A number reaches half its rise while still opaque at
  // kDamageFadeFromMs. Halfway through the fade it is three quarters risen with alpha 128. From
  // kDamageNumberMs on it stays fully risen and transparent.
  struct Step {
    uint32_t age;
    int rise;
    uint32_t alpha;
  } steps[] = {
      {0, 0, 255},
      {kDamageFadeFromMs, kDamageRise / 2, 255},
      {(kDamageFadeFromMs + kDamageNumberMs) / 2, kDamageRise * 3 / 4, 128},
      {kDamageNumberMs, kDamageRise, 0},
      {kDamageNumberMs * 3, kDamageRise, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(DamageNumbers::Rise(s.age), s.rise) << "at " << s.age;
    EXPECT_EQ(DamageNumbers::Alpha(s.age), s.alpha) << "at " << s.age;
  }
  DamageNumbers numbers;
  // The last argument is the time the number appears. Live(now) keeps a number only while now
  // minus that time is below kDamageNumberMs, so the first goes at 1000 + kDamageNumberMs and the
  // second at 1500 + kDamageNumberMs.
  numbers.Add(12, DamageKind::Dealt, 100, 200, 1000);
  numbers.Add(7, DamageKind::Taken, 300, 400, 1500);
  ASSERT_EQ(numbers.Live(1899).size(), 2u);
  const std::vector<DamageNumber>& left = numbers.Live(1000 + kDamageNumberMs);
  ASSERT_EQ(left.size(), 1u) << "the first has had its time";
  EXPECT_EQ(left[0].Value, 7);
  EXPECT_STREQ(DamageKindName(left[0].Kind), "taken");
  EXPECT_TRUE(numbers.Live(1500 + kDamageNumberMs).empty());
}

}  // namespace
