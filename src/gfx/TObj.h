#pragma once
// The sprite record embedded in everything drawn on a map (static objects, figures' bodies and
// shadows, effects, ground items), with its two draw-order keys.
#include <cstdint>

#include "platform/D3DTypes.h"
#include "platform/Texture.h"

constexpr int TOBJ_NONE = 0;
constexpr int TOBJ_LINED = 1;    // static object with a dividing line
constexpr int TOBJ_FLAT = 2;     // flat static object
constexpr int TOBJ_FIGURE = 11;  // actor body or shadow, effect

struct TObj {
  int32_t Kind = 0;
  float ScreenX = 0, ScreenY = 0;
  float Width = 0, High = 0;
  float DepthKey = 0;
  float LayerKey = 0;
  float Line[4] = {};  // dividing line (x1, y1, x2, y2); for figures (x1, y1) is the foot point
  int32_t Reserved[2] = {};
  uint32_t Colour = 0xFFFFFFFFu;  // 0: not drawn
  int32_t DrawMode = 0;           // 0 sprite, 1 additive quad, 2 textured quad
  int32_t Reserved2 = 0;
  platform::RECT Src;
  platform::RECT Bounds;
  float UV[4] = {};
  platform::Texture* Texture = nullptr;  // not owned
};

// On screen: ScreenX ≤ 799, ScreenY ≤ 599, ScreenX + Width ≥ 0, ScreenY + High ≥ 0, Colour ≠ 0.
bool OnScreen(const TObj& obj);
// Draws the record by its draw mode, between the frame's sprite Begin and End.
void DrawTObj(const TObj& obj);
