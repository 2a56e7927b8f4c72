#include "map/PadPlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/BoxState.h"
#include "gfx/Draw.h"
#include "map/Keyboard.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Mouse.h"
#include "script/Script.h"

using platform::Action;
using platform::PadAxis;

namespace {
// How far ahead of the hero a directed walk aims: beyond one step, so that the hero never
// arrives while the direction is held.
constexpr float kWalkReach = 120.f;
// The world part of the screen: a point aimed at never lands on the main panel below it.
constexpr input::Vec kWorldLo{16.f, 16.f}, kWorldHi{784.f, 460.f};
// The soft cursor crosses the screen's width in a second at full tilt, and stays the action
// button's target for two seconds after it last moved.
constexpr float kCursorSpeed = 800.f / 1000.f / 32767.f;
constexpr uint32_t kCursorKeepMs = 2000;
// The right-hand skill is aimed this far ahead of the hero's facing.
constexpr float kSkillReach = 100.f;
// The item's point is its picture's top left; the hero walks to its middle.
constexpr int kItemMidX = 37, kItemMidY = 30;
// The target's mark: a gold arrow pointing down, over a figure's head or over an item.
constexpr float kMarkOverFigure = 92.f, kMarkOverItem = 36.f, kMarkHalfWidth = 9.f,
                kMarkHeight = 14.f;
constexpr uint32_t kMarkColour = 0xE8FFD040u;

int ScreenX(const TMAP& map, float x) {
  return static_cast<int>(x) - map.CameraX;
}
int ScreenY(const TMAP& map, float y) {
  return static_cast<int>(y) - map.CameraY;
}
}  // namespace

PadPlay::PadPlay() {
  // Presses made before the map existed (on the title) are not the map's.
  if (platform::PadState* pad = GamePad()) {
    platform::PadEvent stale[platform::PadState::kCapacity];
    pad->Read(stale, platform::PadState::kCapacity);
  }
}

bool PadPlay::WalkKey(Action a, bool down) {
  switch (a) {
    case Action::kWalkUp:
      up_ = down;
      return true;
    case Action::kWalkLeft:
      left_ = down;
      return true;
    case Action::kWalkDown:
      down_ = down;
      return true;
    case Action::kWalkRight:
      right_ = down;
      return true;
    default:
      return false;
  }
}

std::optional<input::Vec> PadPlay::HeldDirection(const platform::PadState* pad) const {
  if (pad) {
    if (auto d = input::StickDirection(pad->Axis(PadAxis::kLEFTX), pad->Axis(PadAxis::kLEFTY)))
      return d;
  }
  return input::KeysDirection(up_, left_, down_, right_);
}

bool PadPlay::CursorActive(const TMAP& map) const {
  return (cursor_until_ && !platform::TickReached(map.Now, cursor_until_)) ||
         map.Talk.Mode != TALK_CLOSED || map.Panels.OpenType() != PANEL_CLOSED ||
         map.SubState == SUB_WAIT || map.Script.State != SCRIPT_IDLE;
}

bool PadPlay::Button(TMAP& map, Action a, bool down) {
  pad_used_ = true;
  if (a != Action::kInteract && a != Action::kRightSkill) return false;
  if (!down || !map.Hero()) return true;
  if (a == Action::kRightSkill) {
    SkillAhead(map);
  } else if (CursorActive(map)) {
    ClickAt(map, static_cast<int>(cursor_x_), static_cast<int>(cursor_y_));
  } else {
    ActOnTarget(map);
  }
  return true;
}

void PadPlay::ClickAt(TMAP& map, int x, int y) {
  MouseX = x;
  MouseY = y;
  map.MouseMove(x, y);
  LButtonDown = 1;
  map.LButtonDown(x, y);
  LButtonDown = 0;
  map.LButtonUp(x, y);
}

