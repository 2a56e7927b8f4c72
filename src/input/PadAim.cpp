/*
 * Turns stick tilts and held direction keys into unit directions, turns a facing number into a
 * vector, picks the point a directed walk aims at, and picks the nearest usable target inside a
 * cone. Each function works only on the values it is given, with no shared state.
 */
#include "input/PadAim.h"

#include <algorithm>
#include <cmath>

namespace input {
namespace {
constexpr float kPi = 3.14159265f;
// Closer than this the bearing means nothing: the target is where the hero stands.
constexpr float kUnderFoot = 8.f;
}  // namespace

std::optional<Vec> StickDirection(int x, int y, int dead_zone) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float len = std::sqrt(fx * fx + fy * fy);
  // The dead zone is measured on the tilt's length, so it is round: (6000, 6000) has length about
  // 8485, passes the default 8000 and becomes (0.707, 0.707).
  if (len <= static_cast<float>(dead_zone)) return std::nullopt;
  return Vec{fx / len, fy / len};
}

std::optional<Vec> KeysDirection(bool up, bool left, bool down, bool right) {
  // Opposite keys cancel to 0 on that axis; a diagonal has length sqrt 2 and is scaled down to
  // unit length.
  const int x = (right ? 1 : 0) - (left ? 1 : 0), y = (down ? 1 : 0) - (up ? 1 : 0);
  if (x == 0 && y == 0) return std::nullopt;
  const float len = std::sqrt(static_cast<float>(x * x + y * y));
  return Vec{static_cast<float>(x) / len, static_cast<float>(y) / len};
}

Vec FacingVector(int dir) {
  // dir & 7 wraps any number into the eight steps of 45 degrees; dir 2 gives theta pi/2, so sin 1
  // and cos 0, that is (1, 0).
  const float theta = static_cast<float>(dir & 7) * kPi / 4;
  return {std::sin(theta), std::cos(theta)};
}

// Each axis is clamped on its own, so near an edge the aimed point slides along it and no longer
// lies exactly along dir.
Vec PointAhead(Vec from, Vec dir, float reach, Vec lo, Vec hi) {
  return {std::clamp(from.x + dir.x * reach, lo.x, hi.x),
          std::clamp(from.y + dir.y * reach, lo.y, hi.y)};
}

int NearestInFront(Vec from, Vec facing, std::span<const Candidate> candidates, float reach,
                   float min_cos) {
  int best = -1;
  // Starting best_d at reach makes it both the cut-off and the running best; a later candidate at
  // an equal distance replaces an earlier one.
  float best_d = reach;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    if (!c.usable) continue;
    const float dx = c.at.x - from.x, dy = c.at.y - from.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > best_d) continue;
    // The dot product over d is the cosine of the bearing when facing has unit length; within
    // kUnderFoot the cone test is skipped.
    if (d > kUnderFoot && (dx * facing.x + dy * facing.y) / d < min_cos) continue;
    best = static_cast<int>(i);
    best_d = d;
  }
  return best;
}

}  // namespace input
