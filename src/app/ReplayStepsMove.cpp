// Walking, and clicking figures and far points on the map, as a player finds their way.
#include <algorithm>
#include <cmath>
#include <string>

#include "anim/AStar.h"
#include "anim/Behaviour.h"
#include "anim/HumanAnm.h"
#include "app/ReplaySteps.h"
#include "map/Map.h"
#include "platform/Messages.h"
#include "script/Script.h"
#include "ui/MainPanel.h"

using namespace platform;  // the window messages

namespace replay {
namespace {

// A walk that meets an assailant fights it with Strike's phases from here.
constexpr int kFightOnTheWay = 10;

// A point beside a hero held up on the way (a person, a corner), a different side each time, as
// a player sends the hero round.
Point Detour(Turn& t) {
  ++t.detours;
  const int side = (t.detours & 1) ? 1 : -1;
  t.still_since_ms = t.now;
  return {static_cast<int>(t.map->Hero()->PosX) + side * 96,
          static_cast<int>(t.map->Hero()->PosY) + ((t.detours >> 1) & 1 ? 96 : -96)};
}

}  // namespace

std::optional<Point> FigurePoint(const HumanAnm& a) {
  const TObj& b = a.Body;
  if (b.Width <= 0 || b.High <= 0) return std::nullopt;
  const Point at{static_cast<int>(b.ScreenX + b.Width / 2),
                 static_cast<int>(b.ScreenY + b.High * 0.6f)};
  if (at.x >= 8 && at.x < 792 && at.y >= 8 && at.y < 470 && HitMainPanel(at.x, at.y) == ZONE_NONE)
    return at;
  return std::nullopt;
}

// The point itself when it is in view, else the farthest point on the line from the hero that is
// in view, off the main panel (whose side pieces reach far up the screen) and on open floor.
Point AimToward(const TMAP& map, Point target) {
  const float hx = map.Hero() ? map.Hero()->PosX - map.CameraX : 400.f;
  const float hy = map.Hero() ? map.Hero()->PosY - map.CameraY : 240.f;
  const float tx = static_cast<float>(target.x - map.CameraX);
  const float ty = static_cast<float>(target.y - map.CameraY);
  for (int step = 20; step >= 1; --step) {
    const float f = step / 20.f;
    const int px = static_cast<int>(hx + (tx - hx) * f), py = static_cast<int>(hy + (ty - hy) * f);
    // A wall cell as the goal would leave the hero standing: the walk finds no path to it.
    const bool open_floor =
        map.PathFinder.Walkable((px + map.CameraX) / kCellSize, (py + map.CameraY) / kCellSize);
    if (px >= 16 && px <= 784 && py >= 16 && py <= 456 && HitMainPanel(px, py) == ZONE_NONE &&
        open_floor)
      return {px, py};
  }
  return {std::clamp(static_cast<int>(tx), 16, 784), std::clamp(static_cast<int>(ty), 16, 400)};
}

// A player hit on the way (or while going for another) answers the one at hand first.
const HumanAnm* Assailant(const TMAP& map) {
  if (!map.Hero()) return nullptr;
  const HumanAnm* best = nullptr;
  float best_d = 110.f * 110.f;
  for (const auto& a : map.Content.Actors) {
    if (a.get() == map.Hero() || !a->DataPtr || !a->DataPtr->IsMonster || a->DataPtr->HP() <= 0)
      continue;
    if (a->FreeType != BEHAVE_MELEE && a->FreeType != BEHAVE_AFTER_MELEE &&
        a->FreeType != BEHAVE_CHASE)
      continue;
    const float dx = a->PosX - map.Hero()->PosX, dy = a->PosY - map.Hero()->PosY;
    if (dx * dx + dy * dy < best_d) best_d = dx * dx + dy * dy, best = a.get();
  }
  return best;
}

void Strike(Turn& t, const HumanAnm& a, uint32_t every, int base) {
  const TMAP& map = *t.map;
  if (t.phase == base + 1) {
    // The figure under the mouse is found when the world is drawn, so the press comes a frame
    // after the mouse arrived, and only while it is still over the figure.
    if (FigurePoint(a) && map.HoverNpc == a.ID) {
      PostMouse(t.host, WM_LBUTTONDOWN, t.aim);
      t.phase = base + 2;
    } else {
      t.phase = base;
    }
    return;
  }
  if (t.now - t.last_click_ms < every) return;
  t.last_click_ms = t.now;
  if (const std::optional<Point> at = FigurePoint(a)) {
    t.aim = *at;
    PostMouse(t.host, WM_MOUSEMOVE, *at);
    t.phase = base + 1;
  } else if (map.SubState == SUB_FREE) {
    // Off screen: walk towards the figure until it comes into view.
    Point goal{static_cast<int>(a.PosX), static_cast<int>(a.PosY)};
    if (t.map->Hero()) {
      if (std::abs(t.map->Hero()->PosX - t.last_x) + std::abs(t.map->Hero()->PosY - t.last_y) > 2) {
        t.last_x = t.map->Hero()->PosX, t.last_y = t.map->Hero()->PosY;
        t.still_since_ms = t.now;
      } else if (t.now - t.still_since_ms > 1500) {
        goal = Detour(t);
      }
    }
    t.aim = AimToward(map, goal);
    PostMouse(t.host, WM_LBUTTONDOWN, t.aim);
    t.phase = base + 2;
  }
}

bool Walk(Turn& t) {
  return WalkToward(t, t.PointArg(0), t.Within(2, 120), kNearEnough);
}

bool WalkToward(Turn& t, Point goal, uint32_t within_ms, float near_enough) {
  if (!t.map->Hero()) return false;
  TMAP& map = *t.map;
  const float dx = t.map->Hero()->PosX - static_cast<float>(goal.x);
  const float dy = t.map->Hero()->PosY - static_cast<float>(goal.y);
  if (dx * dx + dy * dy <= near_enough * near_enough && map.SubState != SUB_WALK) return true;
  // A door on the way ends the walk: the map it leads to is the next step's business.
  if (t.phase != 1 && t.step_map != map.MapName()) return true;
  if (t.spent > within_ms)
    return t.Fail("did not reach the point in time: the hero is at " +
                  std::to_string(static_cast<int>(t.map->Hero()->PosX)) + "," +
                  std::to_string(static_cast<int>(t.map->Hero()->PosY)));
  if (t.phase == 1 || t.phase == kFightOnTheWay + 2) {
    t.Release();
    return false;
  }
  if (map.Script.State == SCRIPT_IDLE && (t.phase == kFightOnTheWay + 1 || Assailant(map))) {
    if (const HumanAnm* foe = Assailant(map)) {
      Strike(t, *foe, 200u, kFightOnTheWay);
      t.still_since_ms = t.now;
      return false;
    }
    t.phase = 0;
  }
  // A click that met a person on the way starts a talk: read it through and walk on.
  if (t.ReadOn()) return false;
  // A point beyond the screen is aimed at from the edge in its direction; clicks repeat while
  // the hero stands, so a long way is walked in legs. A hero that has not moved for a second
  // (a person in the way) is sent round by a point beside the line, as a player would.
  const bool moved =
      std::abs(t.map->Hero()->PosX - t.last_x) + std::abs(t.map->Hero()->PosY - t.last_y) > 2;
  if (moved || (t.phase == 0 && t.last_click_ms == 0)) {
    t.last_x = t.map->Hero()->PosX, t.last_y = t.map->Hero()->PosY;
    t.still_since_ms = t.now;
  }
  const bool stuck = t.now - t.still_since_ms > 1000;
  if (map.Script.State == SCRIPT_IDLE && (map.SubState == SUB_FREE || stuck) &&
      t.now - t.last_click_ms >= 300) {
    t.aim = AimToward(map, stuck ? Detour(t) : goal);
    t.last_click_ms = t.now;
    PostMouse(t.host, WM_LBUTTONDOWN, t.aim);
    t.phase = 1;
  }
  return false;
}

}  // namespace replay
