#include "platform/Raster.h"

#include <algorithm>
#include <bit>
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

// Rows of pixels for the row kernels: `rows` rows of `n`, row k's pixels at dst + k × dst_pitch
// and its texels at src + k × src_pitch.
struct SpanRows {
  uint32_t* dst;
  const uint32_t* src;
  int n;
  int rows = 1;
  size_t dst_pitch = 0, src_pitch = 0;
};

using SpanFn = void (*)(const SpanRows&, uint32_t, uint32_t, const PixelState&);

template <Path P, bool kModulate>
void SpanScalarRows(const SpanRows& s, uint32_t colour, uint32_t ref, const PixelState& st) {
  for (int r = 0; r < s.rows; ++r)
    SpanScalar<P, kModulate>(s.dst + r * s.dst_pitch, s.src + r * s.src_pitch, s.n, colour, ref,
                             st);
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

// A triangle ready to draw: wound so that inside is positive, with its edges and the gradients
// of its texture coordinates and depth (each attribute is a x + b y + c over the screen).
struct TriangleSetup {
  ScreenVertex a, b, c;
  double area;
  EdgeEq e0, e1, e2;
  double udx, udy, uk, vdx, vdy, vk, zdx, zdy, zk;
};

// False when the cull mode drops the triangle or it has no area.
bool SetUpTriangle(const PixelState& st, const ScreenVertex& a, const ScreenVertex& b,
                   const ScreenVertex& c, TriangleSetup& s) {
  s.a = a;
  s.b = b;
  s.c = c;
  s.area = Edge(s.a, s.b, s.c.x, s.c.y);
  if (s.area == 0.0 || !std::isfinite(s.area)) return false;
  // Positive area on screen (y down) is clockwise: the front face by default.
  const bool clockwise = s.area > 0;
  if ((st.cull == D3DCULL_CCW && !clockwise) || (st.cull == D3DCULL_CW && clockwise)) return false;
  if (!clockwise) {
    std::swap(s.b, s.c);
    s.area = -s.area;
  }
  s.e0 = MakeEdge(s.b, s.c);
  s.e1 = MakeEdge(s.c, s.a);
  s.e2 = MakeEdge(s.a, s.b);
  // Barycentric weights are linear in x and y; so is every attribute.
  auto gradient = [&](double va, double vb, double vc, double& dx, double& dy, double& k) {
    dx = (va * s.e0.a + vb * s.e1.a + vc * s.e2.a) / s.area;
    dy = (va * s.e0.b + vb * s.e1.b + vc * s.e2.b) / s.area;
    k = (va * s.e0.c + vb * s.e1.c + vc * s.e2.c) / s.area;
  };
  gradient(s.a.u, s.b.u, s.c.u, s.udx, s.udy, s.uk);
  gradient(s.a.v, s.b.v, s.c.v, s.vdx, s.vdy, s.vk);
  gradient(s.a.z, s.b.z, s.c.z, s.zdx, s.zdy, s.zk);
  return true;
}

// Where a triangle's row of pixels [lo, lo + n) on row y takes its texels from, in texels.
struct RowTexels {
  double ustart, ustep, vstart, vstep;
  // All in one texture row (`row`) without wrapping. Then FixedPointColumns gives the first
  // position `u` and the step `du`, and `inside` says that every column lies in the texture.
  bool one_row;
  int row = 0;
  int64_t u = 0, du = 0;
  bool inside = false;
};

// The parts of a row's texel addressing, shared with PlanRectQuad, which checks them column by
// column and row by row.
inline double UStart(const TriangleSetup& s, int tw, int lo, int y) {
  return (s.udx * lo + s.udy * y + s.uk) * tw;
}
inline double VStart(const TriangleSetup& s, int th, int lo, int y) {
  return (s.vdx * lo + s.vdy * y + s.vk) * th;
}
inline bool ColumnsInTexture(double ustart, double ustep, int tw, int n) {
  const double uend = ustart + ustep * (n - 1);
  return std::min(ustart, uend) >= 0 && std::max(ustart, uend) < tw;
}
inline bool OneTextureRow(double vstart, double vstep, int th) {
  return vstep == 0 && vstart >= 0 && vstart < th;
}

inline RowTexels TexelsOfRow(const TriangleSetup& s, int tw, int th, int lo, int y, int n) {
  RowTexels r;
  r.ustart = UStart(s, tw, lo, y);
  r.ustep = s.udx * tw;
  r.vstart = VStart(s, th, lo, y);
  r.vstep = s.vdx * th;
  r.one_row = OneTextureRow(r.vstart, r.vstep, th) && ColumnsInTexture(r.ustart, r.ustep, tw, n);
  if (r.one_row) r.row = static_cast<int>(r.vstart);
  return r;
}

// The columns of a row in one texture row, in 32.32 fixed point: exact for the steps quads use,
// and no float work per pixel.
inline void FixedPointColumns(RowTexels& r, int tw, int n) {
  r.u = std::llround(r.ustart * 4294967296.0);
  r.du = std::llround(r.ustep * 4294967296.0);
  const int64_t last = (r.u + r.du * (n - 1)) >> 32;
  r.inside = (r.u >> 32) >= 0 && (r.u >> 32) < tw && last >= 0 && last < tw;
}

// A depth as the depth buffer holds it; `clipped` when it lies outside the depth range, where
// the near and far planes would have cut it away.
inline uint16_t QuantiseDepth(const RasterTarget& t, double z, bool& clipped) {
  const double range = static_cast<double>(t.max_z) - t.min_z;
  clipped = z < t.min_z - 1e-9 || z > t.max_z + 1e-9;
  const double zn = range > 0 ? (z - t.min_z) / range : 0.0;
  return static_cast<uint16_t>(std::clamp(zn, 0.0, 1.0) * 65535.0 + 0.5);
}

// A screen-aligned quad that can be drawn as a rectangle (see PlanRectQuad): the pixels
// [x0, x1) × [y0, y1), pixel (x, y) showing texel (x + du, y + dv), all in `colour` at depth
// `zq`.
struct RectQuad {
  int x0, y0, x1, y1;
  int du = 0, dv = 0;
  uint32_t colour;
  uint16_t zq;
};

// Coordinates on the rasteriser's grid of 1/256 pixel and no farther than this from the screen
// keep every edge function exact in doubles (products below 2^46 in steps of 2^-16), so that
// coverage follows the fill rule to the letter.
constexpr double kExactReach = 16384.0;

inline bool OnExactGrid(double v) {
  return std::abs(v) <= kExactReach && v * 256.0 == std::floor(v * 256.0);
}

// Whether two triangles, as DrawTriangle would draw them, give the same pixels and depths as the
// rectangle `q` drawn row by row; fills `q` when they do. Every condition is checked here, from
// the vertices and the states:
//  - the six vertices lie on the corners of one axis-aligned rectangle, on the exact grid, each
//    triangle on three of them and the two leaving out opposite corners: exact edge functions
//    and the top-left rule then cover each pixel centre in [x0, x1) × [y0, y1) exactly once;
//  - neither triangle is culled;
//  - one colour, and one depth that both triangles compute alike for every pixel and that the
//    depth range keeps;
//  - with a texture, each triangle's own texel arithmetic reads, for every pixel a row of it can
//    start at, one texture row at one texel a pixel, column x + du and row y + dv.
bool PlanRectQuad(const RasterTarget& t, const PixelState& st, const Texture* texture,
                  const ScreenVertex (&first)[3], const ScreenVertex (&second)[3], RectQuad& q) {
  const ScreenVertex* all[6] = {&first[0],  &first[1],  &first[2],
                                &second[0], &second[1], &second[2]};
  double x0 = all[0]->x, x1 = x0, y0 = all[0]->y, y1 = y0;
  for (const ScreenVertex* v : all) {
    if (!OnExactGrid(v->x) || !OnExactGrid(v->y)) return false;
    x0 = std::min(x0, v->x);
    x1 = std::max(x1, v->x);
    y0 = std::min(y0, v->y);
    y1 = std::max(y1, v->y);
  }
  if (!(x0 < x1 && y0 < y1)) return false;
  for (const ScreenVertex* v : all) {
    if ((v->x != x0 && v->x != x1) || (v->y != y0 && v->y != y1)) return false;
    if (v->colour != first[0].colour || v->z != first[0].z) return false;
  }
  // The corners a triangle stands on, one bit each (bit 1: right, bit 2: bottom).
  auto corners = [&](const ScreenVertex(&tri)[3]) {
    unsigned seen = 0;
    for (const ScreenVertex& v : tri) seen |= 1u << ((v.x == x1 ? 1 : 0) | (v.y == y1 ? 2 : 0));
    return seen;
  };
  const unsigned cf = corners(first), cs = corners(second);
  if (std::popcount(cf) != 3 || std::popcount(cs) != 3) return false;
  // Opposite corners differ in both bits of their number.
  if ((std::countr_zero(~cf & 15u) ^ std::countr_zero(~cs & 15u)) != 3) return false;

  TriangleSetup s[2];
  if (!SetUpTriangle(st, first[0], first[1], first[2], s[0]) ||
      !SetUpTriangle(st, second[0], second[1], second[2], s[1]))
    return false;

  q.x0 = std::max(CeilInt(x0), t.x0);
  q.x1 = std::min(CeilInt(x1), t.x1);
  q.y0 = std::max(CeilInt(y0), t.y0);
  q.y1 = std::min(CeilInt(y1), t.y1);
  if (q.x0 >= q.x1 || q.y0 >= q.y1) return false;
  q.colour = first[0].colour;

  // A zero gradient makes the triangles' depth the same number at every pixel (adding a zero
  // changes nothing the depth test or the quantising can tell).
  for (int k = 0; k < 2; ++k) {
    if (s[k].zdx != 0 || s[k].zdy != 0) return false;
    bool clipped = false;
    const uint16_t zq = QuantiseDepth(t, s[k].zdx * q.x0 + (s[k].zdy * q.y0 + s[k].zk), clipped);
    if (clipped || (k == 1 && zq != q.zq)) return false;
    q.zq = zq;
  }
  if (!texture) return true;

  // With udy and vdx zero, the columns a row reads do not depend on the row and the texture row
  // does not depend on where the row starts, so the columns are checked on one row and the rows
  // at one start. A row that starts at x ends at x1 or before; with a positive step its columns
  // stay inside when the longest one's do.
  const int tw = static_cast<int>(texture->Width()), th = static_cast<int>(texture->Height());
  constexpr double kOne = 4294967296.0;  // one texel in FixedPointColumns' 32.32
  bool first_column = true, first_row = true;
  for (const TriangleSetup& ts : s) {
    if (ts.udy != 0 || ts.vdx != 0) return false;
    const double ustep = ts.udx * tw, vstep = ts.vdx * th;
    if (std::llround(ustep * kOne) != int64_t{1} << 32) return false;
    for (int x = q.x0; x < q.x1; ++x) {
      const int n = q.x1 - x;
      const double ustart = UStart(ts, tw, x, q.y0);
      if (!ColumnsInTexture(ustart, ustep, tw, n)) return false;
      // FixedPointColumns' first column, llround(w) >> 32 with w = ustart × 2^32 >= 0, is k
      // exactly when w lies in [k × 2^32 - 1/2, (k + 1) × 2^32 - 1/2), halves rounding up; the
      // bounds are exact doubles. This spares a call of llround a pixel.
      const double w = ustart * kOne;
      if (first_column) {
        q.du = static_cast<int>(std::llround(w) >> 32) - x;
        first_column = false;
      }
      const int k = x + q.du;
      if (!(w >= k * kOne - 0.5 && w < (k + 1) * kOne - 0.5)) return false;
      // With a step of exactly one, the last column is k + n - 1.
      if (k < 0 || k + n - 1 >= tw) return false;
    }
    for (int y = q.y0; y < q.y1; ++y) {
      const double vstart = VStart(ts, th, q.x0, y);
      if (!OneTextureRow(vstart, vstep, th)) return false;
      const int dv = static_cast<int>(vstart) - y;
      if (first_row) {
        q.dv = dv;
        first_row = false;
      } else if (dv != q.dv) {
        return false;
      }
    }
  }
  return true;
}

bool rect_quads = true;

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

void UseRectQuads(bool use) {
  rect_quads = use;
}

uint64_t DrawQuad(const RasterTarget& target, const PixelState& state, const Texture* texture,
                  const ScreenVertex (&first)[3], const ScreenVertex (&second)[3],
                  RasterScratch& scratch, bool* as_rect) {
  RectQuad q;
  const bool rect = rect_quads && PlanRectQuad(target, state, texture, first, second, q);
  if (as_rect) *as_rect = rect;
  if (rect) {
#if defined(MERIDIAN_HAVE_WIDE_KERNELS)
    if (chosen == RasterKernels::kWide)
      return wide::DrawRectQuad(target, state, texture, q, scratch);
#endif
    return baseline::DrawRectQuad(target, state, texture, q, scratch);
  }
  return DrawTriangle(target, state, texture, first[0], first[1], first[2], scratch) +
         DrawTriangle(target, state, texture, second[0], second[1], second[2], scratch);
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
