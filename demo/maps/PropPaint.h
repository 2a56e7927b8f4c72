#pragma once
// The drawing tools of the demo's map objects: filled shapes over a shader, shaded balls, and
// the pieces of ground both the objects and the floor paint.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "art/Canvas.h"
#include "maps/Props.h"

namespace demo {

constexpr int kCell = 32;  // a map cell, in pixels
constexpr float kPi = 3.14159265f;

// `c` brightened or darkened by k, each channel kept within 0..1.
Rgba Scale(Rgba c, float k);

using Shader = std::function<Rgba(float, float)>;

void Rect(Canvas& c, float x0, float y0, float x1, float y1, const Shader& s);
void Poly(Canvas& c, const std::vector<std::pair<float, float>>& p, const Shader& s);
void Ellipse(Canvas& c, float cx, float cy, float rx, float ry, const Shader& s);
// A shaded ball (leaves, stones): light from the upper left, towards the viewer.
void Ball(Canvas& c, float cx, float cy, float r, Rgba base, uint32_t seed, float grain,
          float grain_size);
// The picture of a finished canvas, its footprint still to be set.
PropArt Finish(const std::string& name, Canvas& c);

// Solid rock seen from above: the dungeon's wall tops and the rock cells of its floor.
Rgba RockTop(float x, float y);

// One object of the catalogue (demo/catalogue/Props.txt) and a drawing that makes it.
struct PropLine {
  std::string name, shape;
  uint32_t seed = 0;
  std::vector<int> size;           // cells, as the shape needs them
  std::vector<Rgba> colours;       // as the shape needs them
  std::vector<std::string> style;  // words the shape knows
  bool Has(const std::string& word) const;
};
struct PropShape {
  const char* shape;
  const char* takes;  // what the line must give, for the message when it does not
  size_t sizes, colours;
  std::vector<std::string> styles;  // the words allowed in STYLE
  std::function<PropArt(const PropLine&)> draw;
};
const std::vector<PropShape>& TownShapes();
const std::vector<PropShape>& DungeonShapes();

}  // namespace demo
