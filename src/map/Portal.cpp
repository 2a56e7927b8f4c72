// The town portal: the scroll's request, the fade out, the change of map and the fade back.
#include <cstring>
#include <string>

#include "data/PackBag.h"
#include "data/SaveGame.h"
#include "gfx/Draw.h"
#include "map/Map.h"
#include "map/Portal.h"
#include "platform/Trace.h"

namespace {

constexpr uint32_t kPortalFadeMs = 2000;

void TracePortal(int step) {
  TraceEvent("portal", ", \"step\": " + std::to_string(step));
}

bool Empty(const LocationRec& r) {
  return r.MapName[0] == 0;
}

void StartPortal(TMAP& map) {
  // A portal with nowhere to lead does not start.
  if (map.DungeonMap && Empty(map.Session.Town)) return;
  LocationRec& back = map.Session.Return;
  if (map.DungeonMap) {
    // The way back is the spot where the scroll was read, not where the hero came in.
    back = map.Session.Dungeon;
    std::memcpy(back.MapName, map.Header.MapName, sizeof back.MapName);
    back.MapName[sizeof back.MapName - 1] = 0;
    if (map.Hero()) {
      back.X = static_cast<int32_t>(map.Hero()->PosX);
      back.Y = static_cast<int32_t>(map.Hero()->PosY);
    }
    back.HeroIndex = map.Session.HeroIndex;
  } else if (Empty(back)) {
    return;
  }
  map.SubState = SUB_PORTAL_FADE;
  StartFade(0, 0, 0, 1, kPortalFadeMs);
  for (auto& a : map.Content.Actors) {
    if (a.get() == map.Hero() || a->DataPtr->HP() <= 0) continue;
    a->FreeType = 0;
    a->Path.clear();
    a->PathIndex = -1;
    a->Stand(map.DungeonMap, a->Dir);
  }
  TracePortal(SUB_PORTAL_FADE);
}

}  // namespace

void PortalFrame(TMAP& map) {
  if (map.Session.PortalRequest) {
    // A request while the hero is busy is dropped, not kept for later.
    map.Session.PortalRequest = 0;
    if (map.SubState == SUB_FREE) StartPortal(map);
  }
  if (map.SubState == SUB_PORTAL_FADE && Fade.state == 1) map.SubState = SUB_PORTAL_GO;
  if (map.SubState != SUB_PORTAL_GO) return;
  const LocationRec to = map.DungeonMap ? map.Session.Town : map.Session.Return;
  TracePortal(SUB_PORTAL_GO);
  std::string name(to.MapName, strnlen(to.MapName, sizeof to.MapName));
  map.ChangeMap(name, to.X & ~31, to.Y & ~31);
  map.SubState = SUB_FREE;
  StartFade(0, 0, 0, 0, kPortalFadeMs);
  TracePortal(SUB_FREE);
}
