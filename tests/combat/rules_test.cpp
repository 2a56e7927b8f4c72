// The rules of a fight as numbers: block chances, damage, hit windows, poison, experience, and
// the actors' edge cases (knock-back on one spot, a ball with no aim or no speed, rows missing).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "anim/Behaviour.h"
#include "anim/HumanAnm.h"
#include "combat/Combat.h"
#include "combat/HeroBlow.h"
#include "combat/HeroStates.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/HeadlessHost.h"
#include "support/TempGameRoot.h"
#include "ui/NoticeBar.h"

using namespace platform;

namespace {

TEST(CombatNumbers, BlockChanceByAccuracy) {
  struct Case {
    int attacker, victim, chance;
  } cases[] = {
      {80, 80, 30},   // equal accuracy: k = 5
      {130, 80, 5},   // 50 more accurate: k = 10
      {60, 80, 50},   // 20 less accurate: k = 3
      {0, 80, 70},    // k ≤ 1
      {80, 120, 70},  // k = 1
      {121, 80, 7},   // k = 9
      {1000, 0, 5},   // far beyond
      {-45, 0, 70},   // k rounds towards zero, still ≤ 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlockChance(BlockIndex(c.attacker, c.victim)), c.chance)
        << c.attacker << " against " << c.victim;
}

// The hero's numbers: products truncated towards zero (a negative blow stays negative), the
// power-up's share truncated on its own, and rates beyond any table held at a billion.
TEST(CombatNumbers, TheHerosBlowAndGuard) {
  struct Case {
    HeroRates rates;
    int32_t weapon, power, raise, guard, blow;
  } cases[] = {
      {{0, 0, 0}, 0, 0, 0, 1, 6},                         // 1 x 3 + 1 x 3
      {{50, 20, 10}, 4, 10, 0, 2, 24},                    // 1.5 x 7 + 1.1 x 13 = 24.8
      {{50, 20, 10}, 4, 10, 50, 2, 36},                   // + 24 x 50 / 100
      {{50, 20, 10}, 4, 10, 10, 2, 26},                   // + 2.4, truncated
      {{-250, -50, 0}, 0, -3, 0, 0, -4},                  // -1.5 x 3 + 0 = -4.5; 0.5 x 1
      {{-300, -300, 0}, 2, -3, 0, -3, -10},               // -2 x 5; -2 x 1.5
      {{2000000000, 0, 0}, 1000, 0, 0, 251, 1000000000},  // held
      {{0, 0, 0}, 0, 1000000000, 1000, 1, 1000000000},    // the raise is held too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeroGuard(c.rates, c.weapon), c.guard) << c.rates.DefRate << " " << c.weapon;
    EXPECT_EQ(HeroBlow(c.rates, c.weapon, c.power, c.raise), c.blow)
        << c.rates.AtkRate << " " << c.power << " " << c.raise;
  }
}

TEST(CombatNumbers, DamageOfALandedHit) {
  struct Case {
    const char* what;
    int32_t attack, atk_bonus, def_bonus, defence;
    bool blocked;
    int32_t guard_pct, damage;
  } cases[] = {
      {"plain", 100, 0, 0, 50, false, 0, 50},
      {"blocked keeps a fifth", 100, 0, 0, 50, true, 0, 10},
      {"guard of 40 %", 100, 0, 0, 0, false, 40, 60},
      {"bonuses on both sides", 100, 20, 10, 30, false, 0, 80},
      {"never below 1", 10, 0, 0, 50, false, 0, 1},
      {"blocked to nothing still 1", 4, 0, 0, 0, true, 0, 1},
      {"huge numbers do not wrap", 2000000000, 2000000000, 0, 0, false, 0, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitDamage(c.attack, c.atk_bonus, c.def_bonus, c.defence, c.blocked, c.guard_pct),
              c.damage)
        << c.what;
}

// A sub-state has one row: a second would never run. The states the map steps itself (a walk,
// a turn, a door) and the dead hero have none: it would never run either.
TEST(HeroStates, OneRowASubStateAndNoneForTheMapsOwn) {
  std::set<int> seen;
  for (const HeroStateRow& row : HeroStates()) {
    EXPECT_TRUE(seen.insert(row.State).second) << row.State << " has two rows";
    EXPECT_NE(row.Step, nullptr) << row.State;
    EXPECT_EQ(HeroStateOf(row.State), &row) << row.State;
  }
  for (const int own : {SUB_WALK, SUB_TURN, SUB_DOOR, SUB_DEAD})
    EXPECT_EQ(HeroStateOf(own), nullptr) << own;
}

TEST(CombatNumbers, HitWindowsLetOneHitLandEach) {
  CombatStats s;
  s.StartFrame[0] = 2, s.EndFrame[0] = 4;
  s.StartFrame[1] = 6, s.EndFrame[1] = 8;
  struct Step {
    int frame;
    bool lands;
  } steps[] = {{0, false}, {1, false}, {2, true},  {3, false}, {4, false},
               {5, false}, {6, true},  {7, false}, {8, false}, {9, false}};
  for (const Step& st : steps) {
    const bool open = InHitWindow(s, st.frame);
    EXPECT_EQ(open, st.lands) << "frame " << st.frame;
    if (open) ++s.HitFlag;  // the hit lands
  }
  EXPECT_EQ(s.FrameIndex, 2);
  EXPECT_EQ(s.HitFlag, 2);
}

TEST(CombatNumbers, PoisonAndExperience) {
  struct Poison {
    uint32_t rate, from, to;
    int32_t lost;
  } poisons[] = {{10, 0, 1000, 10},
                 {10, 0, 5000, 50},
                 {10, 0, 99, 0},
                 {3, 1000, 2000, 3},
                 {10, 4294967000u, 704, 10}};  // across the tick's wrap
  for (const Poison& p : poisons) EXPECT_EQ(PoisonLoss(p.rate, p.from, p.to), p.lost);
  struct Exp {
    int hero, monster, base, gained;
  } gains[] = {{10, 15, 120, 180}, {20, 16, 100, 90},  {20, 10, 100, 80}, {20, 1, 100, 60},
               {10, 14, 100, 140}, {10, 10, 100, 100}, {50, 1, 100, 1},   {10, 40, 100, 150}};
  for (const Exp& e : gains)
    EXPECT_EQ(e.base * ExpPercent(e.hero - e.monster) / 100, e.gained)
        << "hero " << e.hero << " monster " << e.monster;
}

// A map of no files with the hero and one monster on it.
class CombatActors : public ::testing::Test {
 protected:
  GameSession game;
  void SetUp() override {
    SetClock(&clock_);
    ghWnd = &host_;
    ASSERT_TRUE(CreateRenderDevice());
    map_ = std::make_unique<TMAP>("Nowhere", game);
    auto hero = std::make_unique<HumanAnm>("Char001");
    hero->ID = 1;
    // As the map's own hero: its HP and MP are the session's record.
    hero->DataPtr->ShareLife(&game.Hero);
    hero_ = hero.get();
    auto monster = std::make_unique<HumanAnm>("Mon001");
    monster->ID = 201;
    monster_ = monster.get();
    map_->Content.Actors.push_back(std::move(monster));
    map_->Content.Actors.push_back(std::move(hero));
    map_->Content.Hero = hero_;
    saved_ = Data;
    Data.Monsters.assign(1, MonsterRec{});
    Data.Monsters[0].Id = 201;
    Data.MonsterLevels.assign(2, MonsterLevelRec{});
    Data.MonSkills.clear();
    Data.FireSkills.assign(2, FireSkillRec{});
    game.Hero = {};
  }
  void TearDown() override {
    Data = saved_;
    map_.reset();
    ReleaseRenderDevice();
    ghWnd = nullptr;
    SetClock(nullptr);
  }
  ManualClock clock_{1000};
  HeadlessHost host_;
  test_support::TempGameRoot root_{"combat"};
  std::unique_ptr<TMAP> map_;
  HumanAnm* hero_ = nullptr;
  HumanAnm* monster_ = nullptr;
  GameTables saved_;
};

TEST_F(CombatActors, KnockBackFromTheSameSpotFollowsTheFacing) {
  struct Case {
    int dir;
    float dx, dy;
  } cases[] = {{0, 0, 40}, {2, 40, 0}, {4, 0, -40}, {6, -40, 0}};
  for (const Case& c : cases) {
    hero_->PlaceAt(320, 320);
    monster_->PlaceAt(320, 320);
    hero_->Dir = c.dir;
    hero_->DataPtr->PushDist = 40;
    KnockBack(*monster_, *hero_);
    EXPECT_EQ(monster_->FreeType, BEHAVE_KNOCKED_BACK);
    EXPECT_NEAR(monster_->TargetX, 320 + c.dx, 0.01) << "dir " << c.dir;
    EXPECT_NEAR(monster_->TargetY, 320 + c.dy, 0.01) << "dir " << c.dir;
  }
}

TEST_F(CombatActors, TakeDamageOnTheDeadAndOnTheLiving) {
  CombatStats& m = *monster_->DataPtr;
  CombatStats& h = *hero_->DataPtr;
  h.Attack = 30;
  h.MPDamage = 50;
  m.HP() = 0;
  EXPECT_FALSE(TakeDamage(game, *monster_, *hero_, false).Landed) << "a dead figure takes nothing";
  // The hero never blocks: the numbers are exact.
  h.HP() = 100, h.MP() = 20;
  m.Attack = 30, m.MPDamage = 50;
  const HitResult hit = TakeDamage(game, *hero_, *monster_, true);
  EXPECT_TRUE(hit.Landed);
  EXPECT_FALSE(hit.Blocked);
  EXPECT_EQ(hit.Damage, 30 - h.Defence);
  EXPECT_EQ(h.HP(), 100 - hit.Damage);
  EXPECT_EQ(h.MP(), 0) << "MP never below 0";
}

// Each landed hit leaves a number of its kind over its victim's feet; a hit on the dead none.
TEST_F(CombatActors, ALandedHitRisesAsANumberOverItsVictim) {
  CombatStats& m = *monster_->DataPtr;
  CombatStats& h = *hero_->DataPtr;
  hero_->PlaceAt(320, 320);
  monster_->PlaceAt(400, 352);
  m.HP() = m.MaxHP() = 500, m.Attack = 25;
  h.HP() = h.MaxHP() = 500, h.Attack = 30;
  const HitResult taken = OnHit(*map_, *hero_, *monster_, true, 0, true);
  ASSERT_TRUE(taken.Landed);
  const HitResult dealt = OnHit(*map_, *monster_, *hero_, true, 0, false);
  ASSERT_TRUE(dealt.Landed);
  m.HP() = 0;
  EXPECT_FALSE(OnHit(*map_, *monster_, *hero_, true, 0, false).Landed);
  const std::vector<DamageNumber>& shown = map_->Damage.Live(clock_.Now());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Kind, DamageKind::Taken);
  EXPECT_EQ(shown[0].Value, taken.Damage);
  EXPECT_EQ(shown[0].X, 320);
  EXPECT_EQ(shown[0].Y, 320);
  EXPECT_EQ(shown[1].Kind, dealt.Blocked ? DamageKind::Blocked : DamageKind::Dealt);
  EXPECT_EQ(shown[1].Value, dealt.Damage);
  EXPECT_EQ(shown[1].X, 400);
  EXPECT_EQ(shown[1].Y, 352);
}

TEST_F(CombatActors, MissingRowsLeaveAttacksUnusable) {
  CombatStats& s = *monster_->DataPtr;
  s.RowIndex = 0, s.Level = 1;
  struct Case {
    const char* what;
    int32_t melee_row, fire_row, level;
  } cases[] = {{"no melee row", 3, 1, 1}, {"row -1", -1, 0, 1}, {"no level row", 0, 1, 99}};
  for (const Case& c : cases) {
    s.MonSkillRow = c.melee_row, s.FireSkillRow = c.fire_row, s.Level = c.level;
    EXPECT_FALSE(LoadMonSkill(*monster_)) << c.what;
  }
  s.FireSkillRow = 5;
  EXPECT_FALSE(LoadFireSkill(*monster_)) << "a fire row past the table";
  EXPECT_FALSE(LoadStrikeNumbers(game, map_->Hero(), 1, 500)) << "a strike level past the table";
}

TEST_F(CombatActors, BallsWithoutAimOrSpeedStayFinite) {
  Data.FireSkills[1].ShotSlow = 150;
  Data.FireSkills[1].ShotLife = 1000;
  monster_->DataPtr->FireSkillRow = 1;
  monster_->PlaceAt(100, 100);
  monster_->ShotX = 100, monster_->ShotY = 100;  // aimed at its own feet
  monster_->Dir = 2;
  CastFireBall(*map_, *monster_, 30);
  ASSERT_EQ(map_->Content.Missiles.size(), 1u);
  const EFFECT_ANM& b = *map_->Content.Missiles[0];
  EXPECT_TRUE(std::isfinite(b.StepX) && std::isfinite(b.StepY) && std::isfinite(b.Travel));
  EXPECT_GT(b.StepX * b.StepX + b.StepY * b.StepY, 0.0f);
  // Outside the (empty) grid the ball ends at once and leaves its spark, and the spark ends.
  for (int i = 0; i < 3; ++i) UpdateProjectiles(*map_);
  EXPECT_TRUE(map_->Content.Missiles.empty());
}

TEST_F(CombatActors, TheHeroDiesOnceOfPoison) {
  hero_->DataPtr->HP() = hero_->DataPtr->MaxHP() = 5;
  hero_->PoisonStart = 1000;
  hero_->PoisonEnd = 10000;
  hero_->PoisonRate = 10;
  for (int i = 0; i < 100; ++i) {
    clock_.Advance(16);
    HeroCombatTick(*map_);
  }
  EXPECT_EQ(hero_->DataPtr->HP(), 0);
  EXPECT_EQ(map_->SubState, SUB_DEAD);
  EXPECT_EQ(hero_->FreeType, BEHAVE_DYING);
}

// Poison takes rate x time from the blow on, in whole points, at any frame length: after each
// frame the hero has lost exactly the whole points of rate x elapsed time, never one more.
TEST_F(CombatActors, PoisonTakesItsRateExactlyAtAnyFrameLength) {
  struct Case {
    uint32_t rate, frame_ms;
    int frames;
  } cases[] = {
      {33, 16, 425},                                 // one skeleton's blow over 6.8 s
      {62, 16, 300}, {10, 16, 313},                  // 10 HP a second for 5 s
      {10, 7, 700},  {3, 33, 200},  {1000, 16, 50},  // a point every millisecond
  };
  CombatStats& h = *hero_->DataPtr;
  for (const Case& c : cases) {
    h.HP() = h.MaxHP() = 100000;
    hero_->PoisonStart = GetTickCount();
    hero_->PoisonEnd = hero_->PoisonStart + 100000;
    hero_->PoisonRate = c.rate;
    hero_->PoisonTaken = 0;
    for (int f = 1; f <= c.frames; ++f) {
      clock_.Advance(c.frame_ms);
      HeroCombatTick(*map_);
      const int64_t due = int64_t{c.rate} * f * c.frame_ms / 1000;
      if (100000 - h.HP() != due) {
        ADD_FAILURE() << "rate " << c.rate << " at " << c.frame_ms << " ms a frame: after frame "
                      << f << " lost " << 100000 - h.HP() << ", due " << due;
        break;
      }
    }
    EXPECT_EQ(game.Hero.HP, h.HP()) << "rate " << c.rate;
  }
}

// Back in state 1 after its rest, a roamer walks its ground again while a guard stands where it
// is; either chases the hero within sight.
TEST_F(CombatActors, ARestedRoamerWalksAgainAndAGuardStands) {
  struct Case {
    const char* what;
    int32_t graud_range, state;
    float hero_distance;
    int frames;
    int32_t after;  // the state after those frames
  } cases[] = {
      {"a rested roamer", 240, BEHAVE_IDLE, 1000, 2, BEHAVE_ROAM_WALK},
      {"a rested guard", 0, BEHAVE_IDLE, 1000, 2, BEHAVE_SET_UP},
      {"a roamer that sees the hero", 240, BEHAVE_SET_UP, 100, 1, BEHAVE_CHASE},
      {"a guard that sees the hero", 0, BEHAVE_SET_UP, 100, 1, BEHAVE_CHASE},
  };
  CombatStats& s = *monster_->DataPtr;
  s.IsMonster = 1, s.RowIndex = 0, s.Level = 1, s.BehaveKind = 1;
  s.SightRange2 = 200.0f * 200.0f;
  s.HomeX = 80, s.HomeY = 80, s.HomeW = 480, s.HomeH = 480;
  for (const Case& c : cases) {
    Data.Monsters[0].GraudRange = c.graud_range;
    monster_->PlaceAt(320, 320);
    hero_->PlaceAt(320 + c.hero_distance, 320);
    monster_->FreeType = c.state;
    monster_->MoveEnd = GetTickCount();
    for (int f = 0; f < c.frames; ++f) {
      clock_.Advance(16);
      MonsterFrame(*map_, *monster_, GetTickCount());
    }
    EXPECT_EQ(monster_->FreeType, c.after) << c.what;
  }
}

TEST_F(CombatActors, AKillGivesExperienceLevelsOnceAndStaysKilled) {
  MonsterRec& m = Data.Monsters[0];
  m.KillExp = 100, m.Respawn = 0, m.KillCounter = 7, m.DeadSection = 12;
  m.DropChance = 100, m.DropCode[0] = 2003;
  Data.MonsterBytes.assign(kMonsterRows * MonsterRec::kSize, 0);
  Data.MonsterLevels.assign(16, MonsterLevelRec{});
  Data.MonsterLevels[15].LvExp = 20;
  // Levels 10 on, each needing 100 to the next: 180 raises the hero by one with 80 left over.
  ChaRec row;
  row.NextExp = 100, row.HP = 5;
  Data.Cha[0].assign(30, row);
  game.Hero.Level = 10, game.Hero.NextExp = 100, game.Hero.Exp = 50;
  game.Manci[7] = 0;
  map_->Panels.Notices.Clear();
  CombatStats& s = *monster_->DataPtr;
  s.IsMonster = 1, s.RowIndex = 0, s.Level = 15;
  const int drop = GainKill(*map_, *monster_, *hero_, false);
  EXPECT_EQ(game.Hero.Level, 12) << "50 + 180 = 230: two levels from one kill";
  EXPECT_EQ(game.Hero.Exp, 30);
  EXPECT_EQ(map_->Panels.Notices.Queue.size(), 1u) << "one notice for both levels";
  EXPECT_EQ(hero_->DataPtr->HP(), game.Hero.HP);
  EXPECT_EQ(Data.Monsters[0].Respawn, 10) << "killed for good";
  EXPECT_EQ(Data.MonsterBytes[128], 10) << "in the save's rows too";
  EXPECT_EQ(game.Manci[7], 1);
  EXPECT_EQ(map_->Script.DeadSectionsWaiting(), 1u);
  EXPECT_EQ(drop, 2003);
  EXPECT_EQ(monster_->FreeType, BEHAVE_DYING);
  map_->Panels.Notices.Clear();
}

}  // namespace
