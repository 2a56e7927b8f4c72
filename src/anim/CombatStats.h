#pragma once
// The per-figure block of combat numbers, with the defaults of a fresh block; monsters, people
// and the hero's skills overwrite them.
#include <cstdint>

#include "data/CharPoints.h"

class HumanAnm;

struct CombatStats {
  int32_t RowIndex = 0;
  int32_t HomeX = 0, HomeY = 0, HomeW = 0, HomeH = 0;
  int32_t Radius = 30;
  int32_t R2 = 900;
  int32_t IsMonster = 0;
  int32_t TActionMs = 60, TStandMs = 90, TWalkMs = 50, TRunMs = 40;
  int32_t AttackMs = 0;
  int32_t WalkSpeed = 0;
  int32_t BActionMs = 60, BStandMs = 60, BWalkMs = 50, BRunMs = 40;
  int32_t BehaveKind = 0;
  int32_t AttackID = 0;
  int32_t PendingId = 0;
  int32_t BoxNo = 0;  // a treasure box: the box section its opening runs, 0 none
  int32_t FireSkillRow = 0, MonSkillRow = 0;
  int32_t MPCost = 0;
  int32_t MPDamage = 0;
  int32_t Attack = 0, Defence = 0;
  int32_t HitValue = 0;
  int32_t AtkBonus = 0, AtkBonusEnd = 0;
  int32_t DefBonus = 0, DefBonusEnd = 0;
  int32_t BaseValue = 0;
  int32_t Stagger = 0;
  int32_t Cooldown = 0;
  int32_t SoundNo = 0, SoundFrame = 0;
  int32_t Range2 = 0;
  int32_t HitRange2 = 0;
  int32_t AttackNo = 0;
  int32_t StartFrame[3] = {}, EndFrame[3] = {};
  int32_t FrameIndex = 0;
  int32_t JumpArc = 0;
  int32_t PushDist = 0;
  int32_t StunTime = 0;
  int32_t NextAreaHit = 0;
  int32_t PoisonRate = 0, PoisonTime = 0;
  int32_t SparkKind = 0;
  int32_t HitFlag = 0;
  int32_t Immune = 0;
  float SightRange2 = 0;
  int32_t ShotCount = 0, ShotsDone = 0, NextShot = 0;
  int32_t SoundPlayed = 0, SoundLoop = 0;
  int32_t HitSoundNo = 0;
  int32_t StatusSkill = 0, StatusLevel = 0, StatusKind = 0;
  int32_t StatusPct = 0;
  int32_t RegenMs = 0;
  int32_t StatusInterval = 0, StatusPush = 0;
  int32_t StatusEnd = 0;
  int32_t TornadoButton = 0;   // hero: the button that started the tornado (0 left, 1 right)
  HumanAnm* Target = nullptr;  // hero: the figure being attacked (not owned)
  int32_t Level = 0;

  // HP and MP: a monster's or a person's own, but the hero figure's are the session's hero
  // record (bound with ShareLife), so fighting, items, levels, panels and the save all read and
  // write the one number and nothing has to copy it across.
  int32_t& HP() { return hero_ ? hero_->HP : own_hp_; }
  int32_t& MP() { return hero_ ? hero_->MP : own_mp_; }
  int32_t& MaxHP() { return hero_ ? hero_->MaxHP : own_max_hp_; }
  int32_t& MaxMP() { return hero_ ? hero_->MaxMP : own_max_mp_; }
  int32_t HP() const { return hero_ ? hero_->HP : own_hp_; }
  int32_t MP() const { return hero_ ? hero_->MP : own_mp_; }
  int32_t MaxHP() const { return hero_ ? hero_->MaxHP : own_max_hp_; }
  int32_t MaxMP() const { return hero_ ? hero_->MaxMP : own_max_mp_; }
  void ShareLife(CharInfoRec* hero) { hero_ = hero; }

 private:
  int32_t own_hp_ = 0, own_mp_ = 0, own_max_hp_ = 0, own_max_mp_ = 0;
  CharInfoRec* hero_ = nullptr;  // not owned; the session outlives every map's figures
};
