/*
 * Adapts the map's WorldRules hooks to the fighting, people and skill functions: each override
 * forwards to one free function, except HeroTick, which runs two in order, and HeroStep, which
 * looks up the row of the map's sub-state. MakeCombatRules returns a new instance on each call.
 */
#include "combat/CombatRules.h"

#include "combat/Combat.h"
#include "combat/HeroStates.h"
#include "combat/People.h"
#include "combat/Skills.h"
#include "map/Map.h"

namespace {

class CombatRules final : public WorldRules {
 public:
  void SetupFigure(TMAP& map, HumanAnm& figure) override { SetuptempRun(map, figure); }
  void FiguresStep(TMAP& map) override { MonsterThink(map); }
  // The fighting's timed effects first (they may kill the hero), then what the skills keep in
  // step with the sub-state they leave.
  void HeroTick(TMAP& map) override {
    HeroCombatTick(map);
    SkillEffectsTick(map);
  }
  void HeroStep(TMAP& map, HumanAnm& hero) override {
    // A sub-state without a row leaves the hero without a step that frame.
    if (const HeroStateRow* state = HeroStateOf(map.SubState)) state->Step(map, hero);
  }
  bool Arrival(TMAP& map) override { return ArrivalCheck(map); }
  void AttackClick(TMAP& map, HumanAnm& monster) override { HeroAttackClick(map, monster); }
  void UseSkill(TMAP& map, int type, int level, int button) override {
    UseSkillButton(map, type, level, button);
  }
  void KillAll(TMAP& map) override { KillEveryMonster(map); }
  void DeathScreen(TMAP& map) override { ::DeathScreen(map); }
  // The result of DeathScreenClick is dropped.
  void DeathClick(TMAP& map, int x, int y) override { DeathScreenClick(map, x, y); }
};

}  // namespace

std::unique_ptr<WorldRules> MakeCombatRules() {
  return std::make_unique<CombatRules>();
}
