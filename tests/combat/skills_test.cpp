// The hero's skills on the demo mine: every kind of skill used once against a monster beside
// the hero, each doing what it is for (a blow lands, a jump lands short, the channel gathers
// life until the right button, a vanish hides the hero, a blink moves it), and the rules'
// edges: costs, missing rows, arcs, channels without time, a whirl's pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "anim/AStar.h"
#include "anim/Behaviour.h"
#include "combat/Combat.h"
#include "combat/CombatRules.h"
#include "combat/People.h"
#include "combat/Skills.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/Mouse.h"
#include "support/ScopedGlobal.h"

using namespace platform;

namespace {

class SkillScene : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    SetClock(&clock_);
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    InitData(game);
  }
  void TearDown() override {
    map_.reset();
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
    ::LButtonDown = ::RButtonDown = 0;
  }

  // The mine for a hero, the hero on open ground with `monsters` monsters of the map kept (the
  // rest let go) and put round it; no one else moves unless a skill moves them.
  void Enter(int hero, int monsters) {
    game.HeroIndex = hero;
    LoadPoints(game, hero + 1, false);
    InitPackBag(game);
    map_ = std::make_unique<TMAP>("D01R01", game, MakeCombatRules());
    ASSERT_TRUE(map_->ChangeMap("D01R01", 1280, 1216));
    auto& actors = map_->Content.Actors;
    int kept = 0;
    std::erase_if(actors, [&](const std::unique_ptr<HumanAnm>& a) {
      if (a.get() == map_->Hero() || !a->DataPtr->IsMonster) return false;
      return kept++ >= monsters;
    });
    ASSERT_EQ(kept >= monsters, true) << "the mine has too few monsters";
    // Open ground: a cell whose 9 x 9 neighbourhood is all walkable.
    for (int cy = 5; cy < map_->GridHeight - 5 && !open_x_; ++cy)
      for (int cx = 5; cx < map_->GridWidth - 5 && !open_x_; ++cx) {
        bool open = true;
        for (int y = cy - 4; y <= cy + 4 && open; ++y)
          for (int x = cx - 4; x <= cx + 4 && open; ++x) open = map_->PathFinder.Walkable(x, y);
        if (open) open_x_ = cx * 32 + 16, open_y_ = cy * 32 + 16;
      }
    ASSERT_NE(open_x_, 0) << "no open ground in the mine";
    map_->Hero()->PlaceAt(static_cast<float>(open_x_), static_cast<float>(open_y_));
    hero_ = map_->Hero();
    Stats().HP() = Stats().MaxHP() = 500;
    Stats().MP() = Stats().MaxMP() = 200;
    int k = 0;
    for (auto& a : actors) {
      if (a.get() == hero_) continue;
      a->PlaceAt(static_cast<float>(open_x_ + 70), static_cast<float>(open_y_ + 40 * k++));
      a->FreeType = BEHAVE_GUARD;
      a->DataPtr->HP() = a->DataPtr->MaxHP() = 5000;
      monsters_.push_back(a.get());
    }
    Frame();
  }
  CombatStats& Stats() { return *hero_->DataPtr; }
  // One frame of the hero's step and every figure's animation (monsters do not think).
  void Frame(int ms = 16) {
    clock_.Advance(static_cast<uint32_t>(ms));
    map_->Now = GetTickCount();
    map_->HeroFrame();
    for (auto& a : map_->Content.Actors)
      a->Update(static_cast<float>(map_->CameraX), static_cast<float>(map_->CameraY));
    if (map_->Content.SkillEffect)
      map_->Content.SkillEffect->Update(static_cast<float>(map_->CameraX),
                                        static_cast<float>(map_->CameraY));
  }
  // Frames until the hero is free again (or `ms` pass); the sub-states seen on the way.
  std::string RunMove(int ms = 4000) {
    std::string seen;
    for (int t = 0; t < ms && map_->SubState != SUB_FREE; t += 16) {
      const std::string s = std::to_string(map_->SubState);
      if (seen.find(s) == std::string::npos) seen += s + " ";
      Frame();
    }
    return seen;
  }
  // The skill button pressed with the monster under the mouse.
  void Use(int type, HumanAnm* target, int button = 1) {
    map_->HoverNpc = target ? target->ID : -1;
    const int level = 1;
    ASSERT_TRUE(CanUseSkill(type, level, Stats().MP())) << type;
    UseSkillButton(*map_, type, level, button);
  }
  void MouseAtMap(int x, int y) {
    MouseX = x - map_->CameraX;
    MouseY = y - map_->CameraY;
  }
  static float Distance(const HumanAnm& a, const HumanAnm& b) {
    return std::hypot(a.PosX - b.PosX, a.PosY - b.PosY);
  }

  GameFiles files_{MERIDIAN_DEMO_ROOT};
  test_support::ScopedGlobal<GameFiles*> root_{GameRoot, &files_};
  ManualClock clock_{1000};
  HeadlessHost host_;
  std::unique_ptr<TMAP> map_;
  HumanAnm* hero_ = nullptr;
  std::vector<HumanAnm*> monsters_;
  int open_x_ = 0, open_y_ = 0;
};

