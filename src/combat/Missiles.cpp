// Fire balls: cast towards the aim point, flown by elapsed time, burst on walls, expire, or
// strike the hero 200 ms after reaching it; the sparks they leave; the glows that follow figures.
#include <algorithm>
#include <cmath>
#include <memory>

#include "anim/AStar.h"
#include "anim/ActionCode.h"
#include "anim/HumanAnm.h"
#include "anim/Movement.h"
#include "audio/SoundBank.h"
#include "combat/Combat.h"
#include "combat/Skills.h"
#include "data/Tables.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/Random.h"

using namespace platform;

namespace {

// Kinds of the projectile list.
enum MissileKind : int32_t {
  MISSILE_GLOW = 0,  // follows its owner
  MISSILE_FLYING = 15,
  MISSILE_REACHED = 16,  // has reached the hero; strikes 200 ms later
  MISSILE_SPARK = 17,
  MISSILE_SPENT = 18,
  MISSILE_WALL = 19,  // flew into a blocked cell
};
constexpr int kBurstSound = 2001;
// Squared distance of 48 units (48 × 48 = 2304) within which a flying ball counts as reaching the
// hero, so no square root is needed.
constexpr int kReachD2 = 2304;
constexpr uint32_t kStrikeDelayMs = 200;

// Row 0 and out-of-range rows give null, so a FireSkillRow of 0 means no fire skill.
const FireSkillRec* FireRowOf(const HumanAnm& c) {
  const int32_t r = c.DataPtr->FireSkillRow;
  return r > 0 && static_cast<size_t>(r) < Data.FireSkills.size()
             ? &Data.FireSkills[static_cast<size_t>(r)]
             : nullptr;
}

// Half-open 800 × 600 rectangle from the camera corner; a point exactly on the right or bottom
// edge is off view.
bool OnView(const TMAP& map, float x, float y) {
  return x >= static_cast<float>(map.CameraX) && x < static_cast<float>(map.CameraX + 800) &&
         y >= static_cast<float>(map.CameraY) && y < static_cast<float>(map.CameraY + 600);
}

// Zeroing SoundNo makes a second call do nothing, because both the spark path and Strike release
// the sound.
void ReleaseShotSound(EFFECT_ANM& e) {
  if (e.SoundNo) ReleaseNumberedSound(e.SoundNo);
  e.SoundNo = 0;
}

// The spark takes the ball's slot in the list. RepeatCount 1 plays it once, after which
// UpdateProjectiles sees it inactive and drops it. Without Stats the spark kind falls back to 0.
std::unique_ptr<EFFECT_ANM> MakeSpark(TMAP& map, const EFFECT_ANM& ball) {
  auto s = std::make_unique<EFFECT_ANM>("Hit");
  const int kind = ball.Stats ? ball.Stats->SparkKind : 0;
  s->SetCurAnm(ACT_HIT_SPARK + kind, 0);
  s->Active = 1;
  s->Mode = 12;
  s->RepeatCount = 1;
  s->FrameInterval = 80;
  s->Obj.DrawMode = 1;
  s->Kind = MISSILE_SPARK;
  s->PosX = ball.PosX;
  s->PosY = ball.PosY;
  s->LastFrameTick = GetTickCount();
  if (OnView(map, ball.PosX, ball.PosY)) PlayWave(GetNumberedSound(kBurstSound, 0), 0);
  return s;
}

// The ball strikes the hero, unless the hero is in its evade move or evades now.
void Strike(TMAP& map, EFFECT_ANM& ball) {
  // The sound is released and the burst played before the checks, so a ball whose hero or owner is
  // gone still bursts audibly.
  ReleaseShotSound(ball);
  PlayWave(GetNumberedSound(kBurstSound, 0), 0);
  if (!map.Hero() || !ball.Owner || !ball.Stats) return;
  HumanAnm& hero = *map.Hero();
  ShowSpark(map, true, ball.Stats->SparkKind, hero);
  // During the evade sub-state the spark shows but no damage is dealt.
  if (map.SubState == SUB_EVADE) return;
  const CombatStats& h = *hero.DataPtr;
  // Random() % 100 <= 49 is true for 50 of the 100 values. When the hero is in a plain action with
  // evade status, the hero's status skill fires instead of the hit.
  if (h.StatusKind == 1 && hero.ActionCode >= ACT_NONE && hero.ActionCode <= ACT_BSTAND &&
      Random() % 100 <= 49) {
    LoadSkill(map, h.StatusSkill, h.StatusLevel);
    return;
  }
  // The hit uses the ball's own copy of the caster's stats, so skill numbers the caster loads
  // after casting do not change it.
  OnHitWith(map, hero, *ball.Owner, *ball.Stats, true, 0, true);
}

}  // namespace

