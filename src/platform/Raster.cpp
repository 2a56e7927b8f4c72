#include "platform/Raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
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

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes. Every step is the exact integer arithmetic of the
// scalar path (products below 2^16, round(x / 255) as (t + (t >> 8)) >> 8 with t = x + 128), so
// both give the same bytes; a pixel that fails the alpha test keeps its old value.
inline __m128i Div255(__m128i t) {
  t = _mm_add_epi16(t, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline __m128i AlphaLanes(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}

template <Path P, bool kModulate>
inline __m128i Pixels2(__m128i s, __m128i d, __m128i col, __m128i ref) {
  if constexpr (kModulate) s = Div255(_mm_mullo_epi16(s, col));
  const __m128i a = AlphaLanes(s);
  // Lanes whose alpha is below the reference keep the destination.
  const __m128i keep = _mm_cmplt_epi16(a, ref);
  __m128i out;
  if constexpr (P == Path::kOpaque) {
    out = s;
  } else if constexpr (P == Path::kSrcAlpha) {
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    out = Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
  } else {
    const __m128i id = _mm_sub_epi16(_mm_set1_epi16(255), d);
    out = _mm_add_epi16(Div255(_mm_mullo_epi16(s, id)), d);
  }
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out));
}

template <Path P, bool kModulate>
void SpanSse2(uint32_t* dst, const uint32_t* src, int n, uint32_t colour, uint32_t ref,
              const PixelState& st) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i col = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  const __m128i vref = _mm_set1_epi16(static_cast<int16_t>(ref));
  const __m128i alpha_bits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Groups of four texels that are all transparent change nothing (when the alpha test drops
  // them, or when source-alpha blending leaves the destination as it is); groups that are all
  // opaque under an opaque colour need no blending.
  const bool skip_clear = ref >= 1 || P == Path::kSrcAlpha;
  const bool copy_solid = P != Path::kAdditive && (colour >> 24) == 255;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a = _mm_and_si128(s, alpha_bits);
    if (skip_clear && _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
    if (copy_solid && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha_bits)) == 0xFFFF) {
      __m128i out = s;
      if constexpr (kModulate) {
        const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), col));
        const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), col));
        out = _mm_packus_epi16(lo, hi);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo =
        Pixels2<P, kModulate>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), col, vref);
    const __m128i hi =
        Pixels2<P, kModulate>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), col, vref);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  SpanScalar<P, kModulate>(dst + i, src + i, n - i, colour, ref, st);
}
#define MERIDIAN_SPAN SpanSse2
#else
#define MERIDIAN_SPAN SpanScalar
#endif

using SpanFn = void (*)(uint32_t*, const uint32_t*, int, uint32_t, uint32_t, const PixelState&);

SpanFn PickSpan(Path p, bool modulate) {
  switch (p) {
    case Path::kOpaque:
      return modulate ? MERIDIAN_SPAN<Path::kOpaque, true> : MERIDIAN_SPAN<Path::kOpaque, false>;
    case Path::kSrcAlpha:
      return modulate ? MERIDIAN_SPAN<Path::kSrcAlpha, true>
                      : MERIDIAN_SPAN<Path::kSrcAlpha, false>;
    case Path::kAdditive:
      return modulate ? MERIDIAN_SPAN<Path::kAdditive, true>
                      : MERIDIAN_SPAN<Path::kAdditive, false>;
    default:
      return SpanScalar<Path::kGeneric, false>;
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

}  // namespace

bool ReferencePixel(const PixelState& state, uint32_t texel, uint32_t diffuse, uint32_t& dst) {
  return Shade(state, texel, diffuse, dst);
}

uint64_t DrawRect(const RasterTarget& t, const PixelState& st, const Texture* texture,
                  const RECT& src_in, double tx, double ty, double sx, double sy, uint32_t colour,
                  RasterScratch& scratch) {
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
  const uint32_t ref = AlphaRef(st);

  // Texel columns of the covered pixels; contiguous at scale 1 on whole pixels, otherwise each
  // row's texels are gathered first.
  const int n = x1 - x0;
  const bool contiguous = sx == 1.0 && tx == std::floor(tx) && texture;
  int first_col = 0;
  std::vector<int>& cols = scratch.cols;
  if (contiguous) {
    first_col = src.left + (x0 - static_cast<int>(tx));
  } else {
    cols.resize(static_cast<size_t>(n));
    scratch.row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const int c = static_cast<int>(std::floor((x0 + i - tx) / sx));
      cols[static_cast<size_t>(i)] = texture ? src.left + std::clamp(c, 0, w - 1) : 0;
    }
  }

  for (int y = y0; y < y1; ++y) {
    int r = static_cast<int>(std::floor((y - ty) / sy));
    r = texture ? src.top + std::clamp(r, 0, h - 1) : 0;
    const uint32_t* row = texels + static_cast<size_t>(r) * static_cast<size_t>(tw);
    uint32_t* out = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch) + x0;
    if (contiguous) {
      span(out, row + first_col, n, colour, ref, st);
    } else {
      uint32_t* gathered = scratch.row.data();
      for (int i = 0; i < n; ++i) gathered[i] = row[cols[static_cast<size_t>(i)]];
      span(out, gathered, n, colour, ref, st);
    }
  }
  return static_cast<uint64_t>(n) * static_cast<uint64_t>(y1 - y0);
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

