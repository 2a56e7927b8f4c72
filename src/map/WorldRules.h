#pragma once
// The rules of the world's figures live above the map, with fighting: the map calls them at the
// steps of its frame and for the clicks it cannot answer itself, one call each, through the
// rules object the shell gives it. A map without rules has no fights: figures stand as loaded.
class TMAP;
class HumanAnm;

class WorldRules {
 public:
  virtual ~WorldRules() = default;
  // Defaults, then the figure's row: each figure the map loads or a script creates.
  virtual void SetupFigure(TMAP& map, HumanAnm& figure) = 0;
  // Step 4 of the frame, before the hero: every other figure, the missiles and the fire walls.
  virtual void FiguresStep(TMAP& map) = 0;
  // First thing of the hero's step: its timed effects (poison, burning ground, status end).
  virtual void HeroTick(TMAP& map) = 0;
  // The hero's step in a sub-state the map does not handle itself (the fighting moves).
  virtual void HeroStep(TMAP& map, HumanAnm& hero) = 0;
  // The hero's pending click action on arrival; true when it acted.
  virtual bool Arrival(TMAP& map) = 0;
  // A left click on the monster under the mouse (dungeon maps).
  virtual void AttackClick(TMAP& map, HumanAnm& monster) = 0;
  // A skill slot used: its skill number, its table row and the button (0 left, 1 right).
  virtual void UseSkill(TMAP& map, int type, int level, int button) = 0;
  // The script's alldead: every live monster of a dungeon map is killed by the hero.
  virtual void KillAll(TMAP& map) = 0;
  // The death menu: drawn at the frame's last step from sub-state 30001 on, and its click.
  virtual void DeathScreen(TMAP& map) = 0;
  virtual void DeathClick(TMAP& map, int x, int y) = 0;
};
