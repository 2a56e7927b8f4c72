#pragma once
// The jump curve: launch at 45° with speed V under gravity G (pixels and milliseconds).
struct Ballistic {
  float V = 20.0f;
  float K = 1e-5f;
  float G = 0.00025f;
  float X = 0.0f, H = 0.0f;

  // The launch speed that covers distance d under gravity g.
  void LaunchFor(float d, float g);
  // Distance and height t ms after the launch; 2 once landed (H ≤ 0), else 0.
  int Step(float t);
};