void CastFireBall(TMAP& map, HumanAnm& c, float angle) {
  const FireSkillRec* f = FireRowOf(c);
  if (!f) return;
  const uint32_t now = GetTickCount();
  auto e = std::make_unique<EFFECT_ANM>("FireBall");
  e->Owner = &c;
  e->PosX = c.PosX;
  e->PosY = c.PosY;
  float vx = static_cast<float>(c.ShotX) - c.PosX, vy = static_cast<float>(c.ShotY) - c.PosY;
  if (vx * vx + vy * vy < 1.0f) {
    // An aim at the caster's own feet has no direction: the ball leaves along its facing.
    const float a = static_cast<float>(c.Dir & 7) * 0.785398163f;
    vx = std::sin(a) * 100.0f;
    vy = std::cos(a) * 100.0f;
  }
  if (angle != 0) {
    // Degrees to radians, then a standard rotation that keeps the length. For example, (100, 0)
    // turned by 30 gives (86.6, 50).
    const float r = angle * 0.0174532925f, cs = std::cos(r), sn = std::sin(r);
    const float x = vx * cs - vy * sn, y = vx * sn + vy * cs;
    vx = x, vy = y;
  }
  e->AimX = e->PosX + vx;
  e->AimY = e->PosY + vy;
  // Slowness 100 or more would never arrive (or fly backwards): at least 1 % of full speed.
  const float speed = static_cast<float>(100 - std::clamp(f->ShotSlow, -400, 99)) * 0.01f;
  // Travel is the time in ms to cover the aim distance, and Step is the movement per ms. For
  // example, a distance of 200 with ShotSlow 20 gives speed 0.8, Travel 250 and StepX = vx / 250.
  // The length is at least 1, so no division by zero. The ball flies on past the aim until its
  // life ends or it meets a wall.
  e->Travel = std::sqrt(vx * vx + vy * vy) / speed;
  e->StepX = vx / e->Travel;
  e->StepY = vy / e->Travel;
  e->Kind = MISSILE_FLYING;
  e->Obj.DrawMode = 1;
  e->SetCurAnm(ACT_MAGIC + f->ShotAnm,
               TakeFaceTo(static_cast<int>(e->PosX), static_cast<int>(e->PosY),
                          static_cast<int>(e->AimX), static_cast<int>(e->AimY)));
  e->FrameInterval = static_cast<uint32_t>(std::max(f->ShotFrameMs, 0));
  e->MoveTick = now;
  // A negative life counts as 0, and the ball ends on its next update.
  e->EndTick = now + static_cast<uint32_t>(std::max(f->ShotLife, 0));
  // A copy of the caster's stats, with the target cleared, so the ball's damage is fixed at
  // casting.
  e->Stats = std::make_unique<CombatStats>(*c.DataPtr);
  e->Stats->Target = nullptr;
  if (f->ShotSound) {
    PlayWave(GetNumberedSound(f->ShotSound, 1), 1);
    e->SoundNo = f->ShotSound;
  }
  map.Content.Missiles.push_back(std::move(e));
}

// i advances only when an entry stays or is replaced. After an erase the same index holds the next
// entry.
void UpdateProjectiles(TMAP& map) {
  auto& list = map.Content.Missiles;
  const uint32_t now = GetTickCount();
  const float cam_x = static_cast<float>(map.CameraX), cam_y = static_cast<float>(map.CameraY);
  for (size_t i = 0; i < list.size();) {
    EFFECT_ANM& e = *list[i];
    bool ends = false;
    switch (e.Kind) {
      case MISSILE_GLOW:
        // A glow whose owner is missing or has HP below 1 is removed at once.
        if (!e.Owner || e.Owner->DataPtr->HP() < 1) {
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        e.PosX = e.Owner->PosX;
        e.PosY = e.Owner->PosY;
        e.FixedDepth = 1;
        e.Depth = 0;
        break;
      case MISSILE_FLYING:
      case MISSILE_REACHED: {
        // Motion scales with the ms elapsed since the last move. A MoveTick ahead of now gives 0,
        // never a step backwards.
        const float dt = static_cast<float>(std::max(TickDiff(now, e.MoveTick), 0));
        e.PosX += e.StepX * dt;
        e.PosY += e.StepY * dt;
        e.MoveTick = now;
        e.Update(cam_x, cam_y);
        const int cx = static_cast<int>(std::floor(e.PosX / kCellSize)),
                  cy = static_cast<int>(std::floor(e.PosY / kCellSize));
        const bool inside = cx >= 0 && cy >= 0 && cx < map.GridWidth && cy < map.GridHeight;
        // Only a flying ball bursts on a wall. A reached ball keeps moving through walls until its
        // strike 200 ms later.
        if (inside && !map.PathFinder.Walkable(cx, cy) && e.Kind == MISSILE_FLYING) {
          e.Kind = MISSILE_WALL;
          ends = true;
        } else if (inside && TickDiff(now, e.EndTick) < 0) {
          if (e.Kind == MISSILE_FLYING && map.Hero() &&
              SquaredDistance(e.PosX, e.PosY, map.Hero()->PosX, map.Hero()->PosY) <= kReachD2) {
            e.Kind = MISSILE_REACHED;
            // Resetting EndTick makes the strike happen on the else branch 200 ms later. The ball
            // keeps moving meanwhile.
            e.EndTick = now + kStrikeDelayMs;
          }
        } else {
          ends = true;
        }
        break;
      }
      case MISSILE_SPARK:
        e.Update(cam_x, cam_y);
        // An animation without frames never ends, so it counts as ended.
        if (!e.Active || e.FrameCount() == 0) {
          e.Kind = MISSILE_SPENT;
          ends = true;
        }
        break;
      // Spent kinds and any other kinds are dropped.
      default:
        ends = true;
        break;
    }
    if (!ends) {
      ++i;
      continue;
    }
    // The spark replaces the ball in the same slot. The index moves past it, so the new spark is
    // first updated on the next call.
    if (e.Kind == MISSILE_FLYING || e.Kind == MISSILE_WALL) {
      ReleaseShotSound(e);
      list[i] = MakeSpark(map, e);
      ++i;
      continue;
    }
    if (e.Kind == MISSILE_REACHED) {
      // The list may not be touched by the hit (a kill adds nothing here), but the ball goes
      // first so that nothing it owns outlives it.
      std::unique_ptr<EFFECT_ANM> ball = std::move(list[i]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      Strike(map, *ball);
      continue;
    }
    // Spent sparks and unknown kinds leave without effect.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
