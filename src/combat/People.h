#pragma once
// Figures that live on a map: the set-up of every figure the map loads or a script creates
// (people from the people's table, monsters from the monster table), and the behaviour of
// people each frame: idling, wandering inside their home, free actions. Monster fighting joins
// here with the combat rules.
class TMAP;
class HumanAnm;

// Defaults, then the person's or the monster's row.
void SetuptempRun(TMAP& map, HumanAnm& f);
// Every figure before the hero, once a frame.
void MonsterThink(TMAP& map);
// A walk to a random point of the figure's home rectangle.
void Wander(HumanAnm& f, int b);
