// What a kill means: the monster's death sound, its corpse, its counter and death section, its
// drop and the hero's experience; the hero's own death; and coming back to life.
#include <algorithm>
#include <cstring>
#include <string>

#include "anim/Behaviour.h"
#include "anim/HumanAnm.h"
#include "audio/SoundBank.h"
#include "combat/Combat.h"
#include "combat/Skills.h"
#include "data/CharPoints.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "map/GroundItems.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Clock.h"
#include "platform/Endian.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "script/Script.h"
#include "ui/NoticeBar.h"

using namespace platform;

namespace {

constexpr int kHeroDeathSound = 805;
constexpr uint32_t kCorpseMs = 5000;
// A monster killed with Respawn 0 is written back with this value: never set up again.
constexpr int32_t kKilledForGood = 10;
constexpr uint32_t kRespawnOffset = 128;

void PlaySound(int number) {
  if (number) PlayWave(GetNumberedSound(number, 0), 0);
}

}  // namespace

void HeroDies(TMAP& map) {
  if (!map.Hero() || map.SubState >= SUB_DEAD) return;
  HumanAnm& hero = *map.Hero();
  hero.DataPtr->HP() = 0;
  Die(hero);
  map.SubState = SUB_DEAD;
  PlaySound(kHeroDeathSound);
  TraceEvent("death");
  // A talk or a script waiting on the dead hero would hold the game: the run ends here.
  if (map.Script.State != SCRIPT_IDLE) {
    map.Talk.Close();
    EndRun(map);
  }
}

int GainKill(TMAP& map, HumanAnm& victim, HumanAnm& killer, bool victim_is_hero) {
  if (victim_is_hero) {
    HeroDies(map);
    return -1;
  }
  Die(victim);
  const uint32_t now = GetTickCount();
  CombatStats& s = *victim.DataPtr;
  victim.FrameInterval = 100;
  victim.MoveEnd = now + kCorpseMs;
  TraceEvent("kill", ", \"id\": " + std::to_string(victim.ID) + ", \"anm\": " +
                         JsonString(victim.Anm ? FieldText(victim.Anm->Name) : std::string()) +
                         ", \"by\": " + std::to_string(killer.ID));
  if (!s.IsMonster || s.RowIndex < 0 || static_cast<size_t>(s.RowIndex) >= Data.Monsters.size())
    return -1;
  const size_t row = static_cast<size_t>(s.RowIndex);
  MonsterRec& m = Data.Monsters[row];
  PlaySound(m.DeathSound);
  if (m.Respawn == 0) {
    m.Respawn = kKilledForGood;
    const size_t at = row * MonsterRec::kSize + kRespawnOffset;
    if (at + 4 <= Data.MonsterBytes.size())
      StoreU32(Data.MonsterBytes.data() + at, static_cast<uint32_t>(kKilledForGood));
  }
  if (m.KillCounter > 0 && m.KillCounter < kManciCount) ++map.Session.Manci[m.KillCounter];
  if (m.DeadSection != 0) map.Script.QueueDeadSection(m.DeadSection);
  int drop = -1;
  if (m.DropChance == 100)
    drop = m.DropCode[0];
  else if (m.DropChance != 0 && Random() % 100 < m.DropChance)
    drop = m.DropCode[Random() % 3];
  if (drop <= 0) drop = -1;
  const MonsterLevelRec* v =
      s.Level >= 0 && static_cast<size_t>(s.Level) < Data.MonsterLevels.size()
          ? &Data.MonsterLevels[static_cast<size_t>(s.Level)]
          : nullptr;
  const int64_t base = int64_t{m.KillExp} + (v ? v->LvExp : 0);
  const int64_t gained =
      std::max<int64_t>(0, base * ExpPercent(map.Session.Hero.Level - s.Level) / 100);
  map.Session.Hero.Exp =
      static_cast<int32_t>(std::min<int64_t>(int64_t{map.Session.Hero.Exp} + gained, kValueLimit));
  const int before = map.Session.Hero.Level;
  if (LevelUpCheck(map.Session)) {
    map.Panels.Notices.Push(kLevelUpMessage, 3000);
    TraceEvent("level", ", \"level\": " + std::to_string(map.Session.Hero.Level) +
                            ", \"from\": " + std::to_string(before));
  }
  return drop;
}

void DropLoot(TMAP& map, int drop, const HumanAnm& victim) {
  if (drop > 0) CheckDropItem(map, drop, victim.PosX, victim.PosY);
}

void KillEveryMonster(TMAP& map) {
  if (!map.DungeonMap) return;
  // By index: a kill adds sparks and ground items, never figures, but the list is the map's.
  auto& actors = map.Content.Actors;
  for (size_t i = 0; i < actors.size(); ++i) {
    HumanAnm& monster = *actors[i];
    CombatStats& s = *monster.DataPtr;
    if (&monster == map.Hero() || s.IsMonster != 1 || s.HP() <= 0) continue;
    s.HP() = 0;
    // A kill by the script counts as the hero's; with no hero the monster is its own killer.
    DropLoot(map, GainKill(map, monster, map.Hero() ? *map.Hero() : monster, false), monster);
  }
}

void ReviveHero(TMAP& map) {
  map.Session.Hero.HP = map.Session.Hero.MaxHP;
  map.Session.Hero.MP = map.Session.Hero.MaxMP;
  map.Session.Hero.Exp = 0;
  map.FireTick = map.PrevFireTick = map.FireSum = 0;
  TraceEvent("revive");
  if (!map.Hero()) return;
  HumanAnm& hero = *map.Hero();
  CombatStats& s = *hero.DataPtr;
  hero.PoisonEnd = hero.PoisonRate = hero.PoisonStart = hero.PoisonTaken = 0;
  if (s.StatusSkill) DestroySkillEffect(map);
  s.StatusSkill = s.StatusKind = s.StatusEnd = s.StatusLevel = 0;
  s.AtkBonus = s.AtkBonusEnd = s.DefBonus = s.DefBonusEnd = 0;
  s.Target = nullptr;
  s.AttackID = 0;
  hero.Body.Colour = hero.Shadow.Colour = 0xFFFFFFFFu;
  hero.Stand(map.DungeonMap, hero.Dir);
}
