#pragma once
// Items lying on the map and treasure boxes: what a monster drops, what the hero picks up, what a
// dungeon keeps between visits. Combat calls the drop; the hero's walk calls the pick-up.
class TMAP;

// A dying monster's chosen drop (a type code, 0 for none) falls at its foot point.
void CheckDropItem(TMAP& map, int type_code, float foot_x, float foot_y);
