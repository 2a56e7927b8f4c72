#pragma once
// The geometry of playing with a stick: where a tilted stick or held direction keys send the
// hero, and which target "in front" a button acts on. Plain functions over points, so that they
// are tested without a map.
#include <optional>
#include <span>

namespace input {

struct Vec {
  float x = 0, y = 0;
};

// A stick tilt (-32768 to 32767 each way) past the dead zone, as a unit direction; nullopt
// while the stick rests inside it.
constexpr int kStickDeadZone = 8000;
std::optional<Vec> StickDirection(int x, int y, int dead_zone = kStickDeadZone);

// Held direction keys (or a d-pad) as a unit direction; nullopt when none or opposite ones.
std::optional<Vec> KeysDirection(bool up, bool left, bool down, bool right);

// The unit vector a figure facing `dir` looks along: 0 down (+y), 2 right, 4 up, 6 left.
Vec FacingVector(int dir);

// The point a directed walk aims at: `reach` pixels from `from` along `dir`, kept inside the
// rectangle [lo, hi] (the part of the screen that is world, not panel).
Vec PointAhead(Vec from, Vec dir, float reach, Vec lo, Vec hi);

struct Candidate {
  Vec at;       // the target's foot point
  bool usable;  // a living monster or person, a closed box, an item
};
// The target a button acts on: the nearest usable candidate within `reach` whose bearing from
// `from` lies within the cone around `facing` (cosine at least `min_cos`); a candidate right at
// the hero's feet counts as in front. -1 when there is none.
constexpr float kTargetReach = 260.f;
constexpr float kTargetCone = 0.5f;  // 60 degrees either side
int NearestInFront(Vec from, Vec facing, std::span<const Candidate> candidates,
                   float reach = kTargetReach, float min_cos = kTargetCone);

}  // namespace input
