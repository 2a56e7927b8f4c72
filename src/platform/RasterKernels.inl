// The row loops of the pixel pipeline, included by Raster.cpp once for each instruction set it
// builds them for. The includer names the namespace (MERIDIAN_KERNELS), the function attribute
// that selects the instructions (MERIDIAN_KERNEL_TARGET) and whether 256-bit integer vectors
// may be used (MERIDIAN_KERNEL_WIDE). Every function here carries the attribute; the plain
// helpers of Raster.cpp are inlined into them. No include guard: included twice on purpose.

namespace MERIDIAN_KERNELS {
namespace {

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes. Every step is the exact integer arithmetic of the
// scalar path (products below 2^16, round(x / 255) with t = x + 128 as (t + (t >> 8)) >> 8,
// which equals (t × 257) >> 16 for every t below 2^16), so both give the same bytes; a pixel
// that fails the alpha test keeps its old value.
MERIDIAN_KERNEL_TARGET inline __m128i Div255(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
MERIDIAN_KERNEL_TARGET inline __m128i AlphaLanes(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}

template <Path P, bool kModulate>
MERIDIAN_KERNEL_TARGET inline __m128i Pixels2(__m128i s, __m128i d, __m128i col, __m128i ref) {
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

// The four-pixel steps of one row from pixel i on; returns the first pixel left over (fewer
// than four). The constants come from the caller, made once for many rows.
struct Sse2Consts {
  __m128i zero, col, vref, alpha_bits;
  // Groups of four texels that are all transparent change nothing (when the alpha test drops
  // them, or when source-alpha blending leaves the destination as it is); groups that are all
  // opaque under an opaque colour need no blending.
  bool skip_clear, copy_solid;
};

template <Path P>
MERIDIAN_KERNEL_TARGET inline Sse2Consts MakeSse2Consts(uint32_t colour, uint32_t ref) {
  Sse2Consts k;
  k.zero = _mm_setzero_si128();
  k.col = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), k.zero);
  k.vref = _mm_set1_epi16(static_cast<int16_t>(ref));
  k.alpha_bits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  k.skip_clear = ref >= 1 || P == Path::kSrcAlpha;
  k.copy_solid = P != Path::kAdditive && (colour >> 24) == 255;
  return k;
}

template <Path P, bool kModulate>
MERIDIAN_KERNEL_TARGET inline int Sse2Groups(uint32_t* dst, const uint32_t* src, int i, int n,
                                             const Sse2Consts& k) {
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a = _mm_and_si128(s, k.alpha_bits);
    if (k.skip_clear && _mm_movemask_epi8(_mm_cmpeq_epi32(a, k.zero)) == 0xFFFF) continue;
    if (k.copy_solid && _mm_movemask_epi8(_mm_cmpeq_epi32(a, k.alpha_bits)) == 0xFFFF) {
      __m128i out = s;
      if constexpr (kModulate) {
        const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, k.zero), k.col));
        const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, k.zero), k.col));
        out = _mm_packus_epi16(lo, hi);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = Pixels2<P, kModulate>(_mm_unpacklo_epi8(s, k.zero),
                                             _mm_unpacklo_epi8(d, k.zero), k.col, k.vref);
    const __m128i hi = Pixels2<P, kModulate>(_mm_unpackhi_epi8(s, k.zero),
                                             _mm_unpackhi_epi8(d, k.zero), k.col, k.vref);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}

template <Path P, bool kModulate>
MERIDIAN_KERNEL_TARGET void SpanSse2(const SpanRows& rows, uint32_t colour, uint32_t ref,
                                     const PixelState& st) {
  const Sse2Consts k = MakeSse2Consts<P>(colour, ref);
  const SpanRows b = rows;  // a copy the stores cannot alias, kept in registers
  for (int r = 0; r < b.rows; ++r) {
    uint32_t* dst = b.dst + r * b.dst_pitch;
    const uint32_t* src = b.src + r * b.src_pitch;
    const int i = Sse2Groups<P, kModulate>(dst, src, 0, b.n, k);
    SpanScalar<P, kModulate>(dst + i, src + i, b.n - i, colour, ref, st);
  }
}

#if MERIDIAN_KERNEL_WIDE
// The same steps on eight pixels: each 128-bit half of a register holds two pixels in 16-bit
// lanes after the unpacks, and the pack puts them back in the same places.
MERIDIAN_KERNEL_TARGET inline __m256i Div255x(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

template <Path P, bool kModulate>
MERIDIAN_KERNEL_TARGET inline __m256i Pixels4(__m256i s, __m256i d, __m256i col, __m256i ref) {
  if constexpr (kModulate) s = Div255x(_mm256_mullo_epi16(s, col));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i keep = _mm256_cmpgt_epi16(ref, a);
  __m256i out;
  if constexpr (P == Path::kOpaque) {
    out = s;
  } else if constexpr (P == Path::kSrcAlpha) {
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    out = Div255x(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)));
  } else {
    const __m256i id = _mm256_sub_epi16(_mm256_set1_epi16(255), d);
    out = _mm256_add_epi16(Div255x(_mm256_mullo_epi16(s, id)), d);
  }
  return _mm256_blendv_epi8(out, d, keep);
}

