#pragma once
// The hero's blow and guard numbers, from its rates and the level of its weapon style. Every
// blow the hero strikes and every hit it takes is worked out by HeroBlow and HeroGuard, which
// read no state of their own; the last two functions feed them from the hero's records.
#include <cstdint>

struct CombatStats;
struct CharInfoRec;
struct GameSession;

struct HeroRates {
  int32_t AtkRate = 0, DefRate = 0, HitRate = 0;
};

// The hero's Defence: (DefRate / 100 + 1) × (weapon level / 4 + 1), truncated.
int32_t HeroGuard(const HeroRates& rates, int32_t weapon_level);
// The Attack of a blow of `power`: (AtkRate / 100 + 1) × (weapon level + 3) + (HitRate / 100 + 1)
// × (power + 3), truncated; then raised by `raise_pct` percent of itself (the power-up status,
// 0 without it).
int32_t HeroBlow(const HeroRates& rates, int32_t weapon_level, int32_t power, int32_t raise_pct);

// The rates of the hero's character record as they stand (the one place the blow numbers are
// fed from the hero's records).
HeroRates HeroRatesNow(const CharInfoRec& hero);
// The hero's block gets its Defence and the Attack of a blow of `power`, from the records as
// they stand and its power-up status (StatusKind 2) if one runs.
void LoadBlowNumbers(const GameSession& game, CombatStats& hero, int32_t power);
