#pragma once
// Fighting: the rules of attacks, hits, deaths, kills and spells, as functions over the map's
// figures and the tables. Every figure carries its CombatStats; the map calls in at the steps
// of its frame through the WorldRules the shell gives it (CombatRules.h), so the map knows
// nothing of the rules.
#include <cstdint>

class TMAP;
class HumanAnm;
class EFFECT_ANM;
struct CombatStats;
struct GameSession;

// ---- Numbers (pure; the tables of the rules) -------------------------------------------------

// Chance in percent that a victim blocks, by k = (attacker's HitValue − victim's + 50) / 10.
int BlockChance(int k);
// k of the block roll (integer division, rounding towards zero).
int BlockIndex(int attacker_hit, int victim_hit);
// Damage of a landed hit before HP is taken: attack + bonus − defences, a fifth when blocked,
// less the guard's percentage, never below 1.
int32_t HitDamage(int32_t attack, int32_t atk_bonus, int32_t def_bonus, int32_t defence,
                  bool blocked, int32_t guard_pct);
// Percentage of a kill's experience by d = hero level − monster level.
int ExpPercent(int d);
// HP lost to poison between two ticks at a rate of HP per second.
int32_t PoisonLoss(uint32_t rate, uint32_t from, uint32_t to);

// ---- Attacks -----------------------------------------------------------------------------

// Shows attack action `code` towards the target (or in `dir` without one), played once and
// returning to the battle stand.
void PlayAttack(HumanAnm& actor, const HumanAnm* target, int code, int dir);
// Whether an attack may land at frame f; advances the current window as frames pass it.
bool InHitWindow(CombatStats& s, int frame);
// InHitWindow at the actor's frame, counting the frames of earlier repeats of the action.
bool HitFrameNow(HumanAnm& actor);
// Starts the attack's sound once its frame is reached; a looping one is remembered.
void PlayAttackSound(CombatStats& s, int frame, bool loop);
// Lets a looping attack sound go (the attack or channel has ended).
void ReleaseAttackSound(CombatStats& s);

// ---- Hits ----------------------------------------------------------------------------------

// What a blow did: whether it landed (the victim was alive and shown), whether the victim
// blocked it, the HP it took, and the item the kill drops (-1 none).
struct HitResult {
  bool Landed = false;
  bool Blocked = false;
  int32_t Damage = 0;
  int Drop = -1;
};
// Block roll and damage; not landed when the victim was already dead.
HitResult TakeDamage(GameSession& game, HumanAnm& victim, HumanAnm& attacker, bool victim_is_hero);
// The whole hit: guard counter, damage, kill, poison, block, knock-back, stagger.
HitResult OnHit(TMAP& map, HumanAnm& victim, HumanAnm& attacker, bool no_counter, int mode,
                bool victim_is_hero);
// OnHit with the attacker's numbers given apart (a spell's copy of its caster's).
HitResult OnHitWith(TMAP& map, HumanAnm& victim, HumanAnm& attacker, CombatStats& numbers,
                    bool no_counter, int mode, bool victim_is_hero);
// Slides the victim PushDist pixels away from the attacker.
void KnockBack(HumanAnm& victim, HumanAnm& attacker);
// Shows "Dead" and holds its last frame.
void Die(HumanAnm& actor);
// A monster's HP comes back at one point per RegenMs.
void Regenerate(HumanAnm& actor, uint32_t now);
// The hit spark of `kind` at the victim's foot, drawn in front of it. The spark is created on
// first use and kept in the map's content.
void ShowSpark(TMAP& map, bool on_hero, int kind, HumanAnm& victim);

// ---- The hero ------------------------------------------------------------------------------

// The hero's timed effects, first thing of its step each frame: status end, poison, burning
// ground, bonus expiry.
void HeroCombatTick(TMAP& map);
// Loads the numbers of a strike skill (records of 84, 72 or 76 bytes) at a level into the
// hero's block; false (nothing changed) without a hero or when the skill or its level row does
// not exist.
bool LoadStrikeNumbers(GameSession& game, HumanAnm* hero, int type, int level);
// The hero's basic attack on a monster: loads the numbers, then attacks at once when it
// touches the monster, or walks there and attacks on arrival. False when refused.
bool HeroAttack(TMAP& map, HumanAnm& monster, int type, int level);
// The pending click action on arrival: talk, open a box, or use the skill on the target.
bool ArrivalCheck(TMAP& map);
// A left click on a monster: the left slot's strike, or its skill of another kind.
void HeroAttackClick(TMAP& map, HumanAnm& monster);

// ---- Monsters ------------------------------------------------------------------------------

// Fill the attack part of a monster's block from its melee or fire skill row; false (nothing
// loaded, the attack unusable) when a row is missing.
bool LoadMonSkill(HumanAnm& f);
bool LoadFireSkill(HumanAnm& f);
// Chase the hero's cell; stand down; take up the hunt again in a state.
void Chase(TMAP& map, HumanAnm& f, int cx, int cy);
void GiveUp(HumanAnm& f, uint32_t now);
void ResumeHunt(HumanAnm& f, int state);
// Attack, shoot or move towards the hero.
void MonsterAct(TMAP& map, HumanAnm& f, float d2);
// One frame of a monster's behaviour (people keep theirs in People.cpp).
void MonsterFrame(TMAP& map, HumanAnm& f, uint32_t now);

// ---- Kills, levels, death ------------------------------------------------------------------

// What a kill means: the hero's death starts the death screen; a monster's gives experience,
// maybe a drop (returned: its item code, -1 none), a counter and its death section.
int GainKill(TMAP& map, HumanAnm& victim, HumanAnm& killer, bool victim_is_hero);
// A kill's drop (an item code; -1 none) falls on the ground at the victim's foot.
void DropLoot(TMAP& map, int drop, const HumanAnm& victim);
// The hero dies (of a blow, poison or fire): once, whatever kills it.
void HeroDies(TMAP& map);
// The script's kill of every live monster of a dungeon map (alldead): each one is killed by the
// hero as a blow would kill it, with its experience, drop, counter, death section and respawn.
void KillEveryMonster(TMAP& map);
// The death screen, each frame while the sub-state is 30001 or above; its click.
void DeathScreen(TMAP& map);
bool DeathScreenClick(TMAP& map, int x, int y);
// Back to life with full HP and MP, no poison, no burning, no status, visible.
void ReviveHero(TMAP& map);

// ---- Spells --------------------------------------------------------------------------------

// A fire ball from the caster towards its ShotX, ShotY turned by `angle` degrees.
void CastFireBall(TMAP& map, HumanAnm& caster, float angle);
// A fire wall under the hero.
void CastFireWall(TMAP& map, HumanAnm& caster);
// The per-frame rules of the projectile and fire wall lists.
void UpdateProjectiles(TMAP& map);
void UpdateFireWalls(TMAP& map);
