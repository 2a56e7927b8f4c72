// The hero's side of a fight: its timed effects, the strikes (the basic attack among them), the
// action on arrival, and the steps of the strike, the stagger and the held attack.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "anim/ActionCode.h"
#include "anim/Behaviour.h"
#include "anim/HumanAnm.h"
#include "anim/Movement.h"
#include "combat/Combat.h"
#include "combat/HeroBlow.h"
#include "combat/HeroStates.h"
#include "combat/Skills.h"
#include "data/CharPoints.h"
#include "data/SkillCatalogue.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Mouse.h"

using namespace platform;

namespace {

// Milli-HP of burning not yet taken: the burn is paid by elapsed time, whatever the frame rate.
int64_t burn_rest = 0;

// The action a strike shows, by skill type; 0 for types that are no strike.
int StrikeAction(int type) {
  const SkillInfo& skill = SkillInfoOf(type);
  return skill.Kind == SKILL_STRIKE ? skill.Action : 0;
}

// The row of a skill's table its blows use: the skill's value, as the right button's skills
// use it. The level the panel shows names no row: a table whose rows begin at other levels
// than their own has fewer rows than levels.
int SkillRowOf(GameSession& game, int type) {
  const int i = FindSkill(game, type);
  return std::max(1, i >= 0 ? static_cast<int>(game.Skills[i].SkillValue) : 0);
}

void EndStrike(TMAP& map, HumanAnm& hero) {
  hero.NextAttackTick = GetTickCount() + static_cast<uint32_t>(std::max(hero.DataPtr->Cooldown, 0));
  map.SubState = SUB_FREE;
}

bool UseStrike(TMAP& map, int type, int dir) {
  HumanAnm& hero = *map.Hero();
  CombatStats& s = *hero.DataPtr;
  const int code = StrikeAction(type);
  if (!code || TickDiff(GetTickCount(), hero.NextAttackTick) < 0) return false;
  if (s.MP() < s.MPCost) return false;
  hero.Path.clear();
  hero.PathIndex = -1;
  PlayAttack(hero, dir == -1 ? s.Target : nullptr, code, dir == -1 ? hero.Dir : dir);
  map.SubState = SUB_ATTACK;
  s.MP() -= std::max(0, s.MPCost);
  return true;
}

}  // namespace

// Sub-state 3001: the strike runs its hit windows until the hero stands again.
void hero_step::Strike(TMAP& map, HumanAnm& hero) {
  CombatStats& s = *hero.DataPtr;
  PlayAttackSound(s, static_cast<int>(hero.CurFrame), false);
  // An attack without frames would never end: it ends at once.
  if (hero.ActionCode == ACT_BSTAND || hero.FrameCount() == 0) {
    EndStrike(map, hero);
    return;
  }
  if (!HitFrameNow(hero)) return;
  HumanAnm* victim = nullptr;
  if (s.Target) {
    if (s.Target->DataPtr->HP() > 0 && Touching(*s.Target, hero, s.HitRange2)) victim = s.Target;
  } else {
    for (auto& m : map.Content.Actors) {
      if (m.get() == &hero || !m->DataPtr->IsMonster || m->DataPtr->HP() <= 0) continue;
      if (PushBack(*m, hero, s.HitRange2)) {
        victim = m.get();
        break;
      }
    }
  }
  if (!victim) return;
  if (s.HitFlag == 0) ShowSpark(map, false, s.SparkKind, *victim);
  DropLoot(map, OnHit(map, *victim, hero, false, 0, false).Drop, *victim);
}

// Sub-state 2801: the hero reels from a blow until it stands again.
void hero_step::Stagger(TMAP& map, HumanAnm& hero) {
  if (hero.ActionCode != ACT_BSTAND && hero.FrameCount() != 0) return;
  hero.DataPtr->Stagger = 0;
  map.SubState = SUB_FREE;
}

// Sub-state 0 while the left button stays held on the target: the strike goes on. This goes
// past a click's one blow on purpose: the README promises a player that holding the button
// keeps striking, which spares a click per blow in a long fight.
void hero_step::HeldAttack(TMAP& map, HumanAnm& hero) {
  CombatStats& s = *hero.DataPtr;
  if (!::LButtonDown || !s.Target || s.Target->DataPtr->HP() <= 0 || !StrikeAction(s.AttackID))
    return;
  if (TickDiff(GetTickCount(), hero.NextAttackTick) < 0) return;
  if (!Touching(*s.Target, hero, s.HitRange2)) return;
  if (LoadStrikeNumbers(map.Session, map.Hero(), s.AttackID, SkillRowOf(map.Session, s.AttackID)))
    UseStrike(map, s.AttackID, -1);
}

void HeroAttackClick(TMAP& map, HumanAnm& monster) {
  if (!map.Hero() || monster.DataPtr->HP() <= 0) return;
  const int type = map.Panels.Main.ShownLeftSkill;
  if (!StrikeAction(type)) {
    UseSkillButton(map, type, SkillRowOf(map.Session, type), 0);
    return;
  }
  HeroAttack(map, monster, type, SkillRowOf(map.Session, type));
}

