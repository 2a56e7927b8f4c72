#include "map/HeroSync.h"

#include "anim/HumanAnm.h"
#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/Tables.h"

void SyncHeroFromRecords() {
  if (!ViewMan) return;
  CombatStats& s = *ViewMan->DataPtr;
  s.HP = CharInfo.HP;
  s.MaxHP = CharInfo.MaxHP;
  s.MP = CharInfo.MP;
  s.MaxMP = CharInfo.MaxMP;
}

void RefillHero(bool hp, bool mp) {
  if (hp) CharInfo.HP = CharInfo.MaxHP;
  if (mp) CharInfo.MP = CharInfo.MaxMP;
  if (!ViewMan) return;
  CombatStats& s = *ViewMan->DataPtr;
  if (hp) s.HP = s.MaxHP;
  if (mp) s.MP = s.MaxMP;
}

void HeroUsesItem(int item) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return;
  if (rec->CurePoison && ViewMan) ViewMan->PoisonEnd = ViewMan->PoisonRate = 0;
  UseItem(item);
  SyncHeroFromRecords();
}
