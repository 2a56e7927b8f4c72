#include "map/HeroSync.h"

#include "anim/HumanAnm.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/Tables.h"

void SyncHeroFromRecords(HumanAnm* hero) {
  if (!hero) return;
  CombatStats& s = *hero->DataPtr;
  s.HP = CharInfo.HP;
  s.MaxHP = CharInfo.MaxHP;
  s.MP = CharInfo.MP;
  s.MaxMP = CharInfo.MaxMP;
}

void RefillHero(HumanAnm* hero, bool hp, bool mp) {
  if (hp) CharInfo.HP = CharInfo.MaxHP;
  if (mp) CharInfo.MP = CharInfo.MaxMP;
  if (!hero) return;
  CombatStats& s = *hero->DataPtr;
  if (hp) s.HP = s.MaxHP;
  if (mp) s.MP = s.MaxMP;
}

void HeroUsesItem(HumanAnm* hero, int item) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return;
  if (rec->CurePoison && hero) hero->PoisonEnd = hero->PoisonRate = 0;
  UseItem(item);
  SyncHeroFromRecords(hero);
}
