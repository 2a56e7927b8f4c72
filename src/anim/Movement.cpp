/*
 * Figures are tested against each other by comparing squared whole-pixel distances with the sum of
 * their R2 values, so each figure passed in needs a non-null DataPtr. The corrective tests move a
 * figure back to PrevX/PrevY. Pathing turns pixel positions into 32-pixel cells, fills Path from
 * the AStar finder, then sets the action and calls StartMove.
 */
#include "anim/Movement.h"

#include <cmath>

#include "anim/AStar.h"

int SquaredDistance(float ax, float ay, float bx, float by) {
  // Each difference is truncated toward zero, so offsets of 2.9 and 2.9 pixels give 8 rather than
  // about 16.8.
  const int dx = static_cast<int>(ax - bx), dy = static_cast<int>(ay - by);
  return dx * dx + dy * dy;
}

bool Touching(const HumanAnm& a, const HumanAnm& b, int extra) {
  // A figure off the ground (any nonzero PosZ) never touches anything.
  if (b.PosZ != 0) return false;
  // The test is strict: with R2 of 100 each and no extra, 199 touches and 200 does not.
  return SquaredDistance(a.PosX, a.PosY, b.PosX, b.PosY) < b.DataPtr->R2 + a.DataPtr->R2 + extra;
}

bool PushBack(HumanAnm& a, const HumanAnm& b, int extra) {
  if (SquaredDistance(a.PosX, a.PosY, b.PosX, b.PosY) >= a.DataPtr->R2 + b.DataPtr->R2 + extra)
    return false;
  // The integer previous position also drops any fraction of this frame's step.
  a.PosX = static_cast<float>(a.PrevX);
  a.PosY = static_cast<float>(a.PrevY);
  return true;
}

bool Approaching(HumanAnm& a, const HumanAnm& b) {
  const int now = SquaredDistance(a.PosX, a.PosY, b.PosX, b.PosY);
  if (now >= a.DataPtr->R2 + b.DataPtr->R2) return false;
  const int before =
      SquaredDistance(static_cast<float>(a.PrevX), static_cast<float>(a.PrevY), b.PosX, b.PosY);
  // Keeping the same distance is not parting: only a step that gains distance may go on.
  if (now <= before) {
    // With 150 now and 160 before, the step came closer and is undone; with 170 now it parts and
    // stays.
    a.PosX = static_cast<float>(a.PrevX);
    a.PosY = static_cast<float>(a.PrevY);
    return true;
  }
  return false;
}

bool Overlapping(const HumanAnm& a, const HumanAnm& b) {
  return SquaredDistance(a.PosX, a.PosY, b.PosX, b.PosY) < a.DataPtr->R2 + b.DataPtr->R2;
}

void ShowKeepingFrame(HumanAnm& a, int code, int dir) {
  const uint32_t interval = a.FrameInterval;
  // The current frame is passed back in, and the saved interval replaces whatever SetAction left
  // there.
  a.SetAction(code, dir, static_cast<int>(a.CurFrame));
  a.FrameInterval = interval;
}

void Detour(HumanAnm& a, const HumanAnm& blocker) {
  a.Path.clear();
  a.PathIndex = -1;
  a.PosX = static_cast<float>(a.PrevX);
  a.PosY = static_cast<float>(a.PrevY);
  a.FreeType = 229;
  // Back off a fifth of the way from the blocker, then aim sideways, a quarter turn from it.
  const float dx = blocker.PosX - a.PosX, dy = blocker.PosY - a.PosY;
  a.PosX -= 0.2f * dx;
  a.PosY -= 0.2f * dy;
  const float ex = blocker.PosX - a.PosX, ey = blocker.PosY - a.PosY;
  // (-ey, ex) turns the line to the blocker a quarter turn: a blocker 10 pixels right of PrevX
  // ends 12 pixels right after backing off, so the target is 14.4 pixels below.
  const float tx = a.PosX + 1.2f * -ey, ty = a.PosY + 1.2f * ex;
  a.SetTargetCell(static_cast<int>(tx) / 32, static_cast<int>(ty) / 32);
  ShowKeepingFrame(a, 1, a.TempDir);
  a.StartMove();
}

bool BuildPath(AStar& finder, HumanAnm& a) {
  // Multiplying by 0.03125 divides by the 32-pixel cell: TargetX 100 lands in cell 3.
  const int tx = static_cast<int>(a.TargetX * 0.03125f),
            ty = static_cast<int>(a.TargetY * 0.03125f);
  const int px = static_cast<int>(a.PosX * 0.03125f), py = static_cast<int>(a.PosY * 0.03125f);
  if (!finder.Search(tx, ty, px, py)) return false;
  a.Path = finder.Chain();
  a.PathIndex = -1;
  return true;
}

bool NearestStandCell(AStar& finder, int x, int y, int fx, int fy, int reach, int& out_x,
                      int& out_y) {
  int best = -1, best_from_figure = 0;
  for (int cy = y - reach; cy <= y + reach; ++cy)
    for (int cx = x - reach; cx <= x + reach; ++cx) {
      if (!finder.Walkable(cx, cy)) continue;
      const int d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
      const int from_figure = (cx - fx) * (cx - fx) + (cy - fy) * (cy - fy);
      // Cheap distance tests come before Reachable, so the search runs only for cells that could
      // win. On equal distance, nearer the figure wins. On a full tie, the first found in row
      // order stays.
      if (best >= 0 && (d > best || (d == best && from_figure >= best_from_figure))) continue;
      if (!finder.Reachable(cx, cy, fx, fy)) continue;
      best = d;
      best_from_figure = from_figure;
      out_x = cx;
      out_y = cy;
    }
  return best >= 0;
}

bool SetAStar(AStar& finder, HumanAnm& a) {
  if (!BuildPath(finder, a)) return false;
  // An empty chain still counts as success, but the figure does not start moving.
  if (a.Path.empty()) return true;
  a.PathIndex = 0;
  a.NextWaypoint();
  ShowKeepingFrame(a, 1, a.TempDir);
  a.StartMove();
  a.FreeType = 131;
  return true;
}
