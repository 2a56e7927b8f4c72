/*
 * Computes a 45° jump: LaunchFor picks the launch speed for a distance, and Step gives the
 * distance and height at a time.
 */
#include "anim/Ballistic.h"

#include <cmath>

namespace {
const float kCos45 = std::cos(3.14159265f / 4);
const float kSin45 = std::sin(3.14159265f / 4);
}  // namespace

void Ballistic::LaunchFor(float d, float g) {
  G = g;
  V = std::sqrt(d * g / (2 * kSin45 * kCos45));
  X = H = 0;
}

int Ballistic::Step(float t) {
  X = V * kCos45 * t + K * kCos45;
  H = V * kSin45 * t + K * kCos45 - G * t * t / 2;
  return H <= 0 ? 2 : 0;
}
