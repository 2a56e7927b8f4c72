#include "platform/Raster.h"

#include <algorithm>
#include <cmath>

#include "platform/Texture.h"

namespace platform {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

inline uint32_t ModulateArgb(uint32_t a, uint32_t b) {
  return Mul255(Ch(a, 24), Ch(b, 24)) << 24 | Mul255(Ch(a, 16), Ch(b, 16)) << 16 |
         Mul255(Ch(a, 8), Ch(b, 8)) << 8 | Mul255(Ch(a, 0), Ch(b, 0));
}

// s × a + d × (255 − a), divided by 255 with rounding, two channels at a time.
inline uint32_t BlendSrcAlpha(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t ia = 255 - a;
  uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

// Source factor "inverse destination colour", destination factor "one": s × (1 − d) + d.
inline uint32_t BlendAdditive(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const uint32_t dc = Ch(d, sh);
    out |= (Mul255(Ch(s, sh), 255 - dc) + dc) << sh;
  }
  return out;
}

inline bool Compare(uint32_t func, uint32_t value, uint32_t ref) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return value < ref;
    case D3DCMP_EQUAL: return value == ref;
    case D3DCMP_LESSEQUAL: return value <= ref;
    case D3DCMP_GREATER: return value > ref;
    case D3DCMP_NOTEQUAL: return value != ref;
    case D3DCMP_GREATEREQUAL: return value >= ref;
    default: return true;
  }
}

inline uint32_t Arg(uint32_t which, uint32_t tex, uint32_t diffuse) {
  return (which & 0xF) == D3DTA_TEXTURE ? tex : diffuse;
}

// Texture stage 0: the colour and alpha operations with their arguments.
inline uint32_t Stage(const PixelState& s, uint32_t tex, uint32_t diffuse) {
  uint32_t colour, alpha;
  switch (s.colour_op) {
    case D3DTOP_SELECTARG1: colour = Arg(s.colour_arg1, tex, diffuse); break;
    case D3DTOP_SELECTARG2: colour = Arg(s.colour_arg2, tex, diffuse); break;
    case D3DTOP_MODULATE:
      colour = ModulateArgb(Arg(s.colour_arg1, tex, diffuse), Arg(s.colour_arg2, tex, diffuse));
      break;
    default: colour = diffuse; break;
  }
  switch (s.alpha_op) {
    case D3DTOP_SELECTARG1: alpha = Ch(Arg(s.alpha_arg1, tex, diffuse), 24); break;
    case D3DTOP_SELECTARG2: alpha = Ch(Arg(s.alpha_arg2, tex, diffuse), 24); break;
    case D3DTOP_MODULATE:
      alpha = Mul255(Ch(Arg(s.alpha_arg1, tex, diffuse), 24), Ch(Arg(s.alpha_arg2, tex, diffuse), 24));
      break;
    default: alpha = Ch(diffuse, 24); break;
  }
  return (colour & 0x00FFFFFFu) | alpha << 24;
}

inline uint32_t Factor(uint32_t f, uint32_t s, uint32_t d, int sh) {
  switch (f) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return Ch(s, sh);
    case D3DBLEND_INVSRCCOLOR: return 255 - Ch(s, sh);
    case D3DBLEND_SRCALPHA: return Ch(s, 24);
    case D3DBLEND_INVSRCALPHA: return 255 - Ch(s, 24);
    case D3DBLEND_DESTALPHA: return Ch(d, 24);
    case D3DBLEND_INVDESTALPHA: return 255 - Ch(d, 24);
    case D3DBLEND_DESTCOLOR: return Ch(d, sh);
    case D3DBLEND_INVDESTCOLOR: return 255 - Ch(d, sh);
    default: return 0;
  }
}