bool LoadStrikeNumbers(GameSession& game, HumanAnm* hero_figure, int type, int level) {
  if (!hero_figure) return false;
  const SkillLayout layout = SkillInfoOf(type).Layout;
  if (layout != SkillLayout::kStrike && layout != SkillLayout::kPower &&
      layout != SkillLayout::kWhirl)
    return false;
  const std::optional<SkillNumbers> row = SkillNumbersAt(type, level);
  if (!row) return false;
  const SkillNumbers& n = *row;
  HumanAnm& hero = *hero_figure;
  CombatStats& s = *hero.DataPtr;
  hero.RepeatCount = hero.RepeatDone = 0;
  s.MPCost = n.MPCost;
  s.MPDamage = n.MPDamage;
  s.HitValue = n.Hit + game.Hero.HitRate;
  LoadBlowNumbers(game, s, n.Power);
  s.HitFlag = s.FrameIndex = s.NextAreaHit = s.SoundPlayed = 0;
  s.AttackMs = n.AttackMs;
  s.Cooldown = n.Cooldown;
  s.Stagger = n.Stagger;
  s.PushDist = n.PushDist;
  s.SoundNo = n.SoundNo;
  s.SoundFrame = n.SoundFrame;
  s.Range2 = s.HitRange2 = n.Range * n.Range;
  for (int w = 0; w < 3; ++w) {
    s.StartFrame[w] = n.HitStart[w];
    s.EndFrame[w] = n.HitEnd[w];
  }
  s.SparkKind = n.SparkKind;
  s.HitSoundNo = n.HitSoundNo;
  s.StunTime = n.StunTime;
  s.JumpArc = 0;
  s.PoisonRate = s.PoisonTime = 0;
  return true;
}

bool HeroAttack(TMAP& map, HumanAnm& monster, int type, int level) {
  if (!map.Hero()) return false;
  HumanAnm& hero = *map.Hero();
  CombatStats& s = *hero.DataPtr;
  if (TickDiff(GetTickCount(), hero.NextAttackTick) < 0 && map.SubState == SUB_ATTACK) return false;
  const std::optional<SkillNumbers> n = SkillNumbersAt(type, level);
  if (!n || s.MP() < n->MPCost) return false;
  s.AttackID = type;
  s.PendingId = monster.ID;
  s.Target = &monster;
  if (!LoadStrikeNumbers(map.Session, map.Hero(), type, level)) return false;
  if (Touching(monster, hero, s.HitRange2)) return UseStrike(map, type, -1);
  map.BeginWalk();
  return true;
}

bool ArrivalCheck(TMAP& map) {
  if (!map.Hero()) return false;
  HumanAnm& hero = *map.Hero();
  CombatStats& s = *hero.DataPtr;
  if (s.AttackID == kArriveTalk) {
    if (!s.Target || SquaredDistance(hero.PosX, hero.PosY, s.Target->PosX, s.Target->PosY) > 14400)
      return false;
    map.SubState = SUB_FREE;
    hero.Path.clear();
    hero.PathIndex = -1;
    hero.Stand(map.DungeonMap, hero.Dir);
    s.AttackID = 0;
    TalkNow(map, s.PendingId);
    return true;
  }
  if (s.AttackID == 0 || s.AttackID == kArriveBox) return false;
  if (!s.Target || s.Target->DataPtr->HP() <= 0 || !PushBack(hero, *s.Target, s.HitRange2))
    return false;
  if (StrikeAction(s.AttackID)) {
    if (!UseStrike(map, s.AttackID, -1)) {
      map.SubState = SUB_FREE;
      hero.Stand(map.DungeonMap, hero.Dir);
    }
  } else {
    UseSkill(map, s.AttackID, -1);
  }
  return true;
}

void HeroCombatTick(TMAP& map) {
  if (!map.Hero() || map.SubState >= SUB_DEAD) return;
  HumanAnm& hero = *map.Hero();
  CombatStats& s = *hero.DataPtr;
  const uint32_t now = GetTickCount();
  if (s.StatusSkill != 0 && TickDiff(now, static_cast<uint32_t>(s.StatusEnd)) > 0) {
    s.StatusSkill = s.StatusKind = s.StatusEnd = 0;
    DestroySkillEffect(map);
  }
  bool dead = false;
  if (hero.PoisonEnd != 0) {
    if (TickDiff(now, hero.PoisonEnd) > 0) {
      hero.PoisonEnd = hero.PoisonRate = 0;
    } else {
      // Rate x time exactly: what is due since the blow, less what is already taken. (Moving
      // the start on by each frame's whole points would drop or repeat the parts of a point.)
      const uint32_t due =
          static_cast<uint32_t>(PoisonLoss(hero.PoisonRate, hero.PoisonStart, now));
      const int32_t n = static_cast<int32_t>(due - std::min(due, hero.PoisonTaken));
      if (n != 0) {
        hero.PoisonTaken = due;
        s.HP() = std::max(0, s.HP() - n);
        dead = s.HP() < 1;
      }
    }
  }
  if (map.FireTick != 0 && map.PrevFireTick != 0) {
    burn_rest += int64_t{map.FireTick - map.PrevFireTick} * map.FireSum;
    const int64_t n = burn_rest / 1000;
    if (n > 0) {
      burn_rest -= n * 1000;
      s.HP() = static_cast<int32_t>(std::max<int64_t>(0, s.HP() - n));
      dead = dead || s.HP() < 1;
    }
  } else if (map.FireTick == 0) {
    burn_rest = 0;
  }
  map.FireSum = 0;
  map.PrevFireTick = map.FireTick;
  if (s.AtkBonusEnd != 0 && TickDiff(now, static_cast<uint32_t>(s.AtkBonusEnd)) > 0)
    s.AtkBonusEnd = s.AtkBonus = 0;
  if (s.DefBonusEnd != 0 && TickDiff(now, static_cast<uint32_t>(s.DefBonusEnd)) > 0)
    s.DefBonusEnd = s.DefBonus = 0;
  if (dead) HeroDies(map);
}
