#pragma once
// The hero's skills: which kind each skill number is, its level rows, what it costs, the
// dispatch of a skill button, the moves the skills start and the effects they show (the status
// glow, the vanishing strike's flash). The moves' frames live in SkillKinds.cpp.
#include <cstdint>

#include "data/Tables.h"

class TMAP;
class HumanAnm;

// What a skill number does; the kind decides its record, its dispatch and its move.
enum SkillKind : int {
  SKILL_NONE = 0,    // no such skill (24-29, past 46): does nothing
  SKILL_STRIKE,      // a blow with up to three hit windows (sub-state 3001)
  SKILL_POWER,       // a blow with one window that knocks back (3001)
  SKILL_WHIRL,       // spins in place hitting all round (3004)
  SKILL_TORNADO,     // spins along while its button is held (3005)
  SKILL_JUMP,        // leaps onto the target (3006)
  SKILL_VANISH,      // vanishes and strikes from nowhere (3007, 3107, 3108)
  SKILL_DASH,        // hops to the target and back (3017, 3117)
  SKILL_BLINK,       // steps to the clicked cell at once
  SKILL_EVADE,       // status: dodges blows and strikes back
  SKILL_POWER_UP,    // status: attack raised by a percentage
  SKILL_GUARD,       // status: blows weakened, attackers pushed off
  SKILL_CHANNEL_HP,  // sits and gathers life (3010)
  SKILL_CHANNEL_MP,  // sits and gathers mana (3011)
};
SkillKind SkillKindOf(int type);
// The action a skill shows (the game's skill action table), 0 for no skill.
int SkillAction(int type);

// Byte offsets of the fields the skills read from their level rows (all records).
enum SkillField : int {
  SF_MP_COST = 8,
  // leaps (52 bytes)
  SF_LEAP_POWER = 16,
  SF_LEAP_ARC = 20,
  SF_LEAP_SOUND = 28,
  SF_LEAP_SOUND_FRAME = 32,
  SF_LEAP_RANGE = 40,
  SF_LEAP_SPARK = 44,
  SF_LEAP_HIT_SOUND = 48,
  // status skills (44 bytes)
  SF_STATUS_PCT = 12,
  SF_STATUS_MOVE_MS = 16,
  SF_STATUS_INTERVAL = 20,
  SF_STATUS_PUSH = 24,
  SF_STATUS_SOUND = 28,
  SF_STATUS_SOUND_FRAME = 32,
  SF_STATUS_SECONDS = 36,
  SF_STATUS_GLOW = 40,
  // channels (16 bytes)
  SF_CHANNEL_MS = 8,
  SF_CHANNEL_SOUND = 12,
};

// Row `level` of the skill's table; null when the skill has no table, for row 0 (never a
// skill's) and for a level past the table's rows: the skill is then unusable.
const ChaSkillRec* SkillRow(int type, int level);
// A field of a row by its byte offset, 0 past the record.
int32_t RowField(const ChaSkillRec& row, int offset);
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
// The blink to the clicked cell; false when the cell or its neighbours refuse it.
bool Blink(TMAP& map, int level);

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
// The button that started the tornado (0 left, 1 right).
extern int TornadoButton;

// The moves' sub-state handlers (SkillKinds.cpp).
void RegisterSkillKinds();
// Installs the skill hooks and handlers in the fighting; after RegisterCombat.
void RegisterSkills();