inline uint32_t BlendGeneric(const PixelState& st, uint32_t s, uint32_t d) {
  if (st.src_blend == D3DBLEND_SRCALPHA && st.dst_blend == D3DBLEND_INVSRCALPHA &&
      st.blend_op == D3DBLENDOP_ADD)
    return BlendSrcAlpha(s, d, Ch(s, 24));
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const int a = static_cast<int>(Mul255(Ch(s, sh), Factor(st.src_blend, s, d, sh)));
    const int b = static_cast<int>(Mul255(Ch(d, sh), Factor(st.dst_blend, s, d, sh)));
    int v;
    switch (st.blend_op) {
      case D3DBLENDOP_SUBTRACT: v = a - b; break;
      case D3DBLENDOP_REVSUBTRACT: v = b - a; break;
      case D3DBLENDOP_MIN: v = std::min(Ch(s, sh), Ch(d, sh)); break;
      case D3DBLENDOP_MAX: v = std::max(Ch(s, sh), Ch(d, sh)); break;
      default: v = a + b; break;
    }
    out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << sh;
  }
  return out;
}

// The whole pipeline after texturing for one pixel; false when the pixel is discarded.
inline bool Shade(const PixelState& st, uint32_t tex, uint32_t diffuse, uint32_t& dst) {
  const uint32_t c = Stage(st, tex, diffuse);
  if (st.alpha_test && !Compare(st.alpha_func, c >> 24, st.alpha_ref)) return false;
  dst = st.blend ? BlendGeneric(st, c, dst) : c;
  return true;
}

// The states the game draws with almost always, with their own loops.
enum class Path { kGeneric, kSrcAlpha, kAdditive, kOpaque };

bool StageIsModulate(const PixelState& s) {
  auto mod = [](uint32_t op, uint32_t a1, uint32_t a2) {
    return op == D3DTOP_MODULATE && (((a1 & 0xF) == D3DTA_TEXTURE && (a2 & 0xF) != D3DTA_TEXTURE) ||
                                      ((a2 & 0xF) == D3DTA_TEXTURE && (a1 & 0xF) != D3DTA_TEXTURE));
  };
  return mod(s.colour_op, s.colour_arg1, s.colour_arg2) &&
         mod(s.alpha_op, s.alpha_arg1, s.alpha_arg2);
}

Path Classify(const PixelState& s) {
  if (!StageIsModulate(s)) return Path::kGeneric;
  if (s.alpha_test && s.alpha_func != D3DCMP_GREATEREQUAL && s.alpha_func != D3DCMP_ALWAYS)
    return Path::kGeneric;
  if (!s.blend) return Path::kOpaque;
  if (s.blend_op != D3DBLENDOP_ADD) return Path::kGeneric;
  if (s.src_blend == D3DBLEND_SRCALPHA && s.dst_blend == D3DBLEND_INVSRCALPHA)
    return Path::kSrcAlpha;
  if (s.src_blend == D3DBLEND_INVDESTCOLOR && s.dst_blend == D3DBLEND_ONE) return Path::kAdditive;
  return Path::kGeneric;
}

// One row of a rectangle. `idx` null means texels are contiguous from `src`.
template <Path P, bool kModulate>
uint64_t Span(uint32_t* dst, const uint32_t* src, const int* idx, int n, uint32_t colour,
              uint32_t ref, const PixelState& st) {
  uint64_t written = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t c = idx ? src[idx[i]] : src[i];
    if constexpr (P == Path::kGeneric) {
      written += Shade(st, c, colour, dst[i]);
      continue;
    } else {
      if constexpr (kModulate) c = ModulateArgb(c, colour);
      const uint32_t a = c >> 24;
      if (a < ref) continue;
      if constexpr (P == Path::kOpaque) {
        dst[i] = c;
      } else if constexpr (P == Path::kSrcAlpha) {
        if (a == 255) {
          dst[i] = c;
        } else if (a != 0) {
          dst[i] = BlendSrcAlpha(c, dst[i], a);
        }
      } else {
        dst[i] = BlendAdditive(c, dst[i]);
      }
      ++written;
    }
  }
  return written;
}

using SpanFn = uint64_t (*)(uint32_t*, const uint32_t*, const int*, int, uint32_t, uint32_t,
                            const PixelState&);

