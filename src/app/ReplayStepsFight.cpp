// Fighting: a monster clicked until it is dead, and the way back from the hero's death.
#include "anim/HumanAnm.h"
#include "app/ReplaySteps.h"
#include "map/Map.h"
#include "platform/Messages.h"
#include "script/Script.h"

using namespace platform;  // the window messages

namespace replay {

bool Attack(Turn& t) {
  TMAP& map = *t.map;
  const HumanAnm* a = map.FindActor(t.Arg(0));
  const bool met = !a || a->DataPtr->HP() <= 0;
  // A press always gets its release, even when the press itself did the job.
  if (t.phase == 2) {
    t.Release();
    return met;
  }
  if (met) return true;
  if (t.spent > t.Within(1, 120)) return t.Fail("did not kill it in time");
  // A kill that tells something (a counter met) is read through, and the fight goes on.
  if (t.ReadOn()) return false;
  if (!a || map.Script.State != SCRIPT_IDLE) return false;
  const HumanAnm* foe = Assailant(map);
  Strike(t, foe ? *foe : *a, 200u, 0);
  return false;
}

bool Revive(Turn& t) {
  const TMAP& map = *t.map;
  // The death menu slides in; its upper band brings the hero back in the last town.
  if (map.SubState == SUB_DEAD_LAST && t.phase == 0) {
    PostMouse(t.host, WM_LBUTTONDOWN, {400, 200});
    return t.To(1);
  }
  if (t.phase == 1) {
    PostMouse(t.host, WM_LBUTTONUP, {400, 200});
    return t.To(2);
  }
  if (t.phase == 2 && map.SubState == SUB_FREE && map.Hero() && map.Hero()->DataPtr->HP() > 0)
    return true;
  if (t.spent > t.Within(0, 120)) t.Fail("found no death to come back from");
  return false;
}

}  // namespace replay