// The blows: each kind lands on the monster and goes through its sub-states back to free.
TEST_F(SkillScene, EveryBlowLandsThroughItsMoves) {
  struct Case {
    int hero, type;
    float distance;          // the monster's distance from the hero
    const char* sub_states;  // the sub-states the move goes through
    bool pays;               // MP is taken; the whirl and the dash only need their cost
  };
  const Case cases[] = {
      {0, 1, 70, "3001 ", true},            // the basic strike
      {0, 3, 70, "3001 ", true},            // the power strike
      {0, 4, 70, "3004 ", false},           // the whirl
      {0, 6, 200, "3006 ", true},           // the jump
      {0, 7, 70, "3007 3107 3108 ", true},  // the vanishing strike
      {0, 8, 150, "3017 3117 ", false},     // the dash
      {1, 30, 70, "3001 ", true},           // the second hero's strike
      {1, 34, 200, "3006 ", true},          // and its jump
      {1, 35, 150, "3017 3117 ", false},    // and its dash
  };
  for (const Case& c : cases) {
    monsters_.clear();
    open_x_ = 0;
    Enter(c.hero, 1);
    HumanAnm& m = *monsters_[0];
    m.PlaceAt(hero_->PosX + c.distance, hero_->PosY);
    const int hp = m.DataPtr->HP(), mp = Stats().MP();
    const int cost = c.pays ? SkillMPCost(c.type, 1) : 0;
    if (!c.pays) {
      ASSERT_GT(SkillMPCost(c.type, 1), 0) << "type " << c.type << ": a cost to leave";
    }
    Use(c.type, &m);
    EXPECT_EQ(RunMove(), c.sub_states) << "type " << c.type;
    EXPECT_LT(m.DataPtr->HP(), hp) << "type " << c.type << ": no blow landed";
    EXPECT_EQ(Stats().MP(), mp - cost) << "type " << c.type;
    if (c.pays) {
      EXPECT_EQ(game.Hero.MP, Stats().MP()) << "type " << c.type;
    }
    EXPECT_NE(hero_->Body.Colour, 0u) << "type " << c.type << ": the hero stays hidden";
    EXPECT_EQ(hero_->PosZ, 0) << "type " << c.type;
  }
}

