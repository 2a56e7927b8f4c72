/*
 * Pixels are stored row-major as straight-alpha float Rgba. Set overwrites one pixel, and Blend
 * composites a colour over it, weighted by coverage. Fill drives Blend by sampling an inside test
 * 4 × 4 times per pixel, and Argb quantises the result. The two free functions serve as inside
 * tests.
 */
#include "art/Canvas.h"

#include <algorithm>

namespace demo {

void Canvas::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<size_t>(y) * w_ + x] = c;
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
  Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
  // Coverage scales the source alpha: an opaque colour at coverage 0.5 over an opaque pixel gives
  // sa 0.5 and oa 1, which is an even mix.
  const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
  const float oa = sa + d.a * (1 - sa);
  // When both are transparent, oa is 0, so the pixel is zeroed rather than divided by it.
  if (oa <= 0) {
    d = {};
    return;
  }
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

void Canvas::Fill(int x0, int y0, int x1, int y1, const std::function<bool(float, float)>& inside,
                  const std::function<Rgba(float, float)>& shade) {
  // Samples sit at quarter-pixel centres; 12 hits out of 16 blend at 0.75.
  for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
      if (hits) Blend(x, y, shade(x + 0.5f, y + 0.5f), hits / 16.0f);
    }
}

std::vector<uint32_t> Canvas::Argb() const {
  std::vector<uint32_t> out(px_.size());
  for (size_t i = 0; i < px_.size(); ++i) {
    auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    out[i] = q(px_[i].a) << 24 | q(px_[i].r) << 16 | q(px_[i].g) << 8 | q(px_[i].b);
  }
  return out;
}

bool InPolygon(const std::vector<std::pair<float, float>>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto [xi, yi] = poly[i];
    const auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // A zero-length segment gives t 0, which is the distance to a.
  float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float qx = ax + t * dx - px, qy = ay + t * dy - py;
  return std::sqrt(qx * qx + qy * qy);
}

}  // namespace demo
