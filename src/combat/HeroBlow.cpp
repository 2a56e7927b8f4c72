#include "combat/HeroBlow.h"

#include <algorithm>

#include "anim/CombatStats.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"

namespace {

// The products are worked in floating point and truncated. Rates and powers out of any table's
// reach would leave the 32 bits; they stop at a billion either way, which no fight reaches.
constexpr double kLimit = 1e9;

int32_t Truncated(double v) {
  return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

int32_t HeroGuard(const HeroRates& rates, int32_t weapon_level) {
  return Truncated((rates.DefRate / 100.0 + 1) * (weapon_level / 4.0 + 1));
}

int32_t HeroBlow(const HeroRates& rates, int32_t weapon_level, int32_t power, int32_t raise_pct) {
  const int32_t attack = Truncated((rates.AtkRate / 100.0 + 1) * (weapon_level + 3.0) +
                                   (rates.HitRate / 100.0 + 1) * (power + 3.0));
  return Truncated(static_cast<double>(attack + int64_t{attack} * raise_pct / 100));
}

HeroRates HeroRatesNow(const CharInfoRec& hero) {
  return {hero.AtkRate, hero.DefRate, hero.HitRate};
}

void LoadBlowNumbers(const GameSession& game, CombatStats& hero, int32_t power) {
  const HeroRates rates = HeroRatesNow(game.Hero);
  hero.Defence = HeroGuard(rates, game.WeaponSkillLv);
  hero.Attack =
      HeroBlow(rates, game.WeaponSkillLv, power, hero.StatusKind == 2 ? hero.StatusPct : 0);
}
