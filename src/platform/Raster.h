#pragma once
// The software pixel pipeline behind the render device: texture stage, alpha test, depth test
// and blending, for axis-aligned sprite rectangles and for triangles. Pure functions over a
// target and a state, so that they can be tested and measured without a device.
#include <cstdint>
#include <vector>

#include "platform/D3DTypes.h"

namespace platform {

class Texture;

struct RasterTarget {
  uint32_t* pixels = nullptr;  // ARGB8888
  uint16_t* depth = nullptr;   // D16, may be null
  int pitch = 0;               // in pixels, for both buffers
  // Clip rectangle (the viewport): x0 <= x < x1, y0 <= y < y1.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float min_z = 0.0f, max_z = 1.0f;
};

struct PixelState {
  bool alpha_test = false;
  uint32_t alpha_ref = 0;
  uint32_t alpha_func = D3DCMP_ALWAYS;
  bool blend = false;
  uint32_t src_blend = D3DBLEND_ONE;
  uint32_t dst_blend = D3DBLEND_ZERO;
  uint32_t blend_op = D3DBLENDOP_ADD;
  uint32_t colour_op = D3DTOP_MODULATE;
  uint32_t colour_arg1 = D3DTA_TEXTURE;
  uint32_t colour_arg2 = D3DTA_CURRENT;
  uint32_t alpha_op = D3DTOP_SELECTARG1;
  uint32_t alpha_arg1 = D3DTA_TEXTURE;
  uint32_t alpha_arg2 = D3DTA_CURRENT;
  bool z_test = false;
  bool z_write = false;
  uint32_t z_func = D3DCMP_LESSEQUAL;
  uint32_t cull = D3DCULL_CCW;
};

// A screen-space vertex after transform and viewport mapping.
struct ScreenVertex {
  double x, y, z;
  uint32_t colour;
  float u, v;
};

// round(a × b / 255) for bytes, exactly.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// The whole pixel pipeline after texturing for one pixel, by the book and slowly: the reference
// the fast paths are checked against. False when the pixel is discarded.
bool ReferencePixel(const PixelState& state, uint32_t texel, uint32_t diffuse, uint32_t& dst);

// The row loops are built for every x86-64 processor and again with AVX2, chosen at start-up by
// what the processor has. Both write the same bytes; tests draw with each and compare.
enum class RasterKernels { kBaseline, kWide };
bool RasterKernelsAvailable(RasterKernels kernels);
// False (and nothing changes) when the processor lacks what `kernels` needs.
bool UseRasterKernels(RasterKernels kernels);

// Reusable row buffers, so that drawing allocates nothing once they have grown.
struct RasterScratch {
  std::vector<int> cols;
  std::vector<uint32_t> row;
};

// Draws the source rectangle of `texture` (null: opaque white) scaled by (sx, sy) with its
// top-left at (tx, ty). A pixel is covered when its integer position lies in [t, t + size × s).
// Returns the number of pixels covered (before the alpha test).
uint64_t DrawRect(const RasterTarget& target, const PixelState& state, const Texture* texture,
                  const RECT& src, double tx, double ty, double sx, double sy, uint32_t colour,
                  RasterScratch& scratch);

// A coverage mask (w × h, row after row) in a solid colour at (x, y), blended by the colour's
// alpha times the coverage, clipped to the target and to `clip`.
uint64_t DrawMask(const RasterTarget& target, const uint8_t* mask, int w, int h, int x, int y,
                  uint32_t colour, const RECT& clip);

// One triangle, with the device's cull mode and Direct3D's top-left fill rule; returns the
// number of pixels covered.
uint64_t DrawTriangle(const RasterTarget& target, const PixelState& state, const Texture* texture,
                      const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                      RasterScratch& scratch);

// Two triangles, each as DrawTriangle takes it, drawn one after the other. When they make up a
// screen-aligned rectangle in one colour at one depth with one texel a pixel (or no texture),
// and the triangles' own arithmetic is checked to cover and sample exactly that, the rectangle
// is drawn row by row without the edge work: the same pixels and depths, quicker. `as_rect`
// (may be null) tells which way it went.
uint64_t DrawQuad(const RasterTarget& target, const PixelState& state, const Texture* texture,
                  const ScreenVertex (&first)[3], const ScreenVertex (&second)[3],
                  RasterScratch& scratch, bool* as_rect = nullptr);
// Off, every quad is drawn as its two triangles: tests draw both ways and compare.
void UseRectQuads(bool use);

}  // namespace platform
