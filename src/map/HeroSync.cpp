/*
 * Copies the hero's HP and MP between the character record and the figure's combat numbers,
 * refills either side to its own maximum, and applies a used item to both.
 */
#include "map/HeroSync.h"

#include "anim/HumanAnm.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/Tables.h"

void SyncHeroFromRecords(GameSession& game, HumanAnm* hero) {
  if (!hero) return;
  CombatStats& s = *hero->DataPtr;
  // Only these four fields are copied; the rest of the figure's combat numbers are left as they
  // are.
  s.HP = game.Hero.HP;
  s.MaxHP = game.Hero.MaxHP;
  s.MP = game.Hero.MP;
  s.MaxMP = game.Hero.MaxMP;
}

void RefillHero(GameSession& game, HumanAnm* hero, bool hp, bool mp) {
  if (hp) game.Hero.HP = game.Hero.MaxHP;
  if (mp) game.Hero.MP = game.Hero.MaxMP;
  if (!hero) return;
  CombatStats& s = *hero->DataPtr;
  if (hp) s.HP = s.MaxHP;
  if (mp) s.MP = s.MaxMP;
}

void HeroUsesItem(GameSession& game, HumanAnm* hero, int item) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return;
  // The poison cure touches only the figure; UseItem changes the record, and the sync then carries
  // its HP and MP over.
  if (rec->CurePoison && hero) hero->PoisonEnd = hero->PoisonRate = 0;
  UseItem(game, item);
  SyncHeroFromRecords(game, hero);
}