SpanFn PickSpan(Path p, bool modulate) {
  switch (p) {
    case Path::kOpaque: return modulate ? Span<Path::kOpaque, true> : Span<Path::kOpaque, false>;
    case Path::kSrcAlpha:
      return modulate ? Span<Path::kSrcAlpha, true> : Span<Path::kSrcAlpha, false>;
    case Path::kAdditive:
      return modulate ? Span<Path::kAdditive, true> : Span<Path::kAdditive, false>;
    default: return Span<Path::kGeneric, false>;
  }
}

// First integer i with i >= v.
inline int CeilInt(double v) { return static_cast<int>(std::ceil(v)); }

}  // namespace

uint64_t DrawRect(const RasterTarget& t, const PixelState& st, const Texture* texture,
                  const RECT& src_in, double tx, double ty, double sx, double sy, uint32_t colour,
                  std::vector<int>& scratch) {
  if (!(sx > 0.0) || !(sy > 0.0)) return 0;
  RECT src = src_in;
  const int tw = texture ? static_cast<int>(texture->Width()) : 1;
  const int th = texture ? static_cast<int>(texture->Height()) : 1;
  src.left = std::max(src.left, 0);
  src.top = std::max(src.top, 0);
  src.right = std::min(src.right, tw);
  src.bottom = std::min(src.bottom, th);
  const int w = src.right - src.left, h = src.bottom - src.top;
  if (w <= 0 || h <= 0) return 0;

  const int x0 = std::max(CeilInt(tx), t.x0);
  const int x1 = std::min(CeilInt(tx + w * sx), t.x1);
  const int y0 = std::max(CeilInt(ty), t.y0);
  const int y1 = std::min(CeilInt(ty + h * sy), t.y1);
  if (x0 >= x1 || y0 >= y1) return 0;

  static const uint32_t kWhiteTexel = kWhite;
  const uint32_t* texels = texture ? texture->Argb() : &kWhiteTexel;
  const Path path = Classify(st);
  const bool modulate = colour != kWhite;
  const SpanFn span = PickSpan(path, modulate);
  const uint32_t ref =
      (st.alpha_test && st.alpha_func == D3DCMP_GREATEREQUAL) ? st.alpha_ref : 0;

  // Texel columns of the covered pixels; contiguous at scale 1 on whole pixels.
  const int n = x1 - x0;
  const bool contiguous = sx == 1.0 && tx == std::floor(tx) && texture;
  const int* idx = nullptr;
  int first_col = 0;
  if (contiguous) {
    first_col = src.left + (x0 - static_cast<int>(tx));
  } else {
    scratch.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      int c = static_cast<int>(std::floor((x0 + i - tx) / sx));
      scratch[static_cast<size_t>(i)] = texture ? src.left + std::clamp(c, 0, w - 1) : 0;
    }
    idx = scratch.data();
  }

  uint64_t written = 0;
  for (int y = y0; y < y1; ++y) {
    int r = static_cast<int>(std::floor((y - ty) / sy));
    r = texture ? src.top + std::clamp(r, 0, h - 1) : 0;
    const uint32_t* row = texels + static_cast<size_t>(r) * static_cast<size_t>(tw);
    uint32_t* out = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch) + x0;
    written += span(out, contiguous ? row + first_col : row, idx, n, colour, ref, st);
  }
  return written;
}

namespace {
inline double Edge(const ScreenVertex& a, const ScreenVertex& b, double px, double py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}
// With the triangle wound so that inside is positive (y down), an edge is a top edge when it is
// horizontal going right, a left edge when it goes up.
inline bool TopLeft(const ScreenVertex& a, const ScreenVertex& b) {
  return (a.y == b.y && b.x > a.x) || (b.y < a.y);
}
inline uint32_t LerpColour(uint32_t c0, uint32_t c1, uint32_t c2, double w0, double w1,
                           double w2) {
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    const double v = Ch(c0, sh) * w0 + Ch(c1, sh) * w1 + Ch(c2, sh) * w2;
    out |= static_cast<uint32_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255)) << sh;
  }
  return out;
}
inline int Wrap(int v, int n) {
  v %= n;
  return v < 0 ? v + n : v;
}
}  // namespace

