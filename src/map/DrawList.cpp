/*
 * Collects the frame's draw records and returns them in draw order. Add copies each object's
 * LayerKey and DepthKey, with NaN as 0, plus a sequence number, and Ordered sorts on those copies.
 * A key changed after Add has no effect, so AdjustToDividingLines must run before the figure is
 * added. Lined records also go into a second list, which is sorted by depth only when new ones
 * have arrived.
 */
#include "map/DrawList.h"

#include <algorithm>
#include <cmath>

namespace {
// Keys come from files and figures; a NaN would break the ordering, so it sorts as 0.
float Key(float k) {
  return std::isnan(k) ? 0.0f : k;
}
bool Inside(const platform::RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
}  // namespace

void DrawList::Clear() {
  entries_.clear();
  lined_.clear();
  ordered_.clear();
  lined_sorted_ = true;
}

void DrawList::Add(TObj* obj) {
  entries_.push_back(
      {Key(obj->LayerKey), Key(obj->DepthKey), static_cast<uint32_t>(entries_.size()), obj});
  if (obj->Kind == TOBJ_LINED) {
    lined_.push_back(obj);
    lined_sorted_ = false;
  }
}

// A foot at (50, 80) against the line (0, 100)–(200, 100) gives dx = −200 and cross = 20 × −200 =
// −4000; both are negative, so the result is −1, behind. At (50, 120), cross = 4000 and the result
// is +1.
int SideOfDividingLine(const TObj& o, float px, float py) {
  const int ix = static_cast<int>(px), iy = static_cast<int>(py);
  if (!Inside(o.Bounds, ix, iy) && !Inside(o.Bounds, static_cast<int>(px - 25), iy) &&
      !Inside(o.Bounds, static_cast<int>(px + 25), iy))
    return 0;
  const float x1 = o.Line[0], y1 = o.Line[1], x2 = o.Line[2], y2 = o.Line[3];
  const float dx = x1 - x2;
  const float cross = (y2 - py) * dx - (y2 - y1) * (px - x2);
  return ((dx >= 0 && cross > 0) || (dx < 0 && cross < 0)) ? -1 : 1;
}

void DrawList::AdjustToDividingLines(TObj& obj) {
  if (!lined_sorted_) {
    std::stable_sort(lined_.begin(), lined_.end(), [](const TObj* a, const TObj* b) {
      return Key(a->DepthKey) < Key(b->DepthKey);
    });
    lined_sorted_ = true;
  }
  const float px = obj.Line[0], py = obj.Line[1];
  for (const TObj* o : lined_) {
    const int side = SideOfDividingLine(*o, px, py);
    if (side < 0) {
      // Lines are visited by rising depth. Each line the foot stands in front of overwrites the
      // key, and the first line it stands behind sets the key and ends the walk.
      obj.LayerKey = o->LayerKey - 17;
      return;
    }
    if (side > 0) obj.LayerKey = o->LayerKey + 17;
  }
}

const std::vector<TObj*>& DrawList::Ordered() {
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.seq < b.seq;
  });
  ordered_.clear();
  for (const Entry& e : entries_) ordered_.push_back(e.obj);
  return ordered_;
}

void DrawList::Draw() {
  for (TObj* o : Ordered()) DrawTObj(*o);
  Clear();
}