// The left button strikes with the row its skill's value names, as the right button does. A
// table whose rows begin at other levels than their own (values 0-6 from levels 0, 1, 3, 5, 7,
// 9, 11) has no row 12 for the basic blow at level 12, value 6: both the click and the held
// button strike with row 6.
TEST_F(SkillScene, TheLeftButtonStrikesWithTheRowOfItsSkillsValue) {
  struct Case {
    const char* how;
    bool held;  // the first blow is struck by hand; the held button must strike the next one
  };
  const Case cases[] = {{"a click", false}, {"the held button", true}};
  for (const Case& c : cases) {
    monsters_.clear();
    open_x_ = 0;
    Enter(0, 1);
    const auto saved = Data.ChaSkills[1];
    const int from_levels[] = {0, 1, 3, 5, 7, 9, 11};
    Data.ChaSkills[1].clear();
    for (int v = 0; v < 7; ++v) {
      ChaSkillRec row = saved[1];
      row.RowValue = v;
      row.FromLevel = from_levels[v];
      row.Values[2] = 10 * v;  // the power: each row strikes a blow of its own
      Data.ChaSkills[1].push_back(row);
    }
    AddSkillLevel(game, 1, 11);
    ASSERT_EQ(game.Skills[FindSkill(game, 1)].SkillLevel, 12);
    ASSERT_EQ(game.Skills[FindSkill(game, 1)].SkillValue, 6);
    ASSERT_TRUE(LoadStrikeNumbers(game, map_->Hero(), 1, 6));
    const int32_t row6_attack = Stats().Attack;
    Stats().Attack = 0;
    HumanAnm& m = *monsters_[0];
    m.PlaceAt(hero_->PosX + 70, hero_->PosY);
    map_->HoverNpc = m.ID;
    if (c.held) {
      ASSERT_TRUE(HeroAttack(*map_, m, 1, 6));
      RunMove();
      Stats().Attack = 0;
      ::LButtonDown = 1;
      for (int t = 0; t < 2000 && map_->SubState == SUB_FREE; t += 16) Frame();
    } else {
      map_->Rules->AttackClick(*map_, m);
    }
    EXPECT_EQ(map_->SubState, SUB_ATTACK) << c.how << ": no blow started";
    EXPECT_EQ(Stats().Attack, row6_attack) << c.how;
    const int hp = m.DataPtr->HP();
    ::LButtonDown = 0;
    RunMove();
    EXPECT_LT(m.DataPtr->HP(), hp) << c.how << ": no blow landed";
    Data.ChaSkills[1] = saved;
  }
}

TEST_F(SkillScene, AJumpStopsShortByTheTwoBodies) {
  Enter(0, 1);
  HumanAnm& m = *monsters_[0];
  m.PlaceAt(hero_->PosX + 200, hero_->PosY);
  const float radii = static_cast<float>(Stats().Radius + m.DataPtr->Radius);
  Use(6, &m);
  ASSERT_EQ(map_->SubState, SUB_JUMP);
  EXPECT_FLOAT_EQ(hero_->MoveDist, 200);
  EXPECT_NEAR(hero_->TargetX, m.PosX - radii, 0.5f);
  bool flew = false;
  for (int t = 0; t < 3000 && map_->SubState == SUB_JUMP; t += 16) {
    Frame();
    flew = flew || hero_->PosZ < -10;
  }
  EXPECT_TRUE(flew) << "the jump never left the ground";
  EXPECT_NEAR(Distance(*hero_, m), radii, 17) << "lands short of the target by the bodies";
}

TEST_F(SkillScene, TheWhirlHitsOneMonsterEveryBlowInterval) {
  Enter(0, 3);
  for (size_t k = 0; k < monsters_.size(); ++k)
    monsters_[k]->PlaceAt(hero_->PosX + (k == 1 ? -60.f : 60.f), hero_->PosY + (k == 2 ? 50.f : 0));
  Use(4, nullptr);
  ASSERT_EQ(map_->SubState, SUB_WHIRL);
  EXPECT_EQ(Stats().Immune, 1) << "the hero is no target of its own whirl";
  const int interval = Stats().AttackMs;
  int hits = 0, before = 0;
  for (auto* m : monsters_) before += m->DataPtr->HP();
  for (int t = 0; t < interval * 5 && map_->SubState == SUB_WHIRL; t += 10) {
    Frame(10);
    int now = 0;
    for (auto* m : monsters_) now += m->DataPtr->HP();
    if (now < before) ++hits;
    before = now;
  }
  EXPECT_GE(hits, 4);
  EXPECT_LE(hits, 6) << "at most one blow a " << interval << " ms";
  RunMove();
  EXPECT_EQ(map_->SubState, SUB_FREE);
}

