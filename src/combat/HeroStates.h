#pragma once
// The hero's moves in a fight run one step a frame while the map is in their sub-state. One
// constant row a sub-state names its step and what the state keeps going, so that no move is
// found by a registration made at start-up.
#include <span>

#include "map/SubState.h"

class TMAP;
class HumanAnm;

namespace hero_step {
// The fighting's own (HeroCombat.cpp): a held left button striking on, a strike, a stagger.
void HeldAttack(TMAP& map, HumanAnm& hero);
void Strike(TMAP& map, HumanAnm& hero);
void Stagger(TMAP& map, HumanAnm& hero);
// The skills' moves (SkillKinds.cpp).
void Whirl(TMAP& map, HumanAnm& hero);
void Tornado(TMAP& map, HumanAnm& hero);
void Jump(TMAP& map, HumanAnm& hero);
void VanishCast(TMAP& map, HumanAnm& hero);
void VanishOut(TMAP& map, HumanAnm& hero);
void VanishIn(TMAP& map, HumanAnm& hero);
void Evade(TMAP& map, HumanAnm& hero);
void Channel(TMAP& map, HumanAnm& hero);
void Dash(TMAP& map, HumanAnm& hero);
void DashEnd(TMAP& map, HumanAnm& hero);
}  // namespace hero_step

struct HeroStateRow {
  SubStateCode State;
  void (*Step)(TMAP& map, HumanAnm& hero);
  // A looping attack sound plays on in this state; in any other a loop left over is let go.
  bool LoopingSound;
  // The hero may be invisible in this state; in any other a hidden live hero is shown again.
  bool Vanishing;
};

// The row of a sub-state, or null when the fighting has no step in it.
const HeroStateRow* HeroStateOf(int sub_state);
std::span<const HeroStateRow> HeroStates();

// The skills' part of the hero's tick, after the fighting's timed effects: a looping sound or a
// vanish cut short ends, and the glow or flash is placed (SkillKinds.cpp).
void SkillEffectsTick(TMAP& map);