template <Path P, bool kModulate>
MERIDIAN_KERNEL_TARGET void SpanWide(const SpanRows& rows, uint32_t colour, uint32_t ref,
                                     const PixelState& st) {
  const Sse2Consts k = MakeSse2Consts<P>(colour, ref);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i col = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
  const __m256i vref = _mm256_set1_epi16(static_cast<int16_t>(ref));
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const SpanRows b = rows;  // a copy the stores cannot alias, kept in registers
  for (int r = 0; r < b.rows; ++r) {
    uint32_t* dst = b.dst + r * b.dst_pitch;
    const uint32_t* src = b.src + r * b.src_pitch;
    const int n = b.n;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      const __m256i a = _mm256_and_si256(s, alpha_bits);
      if (k.skip_clear && _mm256_testz_si256(a, a)) continue;
      if (k.copy_solid && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha_bits)) == -1) {
        __m256i out = s;
        if constexpr (kModulate) {
          const __m256i lo = Div255x(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), col));
          const __m256i hi = Div255x(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), col));
          out = _mm256_packus_epi16(lo, hi);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
        continue;
      }
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
      const __m256i lo = Pixels4<P, kModulate>(_mm256_unpacklo_epi8(s, zero),
                                               _mm256_unpacklo_epi8(d, zero), col, vref);
      const __m256i hi = Pixels4<P, kModulate>(_mm256_unpackhi_epi8(s, zero),
                                               _mm256_unpackhi_epi8(d, zero), col, vref);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    i = Sse2Groups<P, kModulate>(dst, src, i, n, k);
    SpanScalar<P, kModulate>(dst + i, src + i, n - i, colour, ref, st);
  }
}
#define MERIDIAN_SPAN SpanWide
#else
#define MERIDIAN_SPAN SpanSse2
#endif

// The first i in [i, n) whose stored depth is below z (the pixel a less-or-equal test fails),
// eight depths at a time: z <= d exactly when z − d saturates to 0.
MERIDIAN_KERNEL_TARGET inline int LessEqualRun(uint16_t z, const uint16_t* depth, int i, int n) {
  const __m128i vz = _mm_set1_epi16(static_cast<int16_t>(z));
  for (; i + 8 <= n; i += 8) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + i));
    const __m128i pass = _mm_cmpeq_epi16(_mm_subs_epu16(vz, d), _mm_setzero_si128());
    const int mask = _mm_movemask_epi8(pass);
    if (mask != 0xFFFF) return i + __builtin_ctz(~static_cast<unsigned>(mask)) / 2;
  }
  while (i < n && z <= depth[i]) ++i;
  return i;
}
#else
#define MERIDIAN_SPAN SpanScalarRows
MERIDIAN_KERNEL_TARGET inline int LessEqualRun(uint16_t z, const uint16_t* depth, int i, int n) {
  while (i < n && z <= depth[i]) ++i;
  return i;
}
#endif

MERIDIAN_KERNEL_TARGET SpanFn PickSpan(Path p, bool modulate) {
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
      return SpanScalarRows<Path::kGeneric, false>;
  }
}
#undef MERIDIAN_SPAN

MERIDIAN_KERNEL_TARGET void ClipRow(const EdgeEq& e, int y, int& lo, int& hi) {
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

// What a row of pixels in one colour at one depth needs: triangles with flat colour and depth
// and rectangle quads share it, so that both write the same bytes.
struct FlatShading {
  Path path;
  SpanFn span;
  uint32_t colour, ref;
  bool modulate;
  bool depth;  // a depth test against a depth buffer
  uint16_t zq;
};

// The pixels [lo, lo + n) of a row with their texels `tex`. Under the fast paths, runs of pixels
// that pass the depth test go through the row kernel, then those that also passed the alpha
// test write their depth; otherwise pixel by pixel.
MERIDIAN_KERNEL_TARGET void FlatRow(const PixelState& st, const FlatShading& f, uint32_t* row,
                                    uint16_t* zrow, int lo, int n, const uint32_t* tex) {
  if (f.path == Path::kGeneric) {
    for (int i = 0; i < n; ++i) {
      const int x = lo + i;
      if (f.depth && !Compare(st.z_func, f.zq, zrow[x])) continue;
      if (!Shade(st, tex[i], f.colour, row[x])) continue;
      if (f.depth && st.z_write) zrow[x] = f.zq;
    }
    return;
  }
  const uint16_t zq = f.zq;
  // The end of the run of passing pixels that starts at i.
  const uint16_t* zs = f.depth ? zrow + lo : nullptr;
  auto run_end = [&](int i) {
    if (!f.depth || st.z_func == D3DCMP_ALWAYS) return n;
    if (st.z_func == D3DCMP_LESSEQUAL) return LessEqualRun(zq, zs, i, n);
    while (i < n && Compare(st.z_func, zq, zs[i])) ++i;
    return i;
  };
  const uint32_t ca = f.colour >> 24, ref = f.ref;
  for (int i = 0; i < n;) {
    const int end = run_end(i);
    if (end > i) {
      f.span(SpanRows{row + lo + i, tex + i, end - i}, f.colour, ref, st);
      if (f.depth && st.z_write) {
        // Written without a branch, so that the loop is vector code.
        uint16_t* zw = zrow + lo;
        if (f.modulate) {
          for (int k = i; k < end; ++k) zw[k] = Mul255(tex[k] >> 24, ca) >= ref ? zq : zw[k];
        } else {
          for (int k = i; k < end; ++k) zw[k] = (tex[k] >> 24) >= ref ? zq : zw[k];
        }
      }
    }
    i = end + 1;  // the failing pixel is skipped
  }
}

}  // namespace