TEST_F(SkillScene, TheTornadoMovesWhileItsButtonIsHeld) {
  Enter(0, 1);
  monsters_[0]->PlaceAt(hero_->PosX + 40, hero_->PosY + 100);
  MouseAtMap(open_x_ + 120, open_y_);
  ::RButtonDown = 1;
  const float x0 = hero_->PosX;
  Use(5, nullptr);
  ASSERT_EQ(map_->SubState, SUB_HOLD_ATTACK);
  for (int k = 0; k < 10; ++k) Frame();
  EXPECT_GT(hero_->PosX, x0 + 10) << "spins along towards the mouse";
  ::RButtonDown = 0;
  Frame();
  EXPECT_EQ(map_->SubState, SUB_FREE) << "letting the button go ends it";
}

TEST_F(SkillScene, ChannelsGatherUntilTheRightButton) {
  for (const int type : {10, 11}) {
    open_x_ = 0;
    monsters_.clear();
    Enter(0, 0);
    Stats().HP() = 100;
    Stats().MP() = 20;
    Use(type, nullptr);
    ASSERT_EQ(map_->SubState, type == 10 ? SUB_CHANNEL : SUB_CHANNEL2);
    for (int k = 0; k < 125; ++k) Frame(8);  // one second
    const int per_point = SkillRow(type, 1)->Values[0];
    const int gained = type == 10 ? Stats().HP() - 100 : Stats().MP() - 20;
    EXPECT_NEAR(gained, 1000 / per_point, 1) << type;
    EXPECT_EQ(type == 10 ? game.Hero.HP : game.Hero.MP, type == 10 ? Stats().HP() : Stats().MP());
    map_->RButtonDown(400, 300);
    EXPECT_EQ(map_->SubState, SUB_FREE) << "the right button stands the hero up";
    Frame();
    EXPECT_EQ(Stats().SoundLoop && Stats().SoundPlayed, false) << "its sound is let go";
  }
  // Full life: the life channel does not start.
  Stats().HP() = Stats().MaxHP();
  Use(10, nullptr);
  EXPECT_EQ(map_->SubState, SUB_FREE);
}

TEST_F(SkillScene, StatusSkillsAndTheirGlows) {
  struct Case {
    int hero, type, kind, glow_kind;
  };
  const Case cases[] = {{0, 9, 1, 0}, {0, 12, 2, 0}, {1, 40, 3, 2}, {1, 39, 2, 0}};
  for (const Case& c : cases) {
    open_x_ = 0;
    monsters_.clear();
    Enter(c.hero, 0);
    const int mp = Stats().MP();
    Use(c.type, nullptr);
    EXPECT_EQ(Stats().StatusSkill, c.type);
    EXPECT_EQ(Stats().StatusKind, c.kind);
    EXPECT_EQ(Stats().MP(), mp - SkillMPCost(c.type, 1));
    const int seconds = SkillRow(c.type, 1)->Values[7];
    EXPECT_EQ(static_cast<uint32_t>(Stats().StatusEnd), map_->Now + seconds * 1000u);
    ASSERT_TRUE(map_->Content.SkillEffect) << c.type;
    EXPECT_EQ(map_->Content.SkillEffect->Kind, c.glow_kind);
    if (c.kind == 2) {
      EXPECT_EQ(Stats().StatusPct, SkillRow(c.type, 1)->Values[1]);
    }
    clock_.Advance(static_cast<uint32_t>(seconds) * 1000u + 1);
    Frame();
    EXPECT_EQ(Stats().StatusSkill, 0) << "ends on time";
    EXPECT_FALSE(map_->Content.SkillEffect) << "its glow goes";
  }
}

