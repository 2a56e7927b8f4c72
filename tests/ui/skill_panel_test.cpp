// The skill panel's rules: raising skills (caps by use count, unlocks, the style rule, the one
// point a set costs, the hot keys' values), spending character points, binding F1-F8 (the
// refusals of F1-F4, a second press clears, one key per skill) and the panel's presses.
#include <gtest/gtest.h>

#include <vector>

#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "platform/KeyCodes.h"
#include "ui/SkillPanel.h"

namespace {

class SkillPanelTest : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    for (auto& s : game.Skills) s = {};
    for (auto& t : Data.ChaSkills) t.clear();
    game.Bag = {};
    game.Points = {};
    game.Points.HeroNumber = 1;
    // Rows by level 0, 1, 2, ...: row value = level, as the demo's tables are laid out.
    for (int id : {1, 2, 3, 4, 22, 23, 30, 45, 46})
      for (int level = 0; level <= 12; ++level)
        Data.ChaSkills[id].push_back({level, level, std::vector<int32_t>(20, 5)});
  }
  SkillRec& Skill(int index, int id, int kind, int learned, int level) {
    SkillRec& s = game.Skills[index];
    s.SkillId = id;
    s.SkillKind = kind;
    s.Learned = learned;
    s.SkillLevel = level;
    s.SkillValue = level;
    s.MaxLevel = 10;
    s.IconNo = 1;
    return s;
  }
};

