#include "map/GroundItems.h"

#include <cstdio>

// The ground item records come with the loot rules; until then a drop is said once, not faked.
void CheckDropItem(TMAP&, int type_code, float, float) {
  static bool said = false;
  if (type_code == 0 || said) return;
  said = true;
  std::fprintf(stderr, "map: a monster dropped item %d, but ground items are not kept yet\n",
               type_code);
}