TEST_F(SkillScene, BlinkGoesToAnOpenCellOnly) {
  Enter(1, 1);
  monsters_[0]->PlaceAt(static_cast<float>(open_x_ + 96), static_cast<float>(open_y_ + 96));
  const int mp = Stats().MP();
  struct Case {
    int dx, dy;
    bool moves;
  };
  const Case cases[] = {
      {96, 96, false},  // onto the monster
      {-96, 0, true},
      {-100000, 0, false},  // off the map
  };
  for (const Case& c : cases) {
    const float x = hero_->PosX, y = hero_->PosY;
    MouseAtMap(open_x_ + c.dx, open_y_ + c.dy);
    hero_->NextAttackTick = 0;
    UseSkillButton(*map_, 36, 1, 1);
    EXPECT_EQ(hero_->PosX != x || hero_->PosY != y, c.moves) << c.dx << ", " << c.dy;
    if (c.moves) {
      EXPECT_EQ(hero_->PosX, static_cast<float>((open_x_ + c.dx) / 32 * 32 + 16));
      EXPECT_EQ(Stats().MP(), mp - SkillMPCost(36, 1));
    }
  }
}

TEST_F(SkillScene, RulesAtTheEdges) {
  Enter(0, 1);
  // Costs and rows: short of MP refuses; a level past the table's rows is no skill; types
  // 24-29 do nothing; channels and the guard cost nothing to start.
  struct Case {
    int type, level, mp;
    bool usable;
  };
  const Case cases[] = {
      {3, 1, 0, false},   {3, 1, 100, true},   {1, 1, 0, true},     {1, 13, 100, false},
      {1, 0, 100, false}, {24, 1, 100, false}, {29, 1, 100, false}, {10, 1, 0, true},
      {40, 1, 0, true},   {47, 1, 100, false}, {-1, 1, 100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanUseSkill(c.type, c.level, c.mp), c.usable) << c.type << " " << c.level;
  // The jump's gravity never reaches 0 (an arc past 100 would fly for ever).
  for (const int arc : {0, 60, 100, 101, 5000}) EXPECT_GT(JumpGravity(arc), 0) << arc;
  // A channel row with no time per point refuses to start; a jump onto a target on the hero's
  // own foot point is no jump.
  auto saved = Data.ChaSkills[10];
  Data.ChaSkills[10][1].Values[0] = 0;
  Stats().HP() = 10;
  UseSkillButton(*map_, 10, 1, 1);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  Data.ChaSkills[10] = saved;
  HumanAnm& m = *monsters_[0];
  m.PlaceAt(hero_->PosX, hero_->PosY);
  Use(6, &m);
  EXPECT_EQ(map_->SubState, SUB_FREE);
  EXPECT_FALSE(std::isnan(hero_->PosX));
}

// alldead is the map's script command: it reaches the fighting through the rules the map was
// given, and a map given none kills nothing.
TEST_F(SkillScene, AllDeadKillsThroughTheMapsRules) {
  Enter(0, 2);
  const CommandHandler alldead = GetCommandHandler(Cmd::AllDead);
  ASSERT_NE(alldead, nullptr);
  TScript line;
  std::unique_ptr<WorldRules> rules = std::move(map_->Rules);
  alldead(*map_, line);
  for (const HumanAnm* m : monsters_) EXPECT_GT(m->DataPtr->HP(), 0) << "no rules, no kills";
  map_->Rules = std::move(rules);
  alldead(*map_, line);
  for (const HumanAnm* m : monsters_) EXPECT_EQ(m->DataPtr->HP(), 0) << m->ID;
}

}  // namespace