MERIDIAN_KERNEL_TARGET uint64_t DrawRect(const RasterTarget& t, const PixelState& st,
                                         const Texture* texture, const RECT& src_in, double tx,
                                         double ty, double sx, double sy, uint32_t colour,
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
  // At scale 1 on a whole row the texture row is y − ty, which needs no division.
  const bool whole_rows = sy == 1.0 && ty == std::floor(ty);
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

  if (contiguous && whole_rows) {
    // Whole texture rows one after the other: all rows in one call of the row kernel.
    const int r = src.top + (y0 - static_cast<int>(ty));
    span(SpanRows{t.pixels + static_cast<size_t>(y0) * static_cast<size_t>(t.pitch) + x0,
                  texels + static_cast<size_t>(r) * static_cast<size_t>(tw) + first_col, n, y1 - y0,
                  static_cast<size_t>(t.pitch), static_cast<size_t>(tw)},
         colour, ref, st);
    return static_cast<uint64_t>(n) * static_cast<uint64_t>(y1 - y0);
  }
  for (int y = y0; y < y1; ++y) {
    int r = whole_rows ? y - static_cast<int>(ty) : static_cast<int>(std::floor((y - ty) / sy));
    r = texture ? src.top + std::clamp(r, 0, h - 1) : 0;
    const uint32_t* row = texels + static_cast<size_t>(r) * static_cast<size_t>(tw);
    uint32_t* out = t.pixels + static_cast<size_t>(y) * static_cast<size_t>(t.pitch) + x0;
    if (contiguous) {
      span(SpanRows{out, row + first_col, n}, colour, ref, st);
    } else {
      uint32_t* gathered = scratch.row.data();
      for (int i = 0; i < n; ++i) gathered[i] = row[cols[static_cast<size_t>(i)]];
      span(SpanRows{out, gathered, n}, colour, ref, st);
    }
  }
  return static_cast<uint64_t>(n) * static_cast<uint64_t>(y1 - y0);
}

