#pragma once
// The hero's HP and MP live twice: in the character record (saved, shown on the panels, changed
// by levels and items) and in the hero figure's combat numbers (changed by fighting). These are
// the only places that copy between the two, so a new copy cannot forget a field.

class HumanAnm;
struct GameSession;

// The figure takes HP, MaxHP, MP and MaxMP from the character record (after a map change, a
// loaded game or a used item). Without a hero figure (null) nothing happens.
void SyncHeroFromRecords(GameSession& game, HumanAnm* hero);

// HP (and/or MP) back to the maximum on both sides, each side to its own maximum.
void RefillHero(GameSession& game, HumanAnm* hero, bool hp, bool mp);

// A used item's whole effect on the hero: the records' side (UseItem), the poison cure on the
// figure, and the figure brought in step.
void HeroUsesItem(GameSession& game, HumanAnm* hero, int item);