TEST_F(SkillPanelTest, RaiseSkillCapsAndCosts) {
  struct Case {
    const char* name;
    int points, level, max_level, use_count;
    int32_t caps[3];
    bool rises;
  };
  const Case cases[] = {
      {"no points", 0, 1, 10, 0, {0, 0, 0}, false},
      {"below the maximum", 1, 1, 10, 0, {0, 0, 0}, true},
      {"at the maximum", 3, 10, 10, 0, {0, 0, 0}, false},
      {"cap by use count", 3, 3, 10, 2, {5003, 0, 0}, false},
      {"first cap that covers the count", 3, 3, 10, 7, {5003, 9006, 0}, true},
      {"count past every cap: the maximum", 3, 9, 10, 20, {5003, 9006, 0}, true},
      {"an empty cap entry is no cap", 3, 4, 10, 0, {0, 0, 0}, true},
      {"a maximum of 0 holds the skill where it is", 3, 12, 0, 0, {0, 0, 0}, false},
      {"a cap entry of level 0 holds it too", 3, 2, 10, 4, {5000, 0, 0}, false},
      {"a cap of 0 holds a skill at level 0", 3, 0, 0, 0, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    SkillRec& s = Skill(1, 2, 1, 1, c.level);
    s.MaxLevel = c.max_level;
    s.UseCount = c.use_count;
    for (int k = 0; k < 3; ++k) s.LevelCap[k] = c.caps[k];
    game.Bag.SkillPoints = c.points;
    EXPECT_EQ(RaiseSkill(game, 1), c.rises) << c.name;
    EXPECT_EQ(s.SkillLevel, c.level + (c.rises ? 1 : 0)) << c.name;
    EXPECT_EQ(game.Bag.SkillPoints, c.points - (c.rises ? 1 : 0)) << c.name;
    if (c.rises) {
      EXPECT_EQ(s.SkillValue, ValueForLevel(2, s.SkillLevel)) << c.name;
    }
  }
}

TEST_F(SkillPanelTest, RaiseSkillRefusesUnlearnedOtherKindsAndBadTargets) {
  game.Bag.SkillPoints = 5;
  Skill(1, 1, 1, 0, 0);   // not learned
  Skill(2, 22, 2, 1, 1);  // a style skill is not raised by its index
  for (int target : {1, 2, -1, 41, -5000}) EXPECT_FALSE(RaiseSkill(game, target)) << target;
  EXPECT_EQ(game.Bag.SkillPoints, 5);
}

TEST_F(SkillPanelTest, RaiseSkillUnlocksByTheStyleRule) {
  game.Bag.SkillPoints = 5;
  SkillRec& base = Skill(1, 1, 1, 1, 1);
  base.Unlock[0] = 2 * 100 + 2;   // level 2 opens skill 2 (tree)
  base.Unlock[1] = 3 * 100 + 23;  // level 3 opens skill 23 (style of kind 3)
  base.Unlock[2] = 3 * 100 + 22;  // and 22 (kind 2): the style is chosen by then
  Skill(2, 2, 1, 0, 0);
  Skill(3, 22, 2, 0, 0);
  Skill(4, 23, 3, 0, 0);
  ASSERT_TRUE(RaiseSkill(game, 1));
  EXPECT_EQ(game.Skills[2].Learned, 1);
  EXPECT_EQ(game.Skills[4].Learned, 0);
  ASSERT_TRUE(RaiseSkill(game, 1));
  EXPECT_EQ(game.Skills[4].Learned, 1);
  EXPECT_EQ(game.Bag.WeaponStyle, 2);
  EXPECT_EQ(game.Skills[3].Learned, 0) << "the other style stays closed";
}

TEST_F(SkillPanelTest, RaiseStyleRaisesTheSetForOnePoint) {
  game.Bag.SkillPoints = 1;
  game.Points.HeroNumber = 2;
  Skill(24, 30, 1, 1, 1);
  Skill(25, 45, 2, 1, 1);
  Skill(26, 46, 3, 1, 1);
  Skill(27, 45, 2, 1, 1);  // a second record of the same kind rises too
  ASSERT_TRUE(RaiseSkill(game, RAISE_STYLE_HERO2_FIRST));
  EXPECT_EQ(game.Skills[25].SkillLevel, 2);
  EXPECT_EQ(game.Skills[27].SkillLevel, 2);
  EXPECT_EQ(game.Skills[26].SkillLevel, 1);
  EXPECT_EQ(game.Skills[24].SkillLevel, 1);
  EXPECT_EQ(game.Bag.SkillPoints, 0);
}

TEST_F(SkillPanelTest, RaiseSkillUpdatesEveryButtonHoldingIt) {
  game.Bag.SkillPoints = 2;
  Skill(1, 1, 1, 1, 1);
  game.Bag.SkillKeys[0].Content = 1;
  game.Bag.SkillKeys[5].Content = 2;
  game.Bag.LeftSkillKey = 0;
  game.Bag.RightSkillKey = 5;
  game.Bag.LeftSkillValue = game.Bag.RightSkillValue = 1;
  ASSERT_TRUE(RaiseSkill(game, 1));
  EXPECT_EQ(game.Bag.LeftSkillValue, 2);
  EXPECT_EQ(game.Bag.RightSkillValue, 1) << "the right button holds another skill";
  game.Bag.SkillKeys[5].Content = 1;
  ASSERT_TRUE(RaiseSkill(game, 1));
  EXPECT_EQ(game.Bag.LeftSkillValue, 3);
  EXPECT_EQ(game.Bag.RightSkillValue, 3);
}

TEST_F(SkillPanelTest, BindingHotKeys) {
  Skill(1, 1, 1, 1, 2);   // a strike: any key
  Skill(2, 4, 1, 1, 3);   // the whirl: F5-F8 only
  Skill(3, 2, 1, 0, 0);   // not learned
  Skill(4, 22, 2, 1, 4);  // a style skill
  struct Step {
    int key, skill, page;
    BindResult result;
    int left, right;  // the buttons' keys afterwards
  };
  const Step steps[] = {
      {2, 1, SKILL_PAGE_TREE, BIND_SET, 2, -1},       // F3: the left button
      {2, 1, SKILL_PAGE_TREE, BIND_CLEARED, -1, -1},  // F3 again takes it off
      {0, 2, SKILL_PAGE_TREE, BIND_REFUSED, -1, -1},  // F1 refuses the whirl
      {4, 2, SKILL_PAGE_TREE, BIND_SET, -1, 4},       // F5 takes it: the right button
      {5, 2, SKILL_PAGE_TREE, BIND_SET, -1, 5},       // moved to F6: F5 is emptied
      {1, 3, SKILL_PAGE_TREE, BIND_REFUSED, -1, 5},   // not learned
      {1, 1, SKILL_PAGE_TREE, BIND_SET, 1, 5},        // F2: left
      {1, 4, SKILL_PAGE_STYLES, BIND_SET, -1, 1},     // styles page: right, left cleared
      {8, 1, SKILL_PAGE_TREE, BIND_REFUSED, -1, 1},   // no ninth key
  };
  for (const Step& s : steps) {
    EXPECT_EQ(BindSkillKey(game, s.key, s.skill, s.page), s.result) << s.key << " " << s.skill;
    EXPECT_EQ(game.Bag.LeftSkillKey, s.left) << s.key << " " << s.skill;
    EXPECT_EQ(game.Bag.RightSkillKey, s.right) << s.key << " " << s.skill;
  }
  EXPECT_EQ(game.Bag.SkillKeys[4].Content, -1);
  EXPECT_EQ(game.Bag.SkillKeys[5].Content, 2);
  EXPECT_EQ(game.Bag.SkillKeys[1].Content, 4);
  EXPECT_EQ(game.Bag.SkillKeys[5].KeyCode, DIK_F6);
  EXPECT_EQ(game.Bag.RightSkillValue, 4);
  EXPECT_EQ(SkillHotKey(game, 2), 5);
  EXPECT_EQ(SkillHotKey(game, 1), -1);
}

TEST_F(SkillPanelTest, LeftKeyRefusals) {
  for (int id = 0; id <= 46; ++id) {
    const bool refused = id == 4 || id == 5 || id == 9 || id == 10 || id == 11 || id == 19 ||
                         id == 20 || id == 33 || id == 36;
    EXPECT_EQ(LeftKeyRefuses(id), refused) << id;
  }
}

TEST_F(SkillPanelTest, PanelPressesAndKeys) {
  Skill(1, 1, 1, 1, 1).PanelX = 300;
  game.Skills[1].PanelY = 50;
  Skill(2, 2, 1, 0, 0).PanelX = 400;
  game.Skills[2].PanelY = 50;
  game.Points.Groups[0].PerPoint = 10;
  game.Points.Groups[0].MaxPoints = 5;
  game.Points.Groups[0].MaxAttr = 1000;
  game.Bag.SkillPoints = 3;
  SkillPanel p(game);
  p.Page = SKILL_PAGE_TREE;
  p.Hero = 1;
  struct Press {
    int x, y, expected_pressed;
  };
  const Press presses[] = {
      {310, 60, SKILL_CONTROL_SKILL + 1},  // a learned skill
      {410, 60, SKILL_CONTROL_NONE},       // an unlearned one cannot be pressed
      {120, 410, SKILL_CONTROL_NONE},      // the current page's tab
      {620, 410, SKILL_CONTROL_TAB_STYLES}, {300, 400, SKILL_CONTROL_ROW},  // the life row
      {50, 50, SKILL_CONTROL_NONE},
  };
  for (const Press& c : presses) {
    p.Pressed = SKILL_CONTROL_NONE;
    p.LButtonDown(c.x, c.y);
    EXPECT_EQ(p.Pressed, c.expected_pressed) << c.x << ", " << c.y;
  }
  // Released over the press: the life row spends a point; a skill rises; elsewhere nothing.
  p.Pressed = SKILL_CONTROL_NONE;
  p.LButtonDown(300, 400);
  p.LButtonUp(300, 400);
  EXPECT_EQ(game.Points.Groups[0].PointCount, 1);
  p.LButtonDown(310, 60);
  p.LButtonUp(500, 300);
  EXPECT_EQ(game.Skills[1].SkillLevel, 1);
  p.LButtonDown(310, 60);
  p.LButtonUp(312, 62);
  EXPECT_EQ(game.Skills[1].SkillLevel, 2);
  EXPECT_EQ(game.Bag.SkillPoints, 1);
  // F7 over the skill binds it; Escape closes.
  const platform::KeyEvent keys[] = {{DIK_F7, 0x80}, {DIK_F7, 0x00}};
  p.Keys(keys, 2, 310, 60);
  EXPECT_EQ(game.Bag.SkillKeys[6].Content, 1);
  EXPECT_EQ(game.Bag.RightSkillKey, 6);
  p.Keys(keys, 1, 50, 50);
  EXPECT_EQ(game.Bag.SkillKeys[6].Content, 1) << "no skill under the mouse";
  const platform::KeyEvent escape[] = {{DIK_ESCAPE, 0x80}};
  p.Keys(escape, 1, 0, 0);
  EXPECT_EQ(p.Page, SKILL_PAGE_CLOSED);
}

TEST_F(SkillPanelTest, StylePicturesAnswerOnlyUnderTheirStyle) {
  game.Bag.SkillPoints = 2;
  SkillPanel p(game);
  p.Page = SKILL_PAGE_STYLES;
  p.Hero = 2;
  Skill(25, 45, 2, 1, 1);
  Skill(26, 46, 3, 0, 0);
  game.Bag.WeaponStyle = 1;
  p.LButtonDown(600, 100);  // the second style's picture
  EXPECT_EQ(p.Pressed, SKILL_CONTROL_NONE);
  p.LButtonDown(200, 100);
  EXPECT_EQ(p.Pressed, SKILL_CONTROL_STYLE_FIRST);
  p.LButtonUp(200, 100);
  EXPECT_EQ(game.Skills[25].SkillLevel, 2);
  EXPECT_EQ(game.Bag.SkillPoints, 1);
  p.RButtonUp(0, 0);
  EXPECT_EQ(p.Page, SKILL_PAGE_CLOSED);
}

}  // namespace
