/*
 * Shape fillers and small colour helpers that the object drawings and the floor share. Each shape
 * works out a pixel bounding box and passes the canvas a point test, and the shader colours the
 * pixels the test accepts.
 */
#include "maps/PropPaint.h"

#include <algorithm>
#include <cmath>

#include "maps/Noise.h"

namespace demo {

Rgba Scale(Rgba c, float k) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
          std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

// The box is rounded outwards, and the half-open test then decides the edge pixels.
void Rect(Canvas& c, float x0, float y0, float x1, float y1, const Shader& s) {
  c.Fill(
      static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
      static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1)),
      [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, s);
}

void Poly(Canvas& c, const std::vector<std::pair<float, float>>& p, const Shader& s) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : p) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // The box is widened by a pixel on each side so that truncation never cuts off a covered pixel.
  c.Fill(
      static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2,
      static_cast<int>(y1) + 2, [&](float x, float y) { return InPolygon(p, x, y); }, s);
}

void Ellipse(Canvas& c, float cx, float cy, float rx, float ry, const Shader& s) {
  c.Fill(
      static_cast<int>(cx - rx) - 1, static_cast<int>(cy - ry) - 1, static_cast<int>(cx + rx) + 2,
      static_cast<int>(cy + ry) + 2,
      [&](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1;
      },
      s);
}

void Ball(Canvas& c, float cx, float cy, float r, Rgba base, uint32_t seed, float grain,
          float grain_size) {
  Ellipse(c, cx, cy, r, r, [&](float x, float y) {
    const float nx = (x - cx) / r, ny = (y - cy) / r;
    // Treats the disc as a sphere: nz is the surface's height toward the viewer, 0 at the rim.
    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    // A dot product with a fixed light direction, up-left and toward the viewer. Faces turned away
    // keep only the 0.45 base.
    const float light = std::max(0.0f, -0.5f * nx - 0.6f * ny + 0.62f * nz);
    const float n = Fractal(x, y, grain_size, 3, seed);
    return Scale(base, 0.45f + 0.75f * light + grain * (n - 0.5f));
  });
}

// Footprint and shadow keep their defaults: a 1 × 1 footprint at the picture's top-left and no
// shadow.
PropArt Finish(const std::string& name, Canvas& c) {
  PropArt p;
  p.name = name;
  p.width = c.Width();
  p.height = c.Height();
  p.argb = c.Argb();
  return p;
}

Rgba RockTop(float x, float y) {
  // The seed is fixed, so rock looks alike on every map and the same point always gets the same
  // colour.
  const float n = Fractal(x, y, 12, 3, 77);
  return Scale(Hex(0x2C2622), 0.8f + 0.4f * n);
}

bool PropLine::Has(const std::string& word) const {
  return std::find(style.begin(), style.end(), word) != style.end();
}

}  // namespace demo