void PadPlay::ActOnTarget(TMAP& map) {
  if (target_.kind == PadTarget::Kind::kNone) return;
  // The click a mouse would make on the target, with the target as the hovered one.
  map.HoverNpc = -1;
  map.HoverBox = -1;
  map.Loot.HoverFigure = nullptr;
  map.Loot.HoverItem = 0;
  switch (target_.kind) {
    case PadTarget::Kind::kMonster:
    case PadTarget::Kind::kPerson:
      map.HoverNpc = target_.id;
      break;
    case PadTarget::Kind::kBox:
      for (auto& b : map.Content.Boxes)
        if (b->ID == target_.id) map.Loot.HoverFigure = b.get();
      if (!map.Loot.HoverFigure) return;
      map.HoverBox = target_.id;
      break;
    case PadTarget::Kind::kItem:
      map.Loot.HoverItem = static_cast<uint32_t>(target_.id);
      break;
    case PadTarget::Kind::kNone:
      return;
  }
  const int x = std::clamp(target_.x - map.CameraX, 0, 799);
  const int y = std::clamp(target_.y - map.CameraY, 0, 599);
  MouseX = x;
  MouseY = y;
  map.MouseMapX = map.CameraX + x;
  map.MouseMapY = map.CameraY + y;
  map.LButtonDown(x, y);
  map.LButtonUp(x, y);
}

void PadPlay::SkillAhead(TMAP& map) {
  const input::Vec from{static_cast<float>(ScreenX(map, map.Hero()->PosX)),
                        static_cast<float>(ScreenY(map, map.Hero()->PosY))};
  const input::Vec at = input::PointAhead(from, input::FacingVector(map.Hero()->Dir), kSkillReach,
                                          kWorldLo, kWorldHi);
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  MouseX = x;
  MouseY = y;
  map.MouseMapX = map.CameraX + x;
  map.MouseMapY = map.CameraY + y;
  map.RButtonDown(x, y);
  map.RButtonUp(x, y);
}

void PadPlay::Walk(TMAP& map, std::optional<input::Vec> dir) {
  HumanAnm* hero = map.Hero();
  const bool may_walk =
      hero && dir && map.Talk.Mode == TALK_CLOSED && map.Script.State == SCRIPT_IDLE &&
      (map.SubState == SUB_FREE || map.SubState == SUB_WALK || map.SubState == SUB_TURN);
  if (!may_walk) {
    if (walking_) {
      walking_ = false;
      LButtonDown = 0;
      // Letting go stops the hero where it is, as a stick player expects.
      if (hero && (map.SubState == SUB_WALK || map.SubState == SUB_TURN)) {
        map.SubState = SUB_FREE;
        hero->Stand(map.DungeonMap, hero->Dir);
      }
    }
    return;
  }
  const input::Vec from{static_cast<float>(ScreenX(map, hero->PosX)),
                        static_cast<float>(ScreenY(map, hero->PosY))};
  const input::Vec at = input::PointAhead(from, *dir, kWalkReach, kWorldLo, kWorldHi);
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  MouseX = x;
  MouseY = y;
  // The left button held at the point ahead: the walk re-aims at it as the mouse's drag does.
  LButtonDown = 1;
  if (walking_ && map.SubState != SUB_FREE) {
    map.MouseMove(x, y);
    return;
  }
  walking_ = true;
  // A plain walk, as a click on open ground starts it: nothing pending from an earlier click.
  map.PickIndex = -1;
  hero->DataPtr->AttackID = 0;
  map.Loot.PickItem = 0;
  map.Loot.PendingBox = nullptr;
  map.BeginWalk();
}

