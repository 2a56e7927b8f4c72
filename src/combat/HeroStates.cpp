/*
 * Keeps the hero's fight sub-states in one constant table, each row pairing a sub-state with the
 * step run every frame and two flags for the looping attack sound and vanishing. HeroStateOf looks
 * a row up by sub-state, and HeroStates hands out the whole table. The two channel sub-states
 * share one step.
 */
#include "combat/HeroStates.h"

#include <algorithm>

namespace {

using namespace hero_step;

// clang-format off
constexpr HeroStateRow kHeroStates[] = {
    // state          step        looping sound  vanishing
    {SUB_FREE,        HeldAttack, false,         false},
    {SUB_STAGGER,     Stagger,    false,         false},
    {SUB_ATTACK,      Strike,     false,         false},
    {SUB_WHIRL,       Whirl,      true,          false},
    {SUB_HOLD_ATTACK, Tornado,    true,          false},
    {SUB_JUMP,        Jump,       false,         false},
    {SUB_VANISH,      VanishCast, false,         true},
    {SUB_VANISH_OUT,  VanishOut,  false,         true},
    {SUB_VANISH_IN,   VanishIn,   false,         true},
    {SUB_EVADE,       Evade,      true,          false},
    {SUB_CHANNEL,     Channel,    true,          false},
    {SUB_CHANNEL2,    Channel,    true,          false},
    {SUB_DASH,        Dash,       false,         false},
    {SUB_DASH_END,    DashEnd,    false,         false},
};
// clang-format on

}  // namespace

const HeroStateRow* HeroStateOf(int sub_state) {
  // A linear search over the table; the first row with the state wins, so a second row for the
  // same state would never be found.
  const auto* row = std::find_if(std::begin(kHeroStates), std::end(kHeroStates),
                                 [&](const HeroStateRow& r) { return r.State == sub_state; });
  return row == std::end(kHeroStates) ? nullptr : row;
}

// The span covers the static array itself, so it stays valid for the whole run.
std::span<const HeroStateRow> HeroStates() {
  return kHeroStates;
}
