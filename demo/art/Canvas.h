#pragma once
// A small ARGB canvas with anti-aliased shapes, for the demo game's procedural art.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace demo {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight alpha
};
inline Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}
inline Rgba Hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
  int Width() const { return w_; }
  int Height() const { return h_; }

  // Paints every pixel of the box [x0, x1) × [y0, y1) whose coverage by `inside` (sampled 4 × 4
  // a pixel) is non-zero, with the colour `shade` gives at the pixel centre.
  void Fill(int x0, int y0, int x1, int y1, const std::function<bool(float, float)>& inside,
            const std::function<Rgba(float, float)>& shade);
  // "Over" compositing of one straight-alpha colour with coverage.
  void Blend(int x, int y, Rgba c, float coverage);
  void Set(int x, int y, Rgba c);
  Rgba At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  std::vector<uint32_t> Argb() const;

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Signed-area point-in-polygon (even-odd).
bool InPolygon(const std::vector<std::pair<float, float>>& poly, float x, float y);
float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by);

}  // namespace demo
