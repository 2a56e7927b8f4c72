#pragma once
// The hero's skills: what they cost, the dispatch of a skill button, the moves the skills start
// and the effects they show (the status glow, the vanishing strike's flash). What each skill
// number is comes from the skill catalogue; the moves' frames live in SkillKinds.cpp.
#include <cstdint>

#include "data/SkillCatalogue.h"

class TMAP;
class HumanAnm;

// MP cost of a skill at a level (0 without a row).
int32_t SkillMPCost(int type, int level);
// Whether the hero (with `mp` MP) may use the skill: its row exists and the MP covers its cost;
// channels and the guard cost nothing to start.
bool CanUseSkill(int type, int level, int32_t mp);

// The jump curve's gravity for an arc value: arcs of 101 and more would fly for ever, so the arc
// is held to 100 at most.
float JumpGravity(int32_t arc);

// Loads a skill's numbers into the hero's block (and starts the moves that start on loading:
// the evade's dodge, the channels, the whirl's looping sound). False when nothing was loaded.
bool LoadSkill(TMAP& map, int type, int level);
// A skill button pressed (button 0 left, 1 right): the dispatch by kind.
void UseSkillButton(TMAP& map, int type, int level, int button);
// The move of a skill whose numbers are loaded; dir −1 aims at the hero's Target.
void UseSkill(TMAP& map, int type, int dir);
// The blink (skill `type`) to the clicked cell; false when the cell or its neighbours refuse it.
bool Blink(TMAP& map, int type, int level);

// The status glow of a status skill, replacing any earlier glow or flash.
void ShowStatusGlow(TMAP& map, int type);
void DestroySkillEffect(TMAP& map);
// Live monsters overlapping the hero are knocked back by `dist` pixels.
void PushAround(TMAP& map, int dist);
// Area blows skip the hero, people and the dead.
void MarkImmune(TMAP& map);
// The hero on the 16-pixel grid, on the ground, standing.
void SnapAndStand(HumanAnm& hero);
// The end of a move: the next blow waits the cooldown; the hero is free again.
void EndMove(TMAP& map, HumanAnm& hero);