namespace {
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
}  // namespace

namespace {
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

void ClipRow(const EdgeEq& e, int y, int& lo, int& hi) {
  const double k = e.b * y + e.c;
  if (e.a == 0) {
    if (!(k > 0 || (k == 0 && e.top_left))) hi = lo;
    return;
  }
  const double root = -k / e.a;
  if (!std::isfinite(root)) return;
  const double bound = std::clamp(root, static_cast<double>(lo) - 2, static_cast<double>(hi) + 2);
  if (e.a > 0) {  // inside to the right of the root
    int x = static_cast<int>(std::ceil(bound));
    while (x > lo && e.Inside(x - 1, y)) --x;
    while (x < hi && !e.Inside(x, y)) ++x;
    lo = std::max(lo, x);
  } else {  // inside to the left
    int x = static_cast<int>(std::floor(bound)) + 1;
    while (x < hi && e.Inside(x, y)) ++x;
    while (x > lo && !e.Inside(x - 1, y)) --x;
    hi = std::min(hi, x);
  }
}
}  // namespace

uint64_t DrawTriangle(const RasterTarget& t, const PixelState& st, const Texture* texture,
                      const ScreenVertex& a, const ScreenVertex& b_in, const ScreenVertex& c_in,
                      RasterScratch& scratch) {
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

  const EdgeEq e0 = MakeEdge(b, c), e1 = MakeEdge(c, a), e2 = MakeEdge(a, b);
  // Barycentric weights are linear in x and y; so is every attribute.
  auto gradient = [&](double va, double vb, double vc, double& dx, double& dy, double& k) {
    dx = (va * e0.a + vb * e1.a + vc * e2.a) / area;
    dy = (va * e0.b + vb * e1.b + vc * e2.b) / area;
    k = (va * e0.c + vb * e1.c + vc * e2.c) / area;
  };
  double udx, udy, uk, vdx, vdy, vk, zdx, zdy, zk;
  gradient(a.u, b.u, c.u, udx, udy, uk);
  gradient(a.v, b.v, c.v, vdx, vdy, vk);
  gradient(a.z, b.z, c.z, zdx, zdy, zk);

  const bool flat = a.colour == b.colour && a.colour == c.colour;
  const uint32_t* texels = texture ? texture->Argb() : nullptr;
  const int tw = texture ? static_cast<int>(texture->Width()) : 0;
  const int th = texture ? static_cast<int>(texture->Height()) : 0;
  const double range = static_cast<double>(t.max_z) - t.min_z;
  const bool depth = t.depth && st.z_test;
  const bool flat_z = a.z == b.z && a.z == c.z;
  const Path path = flat ? Classify(st) : Path::kGeneric;
  const bool modulate = a.colour != kWhite;
  const SpanFn span = PickSpan(path, modulate);
  const uint32_t ref = AlphaRef(st);

  uint64_t covered = 0;
  for (int y = y0; y < y1; ++y) {
    int lo = x0, hi = x1;
    ClipRow(e0, y, lo, hi);
    ClipRow(e1, y, lo, hi);
    ClipRow(e2, y, lo, hi);
    if (lo >= hi) continue;
    const int n = hi - lo;
    covered += static_cast<uint64_t>(n);
    uint32_t* row = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch);
    uint16_t* zrow =
        t.depth ? t.depth + static_cast<size_t>(y) * static_cast<size_t>(t.pitch) : nullptr;

    // The texels of the row, point sampled with wrapping.
    scratch.row.resize(static_cast<size_t>(n));
    uint32_t* tex = scratch.row.data();
    if (texels) {
      const double ustart = (udx * lo + udy * y + uk) * tw, ustep = udx * tw;
      const double vstart = (vdx * lo + vdy * y + vk) * th, vstep = vdx * th;
      const double uend = ustart + ustep * (n - 1);
      if (vstep == 0 && std::min(ustart, uend) >= 0 && std::max(ustart, uend) < tw && vstart >= 0 &&
          vstart < th) {
        // The usual quad: one texture row, no wrapping.
        const uint32_t* trow =
            texels + static_cast<size_t>(static_cast<int>(vstart)) * static_cast<size_t>(tw);
        // 32.32 fixed point: exact for the steps quads use, and no float work per pixel.
        int64_t u = std::llround(ustart * 4294967296.0);
        const int64_t du = std::llround(ustep * 4294967296.0);
        const int64_t last = (u + du * (n - 1)) >> 32;
        if ((u >> 32) >= 0 && (u >> 32) < tw && last >= 0 && last < tw) {
          for (int i = 0; i < n; ++i, u += du) tex[i] = trow[u >> 32];
        } else {
          for (int i = 0; i < n; ++i, u += du)
            tex[i] = trow[std::clamp<int64_t>(u >> 32, 0, tw - 1)];
        }
      } else {
        for (int i = 0; i < n; ++i) {
          const int tx = Wrap(static_cast<int>(std::floor(ustart + ustep * i)), tw);
          const int ty = Wrap(static_cast<int>(std::floor(vstart + vstep * i)), th);
          tex[i] =
              texels[static_cast<size_t>(ty) * static_cast<size_t>(tw) + static_cast<size_t>(tx)];
        }
      }
    } else {
      std::fill_n(tex, n, kWhite);
    }

    const double zrow_k = zdy * y + zk;
    auto zq_at = [&](int x, bool& clipped) {
      const double z = zdx * x + zrow_k;
      // Outside the depth range the pixel is clipped away, as by the near and far planes.
      clipped = z < t.min_z - 1e-9 || z > t.max_z + 1e-9;
      const double zn = range > 0 ? (z - t.min_z) / range : 0.0;
      return static_cast<uint16_t>(std::clamp(zn, 0.0, 1.0) * 65535.0 + 0.5);
    };

    if (path != Path::kGeneric && flat_z) {
      // One depth for the whole triangle: runs of pixels that pass go through the row kernel,
      // then those that also passed the alpha test write their depth.
      bool clipped = false;
      const uint16_t zq = zq_at(lo, clipped);
      if (clipped) continue;
      // The end of the run of passing pixels that starts at i.
      const uint16_t* zs = depth ? zrow + lo : nullptr;
      auto run_end = [&](int i) {
        if (!depth || st.z_func == D3DCMP_ALWAYS) return n;
        if (st.z_func == D3DCMP_LESSEQUAL) {
          while (i < n && zq <= zs[i]) ++i;
        } else {
          while (i < n && Compare(st.z_func, zq, zs[i])) ++i;
        }
        return i;
      };
      const uint32_t ca = a.colour >> 24;
      for (int i = 0; i < n;) {
        const int end = run_end(i);
        if (end > i) {
          span(row + lo + i, tex + i, end - i, a.colour, ref, st);
          if (depth && st.z_write)
            for (int k = i; k < end; ++k)
              if ((modulate ? Mul255(tex[k] >> 24, ca) : tex[k] >> 24) >= ref) zrow[lo + k] = zq;
        }
        i = end + 1;  // the failing pixel is skipped
      }
      continue;
    }
    // Depth-tested or general states: pixel by pixel.
    for (int i = 0; i < n; ++i) {
      const int x = lo + i;
      bool clipped = false;
      const uint16_t zq = zq_at(x, clipped);
      if (clipped) continue;
      if (depth && !Compare(st.z_func, zq, zrow[x])) continue;
      uint32_t diffuse = a.colour;
      if (!flat) {
        const double ew0 = e0.a * x + e0.b * y + e0.c, ew1 = e1.a * x + e1.b * y + e1.c;
        const double w0 = ew0 / area, w1 = ew1 / area;
        diffuse = LerpColour(a.colour, b.colour, c.colour, w0, w1, 1.0 - w0 - w1);
      }
      if (!Shade(st, tex[i], diffuse, row[x])) continue;
      if (depth && st.z_write) zrow[x] = zq;
    }
  }
  return covered;
}

}  // namespace platform