MERIDIAN_KERNEL_TARGET uint64_t DrawTriangle(const RasterTarget& t, const PixelState& st,
                                             const Texture* texture, const ScreenVertex& a_in,
                                             const ScreenVertex& b_in, const ScreenVertex& c_in,
                                             RasterScratch& scratch) {
  TriangleSetup s;
  if (!SetUpTriangle(st, a_in, b_in, c_in, s)) return 0;
  const ScreenVertex &a = s.a, &b = s.b, &c = s.c;
  const EdgeEq &e0 = s.e0, &e1 = s.e1, &e2 = s.e2;

  const int x0 = std::max(CeilInt(std::min({a.x, b.x, c.x})), t.x0);
  const int x1 = std::min(static_cast<int>(std::floor(std::max({a.x, b.x, c.x}))) + 1, t.x1);
  const int y0 = std::max(CeilInt(std::min({a.y, b.y, c.y})), t.y0);
  const int y1 = std::min(static_cast<int>(std::floor(std::max({a.y, b.y, c.y}))) + 1, t.y1);
  if (x0 >= x1 || y0 >= y1) return 0;

  const bool flat = a.colour == b.colour && a.colour == c.colour;
  const uint32_t* texels = texture ? texture->Argb() : nullptr;
  const int tw = texture ? static_cast<int>(texture->Width()) : 0;
  const int th = texture ? static_cast<int>(texture->Height()) : 0;
  const bool depth = t.depth && st.z_test;
  const bool flat_z = a.z == b.z && a.z == c.z;
  const Path path = flat ? Classify(st) : Path::kGeneric;
  const bool modulate = a.colour != kWhite;
  FlatShading shading{path, PickSpan(path, modulate), a.colour, AlphaRef(st), modulate, depth, 0};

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
    uint32_t* gathered = scratch.row.data();
    const uint32_t* tex = gathered;
    if (texels) {
      RowTexels r = TexelsOfRow(s, tw, th, lo, y, n);
      if (r.one_row) {
        // The usual quad: one texture row, no wrapping.
        const uint32_t* trow = texels + static_cast<size_t>(r.row) * static_cast<size_t>(tw);
        FixedPointColumns(r, tw, n);
        int64_t u = r.u;
        if (r.inside) {
          if (r.du == int64_t{1} << 32) {
            // One texel a pixel: the row is read where it lies.
            tex = trow + (u >> 32);
          } else {
            for (int i = 0; i < n; ++i, u += r.du) gathered[i] = trow[u >> 32];
          }
        } else {
          for (int i = 0; i < n; ++i, u += r.du)
            gathered[i] = trow[std::clamp<int64_t>(u >> 32, 0, tw - 1)];
        }
      } else {
        for (int i = 0; i < n; ++i) {
          const int tx = Wrap(static_cast<int>(std::floor(r.ustart + r.ustep * i)), tw);
          const int ty = Wrap(static_cast<int>(std::floor(r.vstart + r.vstep * i)), th);
          gathered[i] =
              texels[static_cast<size_t>(ty) * static_cast<size_t>(tw) + static_cast<size_t>(tx)];
        }
      }
    } else {
      std::fill_n(gathered, n, kWhite);
    }

    const double zrow_k = s.zdy * y + s.zk;
    if (path != Path::kGeneric && flat_z) {
      // One depth for the whole triangle.
      bool clipped = false;
      shading.zq = QuantiseDepth(t, s.zdx * lo + zrow_k, clipped);
      if (clipped) continue;
      FlatRow(st, shading, row, zrow, lo, n, tex);
      continue;
    }
    // Depth-tested or general states: pixel by pixel.
    for (int i = 0; i < n; ++i) {
      const int x = lo + i;
      bool clipped = false;
      const uint16_t zq = QuantiseDepth(t, s.zdx * x + zrow_k, clipped);
      if (clipped) continue;
      if (depth && !Compare(st.z_func, zq, zrow[x])) continue;
      uint32_t diffuse = a.colour;
      if (!flat) {
        const double ew0 = e0.a * x + e0.b * y + e0.c, ew1 = e1.a * x + e1.b * y + e1.c;
        const double w0 = ew0 / s.area, w1 = ew1 / s.area;
        diffuse = LerpColour(a.colour, b.colour, c.colour, w0, w1, 1.0 - w0 - w1);
      }
      if (!Shade(st, tex[i], diffuse, row[x])) continue;
      if (depth && st.z_write) zrow[x] = zq;
    }
  }
  return covered;
}

// The rows of a quad that PlanRectQuad found to be a rectangle, without the triangles' edges.
MERIDIAN_KERNEL_TARGET uint64_t DrawRectQuad(const RasterTarget& t, const PixelState& st,
                                             const Texture* texture, const RectQuad& q,
                                             RasterScratch& scratch) {
  const int n = q.x1 - q.x0, rows = q.y1 - q.y0;
  const uint32_t* tex;
  size_t tex_pitch = 0;
  if (texture) {
    const size_t tw = texture->Width();
    tex =
        texture->Argb() + static_cast<size_t>(q.y0 + q.dv) * tw + static_cast<size_t>(q.x0 + q.du);
    tex_pitch = tw;
  } else {
    scratch.row.assign(static_cast<size_t>(n), kWhite);
    tex = scratch.row.data();
  }
  const Path path = Classify(st);
  const bool modulate = q.colour != kWhite;
  const FlatShading shading{path,     PickSpan(path, modulate), q.colour, AlphaRef(st),
                            modulate, t.depth && st.z_test,     q.zq};
  const size_t pitch = static_cast<size_t>(t.pitch);
  uint32_t* out = t.pixels + static_cast<size_t>(q.y0) * pitch + q.x0;
  if (!shading.depth) {
    // Without a depth test every pixel goes straight through the row kernel: all rows at once.
    shading.span(SpanRows{out, tex, n, rows, pitch, tex_pitch}, q.colour, shading.ref, st);
  } else {
    for (int k = 0; k < rows; ++k) {
      const size_t y = static_cast<size_t>(q.y0 + k);
      FlatRow(st, shading, t.pixels + y * pitch, t.depth + y * pitch, q.x0, n,
              tex + static_cast<size_t>(k) * tex_pitch);
    }
  }
  return static_cast<uint64_t>(n) * static_cast<uint64_t>(rows);
}

}  // namespace MERIDIAN_KERNELS
