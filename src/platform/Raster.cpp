#include "platform/Raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/Texture.h"

namespace platform {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

inline uint32_t Ch(uint32_t p, int shift) {
  return (p >> shift) & 0xFF;
}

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
    case D3DCMP_NEVER:
      return false;
    case D3DCMP_LESS:
      return value < ref;
    case D3DCMP_EQUAL:
      return value == ref;
    case D3DCMP_LESSEQUAL:
      return value <= ref;
    case D3DCMP_GREATER:
      return value > ref;
    case D3DCMP_NOTEQUAL:
      return value != ref;
    case D3DCMP_GREATEREQUAL:
      return value >= ref;
    default:
      return true;
  }
}

inline uint32_t Arg(uint32_t which, uint32_t tex, uint32_t diffuse) {
  return (which & 0xF) == D3DTA_TEXTURE ? tex : diffuse;
}

// Texture stage 0: the colour and alpha operations with their arguments.
inline uint32_t Stage(const PixelState& s, uint32_t tex, uint32_t diffuse) {
  uint32_t colour, alpha;
  switch (s.colour_op) {
    case D3DTOP_SELECTARG1:
      colour = Arg(s.colour_arg1, tex, diffuse);
      break;
    case D3DTOP_SELECTARG2:
      colour = Arg(s.colour_arg2, tex, diffuse);
      break;
    case D3DTOP_MODULATE:
      colour = ModulateArgb(Arg(s.colour_arg1, tex, diffuse), Arg(s.colour_arg2, tex, diffuse));
      break;
    default:
      colour = diffuse;
      break;
  }
  switch (s.alpha_op) {
    case D3DTOP_SELECTARG1:
      alpha = Ch(Arg(s.alpha_arg1, tex, diffuse), 24);
      break;
    case D3DTOP_SELECTARG2:
      alpha = Ch(Arg(s.alpha_arg2, tex, diffuse), 24);
      break;
    case D3DTOP_MODULATE:
      alpha =
          Mul255(Ch(Arg(s.alpha_arg1, tex, diffuse), 24), Ch(Arg(s.alpha_arg2, tex, diffuse), 24));
      break;
    default:
      alpha = Ch(diffuse, 24);
      break;
  }
  return (colour & 0x00FFFFFFu) | alpha << 24;
}