void PadPlay::ChooseTarget(TMAP& map, std::optional<input::Vec> dir) {
  target_ = {};
  HumanAnm* hero = map.Hero();
  if (!hero) return;
  std::vector<input::Candidate> found;
  std::vector<PadTarget> what;
  auto add = [&](PadTarget::Kind kind, int32_t id, float x, float y, bool usable) {
    found.push_back({{x, y}, usable});
    what.push_back({kind, id, static_cast<int>(x), static_cast<int>(y)});
  };
  for (auto& a : map.Content.Actors) {
    if (a.get() == hero) continue;
    const bool monster = a->DataPtr->IsMonster != 0;
    add(monster ? PadTarget::Kind::kMonster : PadTarget::Kind::kPerson, a->ID, a->PosX, a->PosY,
        a->DataPtr->HP() > 0 && (!monster || map.DungeonMap));
  }
  for (auto& b : map.Content.Boxes)
    add(PadTarget::Kind::kBox, b->ID, b->PosX, b->PosY,
        b->ID >= 0 && b->ID < kBoxSlots && map.Session.Boxes[b->ID] != -1);
  for (const GroundItem& g : map.Content.GroundItems)
    add(PadTarget::Kind::kItem, static_cast<int32_t>(g.Serial), static_cast<float>(g.X + kItemMidX),
        static_cast<float>(g.Y + kItemMidY), true);
  if (dir) {
    last_dir_ = dir;
    settling_ = true;
  } else if (last_dir_ && settling_) {
    last_x_ = hero->PosX;
    last_y_ = hero->PosY;
    settling_ = false;
  } else if (last_dir_ && (hero->PosX != last_x_ || hero->PosY != last_y_)) {
    last_dir_.reset();
  }
  const input::Vec facing = last_dir_ ? *last_dir_ : input::FacingVector(hero->Dir);
  const int best = input::NearestInFront({hero->PosX, hero->PosY}, facing, found);
  if (best >= 0) target_ = what[static_cast<size_t>(best)];
}

void PadPlay::Frame(TMAP& map, platform::PadState* pad) {
  const uint32_t elapsed = last_frame_ ? map.Now - last_frame_ : 0;
  last_frame_ = map.Now;
  const std::optional<input::Vec> dir = HeldDirection(pad);
  if (pad && input::StickDirection(pad->Axis(PadAxis::kLEFTX), pad->Axis(PadAxis::kLEFTY)))
    pad_used_ = true;
  Walk(map, dir);
  if (pad) {
    const int rx = pad->Axis(PadAxis::kRIGHTX), ry = pad->Axis(PadAxis::kRIGHTY);
    if (input::StickDirection(rx, ry)) {
      if (!cursor_seen_) {
        cursor_x_ = static_cast<float>(MouseX);
        cursor_y_ = static_cast<float>(MouseY);
        cursor_seen_ = true;
      }
      const float step = kCursorSpeed * static_cast<float>(std::min<uint32_t>(elapsed, 100));
      cursor_x_ = std::clamp(cursor_x_ + static_cast<float>(rx) * step, 0.f, 799.f);
      cursor_y_ = std::clamp(cursor_y_ + static_cast<float>(ry) * step, 0.f, 599.f);
      MouseX = static_cast<int>(cursor_x_);
      MouseY = static_cast<int>(cursor_y_);
      map.MouseMove(MouseX, MouseY);
      cursor_until_ = map.Now + kCursorKeepMs;
    } else {
      cursor_seen_ = false;
    }
  }
  ChooseTarget(map, dir);
}

void PadPlay::Draw(const TMAP& map) const {
  if (!pad_used_ || target_.kind == PadTarget::Kind::kNone) return;
  const float lift = target_.kind == PadTarget::Kind::kItem ? kMarkOverItem : kMarkOverFigure;
  const float x = static_cast<float>(target_.x - map.CameraX),
              y = static_cast<float>(target_.y - map.CameraY) - lift;
  DrawColourTriangle(x - kMarkHalfWidth, y - kMarkHeight, x + kMarkHalfWidth, y - kMarkHeight, x, y,
                     0, kMarkColour);
}

std::string PadPlay::StateJson() const {
  static const char* const kKinds[] = {"none", "monster", "person", "box", "item"};
  if (target_.kind == PadTarget::Kind::kNone) return "null";
  return std::string("{\"kind\": \"") + kKinds[static_cast<int>(target_.kind)] +
         "\", \"id\": " + std::to_string(target_.id) + ", \"x\": " + std::to_string(target_.x) +
         ", \"y\": " + std::to_string(target_.y) + "}";
}