uint64_t DrawTriangle(const RasterTarget& t, const PixelState& st, const Texture* texture,
                      const ScreenVertex& a, const ScreenVertex& b_in, const ScreenVertex& c_in) {
  ScreenVertex b = b_in, c = c_in;
  double area = Edge(a, b, c.x, c.y);
  if (area == 0.0 || !std::isfinite(area)) return 0;
  // Positive area on screen (y down) is clockwise: the front face by default.
  const bool clockwise = area > 0;
  if ((st.cull == D3DCULL_CCW && !clockwise) || (st.cull == D3DCULL_CW && clockwise)) return 0;
  if (!clockwise) {
    std::swap(b, c);
    area = -area;
  }

  const int x0 = std::max(CeilInt(std::min({a.x, b.x, c.x})), t.x0);
  const int x1 = std::min(static_cast<int>(std::floor(std::max({a.x, b.x, c.x}))) + 1, t.x1);
  const int y0 = std::max(CeilInt(std::min({a.y, b.y, c.y})), t.y0);
  const int y1 = std::min(static_cast<int>(std::floor(std::max({a.y, b.y, c.y}))) + 1, t.y1);
  if (x0 >= x1 || y0 >= y1) return 0;

  const bool tl0 = TopLeft(b, c), tl1 = TopLeft(c, a), tl2 = TopLeft(a, b);
  const bool flat = a.colour == b.colour && a.colour == c.colour;
  const uint32_t* texels = texture ? texture->Argb() : nullptr;
  const int tw = texture ? static_cast<int>(texture->Width()) : 0;
  const int th = texture ? static_cast<int>(texture->Height()) : 0;
  const double range = static_cast<double>(t.max_z) - t.min_z;

  uint64_t written = 0;
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch);
    uint16_t* zrow = t.depth ? t.depth + static_cast<size_t>(y) * static_cast<size_t>(t.pitch)
                             : nullptr;
    for (int x = x0; x < x1; ++x) {
      const double e0 = Edge(b, c, x, y), e1 = Edge(c, a, x, y), e2 = Edge(a, b, x, y);
      if (e0 < 0 || e1 < 0 || e2 < 0) continue;
      if ((e0 == 0 && !tl0) || (e1 == 0 && !tl1) || (e2 == 0 && !tl2)) continue;
      const double w0 = e0 / area, w1 = e1 / area, w2 = 1.0 - w0 - w1;
      const double z = a.z * w0 + b.z * w1 + c.z * w2;
      // Outside the depth range the pixel is clipped away, as by the near and far planes.
      if (z < t.min_z - 1e-9 || z > t.max_z + 1e-9) continue;
      uint16_t zq = 0;
      if (zrow) {
        const double zn = range > 0 ? (z - t.min_z) / range : 0.0;
        zq = static_cast<uint16_t>(std::clamp(zn, 0.0, 1.0) * 65535.0 + 0.5);
        if (st.z_test && !Compare(st.z_func, zq, zrow[x])) continue;
      }
      uint32_t tex = kWhite;
      if (texels) {
        const double u = a.u * w0 + b.u * w1 + c.u * w2;
        const double v = a.v * w0 + b.v * w1 + c.v * w2;
        const int tx = Wrap(static_cast<int>(std::floor(u * tw)), tw);
        const int ty = Wrap(static_cast<int>(std::floor(v * th)), th);
        tex = texels[static_cast<size_t>(ty) * static_cast<size_t>(tw) + static_cast<size_t>(tx)];
      }
      const uint32_t diffuse = flat ? a.colour : LerpColour(a.colour, b.colour, c.colour, w0, w1, w2);
      if (!Shade(st, tex, diffuse, row[x])) continue;
      if (zrow && st.z_test && st.z_write) zrow[x] = zq;
      ++written;
    }
  }
  return written;
}

}  // namespace platform