inline uint32_t Factor(uint32_t f, uint32_t s, uint32_t d, int sh) {
  switch (f) {
    case D3DBLEND_ZERO:
      return 0;
    case D3DBLEND_ONE:
      return 255;
    case D3DBLEND_SRCCOLOR:
      return Ch(s, sh);
    case D3DBLEND_INVSRCCOLOR:
      return 255 - Ch(s, sh);
    case D3DBLEND_SRCALPHA:
      return Ch(s, 24);
    case D3DBLEND_INVSRCALPHA:
      return 255 - Ch(s, 24);
    case D3DBLEND_DESTALPHA:
      return Ch(d, 24);
    case D3DBLEND_INVDESTALPHA:
      return 255 - Ch(d, 24);
    case D3DBLEND_DESTCOLOR:
      return Ch(d, sh);
    case D3DBLEND_INVDESTCOLOR:
      return 255 - Ch(d, sh);
    default:
      return 0;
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
      case D3DBLENDOP_SUBTRACT:
        v = a - b;
        break;
      case D3DBLENDOP_REVSUBTRACT:
        v = b - a;
        break;
      case D3DBLENDOP_MIN:
        v = std::min(Ch(s, sh), Ch(d, sh));
        break;
      case D3DBLENDOP_MAX:
        v = std::max(Ch(s, sh), Ch(d, sh));
        break;
      default:
        v = a + b;
        break;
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

// One row of texels onto one row of pixels, for the states of the fast paths. The alpha test
// keeps pixels whose (modulated) alpha is at least `ref`.
template <Path P, bool kModulate>
void SpanScalar(uint32_t* dst, const uint32_t* src, int n, uint32_t colour, uint32_t ref,
                const PixelState& st) {
  for (int i = 0; i < n; ++i) {
    uint32_t c = src[i];
    if constexpr (P == Path::kGeneric) {
      Shade(st, c, colour, dst[i]);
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
    }
  }
}

// The reference of the alpha test as the fast paths use it: pixels with alpha below it keep the
// destination. Without a test every pixel passes.
uint32_t AlphaRef(const PixelState& st) {
  return (st.alpha_test && st.alpha_func == D3DCMP_GREATEREQUAL) ? st.alpha_ref : 0;
}

// First integer i with i >= v.
inline int CeilInt(double v) {
  return static_cast<int>(std::ceil(v));
}

inline double Edge(const ScreenVertex& a, const ScreenVertex& b, double px, double py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}
// With the triangle wound so that inside is positive (y down), an edge is a top edge when it is
// horizontal going right, a left edge when it goes up.
inline bool TopLeft(const ScreenVertex& a, const ScreenVertex& b) {
  return (a.y == b.y && b.x > a.x) || (b.y < a.y);
}
inline uint32_t LerpColour(uint32_t c0, uint32_t c1, uint32_t c2, double w0, double w1, double w2) {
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

// The pixels x of row y inside one edge, as [lo, hi): the edge function is linear in x, so the
// bound comes from one division and is then checked against the exact test at its ends.
struct EdgeEq {
  double a, b, c;  // E(x, y) = a x + b y + c
  bool top_left;
  bool Inside(double x, double y) const {
    const double e = a * x + b * y + c;
    return e > 0 || (e == 0 && top_left);
  }
};

EdgeEq MakeEdge(const ScreenVertex& p, const ScreenVertex& q) {
  // E(x, y) = (q.x − p.x)(y − p.y) − (q.y − p.y)(x − p.x)
  EdgeEq e;
  e.a = -(q.y - p.y);
  e.b = q.x - p.x;
  e.c = -(e.a * p.x + e.b * p.y);
  e.top_left = TopLeft(p, q);
  return e;
}

using SpanFn = void (*)(uint32_t*, const uint32_t*, int, uint32_t, uint32_t, const PixelState&);

}  // namespace

// The row loops, built twice: once for the processors every x86-64 build runs on, once with the
// 256-bit integer instructions. Both do the same arithmetic, so they write the same bytes.
#define MERIDIAN_KERNELS baseline
#define MERIDIAN_KERNEL_TARGET
#define MERIDIAN_KERNEL_WIDE 0
#include "platform/RasterKernels.inl"
#undef MERIDIAN_KERNELS
#undef MERIDIAN_KERNEL_TARGET
#undef MERIDIAN_KERNEL_WIDE

#if defined(__x86_64__) && defined(__SSE2__)
#define MERIDIAN_HAVE_WIDE_KERNELS 1
#define MERIDIAN_KERNELS wide
#define MERIDIAN_KERNEL_TARGET __attribute__((target("avx2")))
#define MERIDIAN_KERNEL_WIDE 1
#include "platform/RasterKernels.inl"
#undef MERIDIAN_KERNELS
#undef MERIDIAN_KERNEL_TARGET
#undef MERIDIAN_KERNEL_WIDE
#endif

namespace {
bool WideChosen() {
#if defined(MERIDIAN_HAVE_WIDE_KERNELS)
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}
RasterKernels chosen = WideChosen() ? RasterKernels::kWide : RasterKernels::kBaseline;
}  // namespace

bool RasterKernelsAvailable(RasterKernels kernels) {
  return kernels == RasterKernels::kBaseline || WideChosen();
}

bool UseRasterKernels(RasterKernels kernels) {
  if (!RasterKernelsAvailable(kernels)) return false;
  chosen = kernels;
  return true;
}

bool ReferencePixel(const PixelState& state, uint32_t texel, uint32_t diffuse, uint32_t& dst) {
  return Shade(state, texel, diffuse, dst);
}

uint64_t DrawRect(const RasterTarget& target, const PixelState& state, const Texture* texture,
                  const RECT& src, double tx, double ty, double sx, double sy, uint32_t colour,
                  RasterScratch& scratch) {
#if defined(MERIDIAN_HAVE_WIDE_KERNELS)
  if (chosen == RasterKernels::kWide)
    return wide::DrawRect(target, state, texture, src, tx, ty, sx, sy, colour, scratch);
#endif
  return baseline::DrawRect(target, state, texture, src, tx, ty, sx, sy, colour, scratch);
}

uint64_t DrawTriangle(const RasterTarget& target, const PixelState& state, const Texture* texture,
                      const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                      RasterScratch& scratch) {
#if defined(MERIDIAN_HAVE_WIDE_KERNELS)
  if (chosen == RasterKernels::kWide)
    return wide::DrawTriangle(target, state, texture, a, b, c, scratch);
#endif
  return baseline::DrawTriangle(target, state, texture, a, b, c, scratch);
}

uint64_t DrawMask(const RasterTarget& t, const uint8_t* mask, int w, int h, int x, int y,
                  uint32_t colour, const RECT& clip) {
  if (!mask) return 0;
  const int x0 = std::max({x, t.x0, static_cast<int>(clip.left)});
  const int y0 = std::max({y, t.y0, static_cast<int>(clip.top)});
  const int x1 = std::min({x + w, t.x1, static_cast<int>(clip.right)});
  const int y1 = std::min({y + h, t.y1, static_cast<int>(clip.bottom)});
  if (x0 >= x1 || y0 >= y1) return 0;
  const uint32_t ca = colour >> 24, rgb = colour & 0x00FFFFFFu;
  for (int py = y0; py < y1; ++py) {
    const uint8_t* m = mask + static_cast<size_t>(py - y) * static_cast<size_t>(w) + (x0 - x);
    uint32_t* out = t.pixels + static_cast<size_t>(py) * static_cast<size_t>(t.pitch);
    for (int px = x0; px < x1; ++px, ++m) {
      if (!*m) continue;
      const uint32_t a = Mul255(*m, ca);
      if (a == 0) continue;
      out[px] = a == 255 ? (rgb | 0xFF000000u) : BlendSrcAlpha(rgb | a << 24, out[px], a);
    }
  }
  return static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
}

}  // namespace platform
