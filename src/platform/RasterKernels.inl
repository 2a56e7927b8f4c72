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

template <Path P, bool kModulate>
MERIDIAN_KERNEL_TARGET void SpanSse2(uint32_t* dst, const uint32_t* src, int n, uint32_t colour,
                                     uint32_t ref, const PixelState& st) {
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
MERIDIAN_KERNEL_TARGET void SpanWide(uint32_t* dst, const uint32_t* src, int n, uint32_t colour,
                                     uint32_t ref, const PixelState& st) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i col = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
  const __m256i vref = _mm256_set1_epi16(static_cast<int16_t>(ref));
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const bool skip_clear = ref >= 1 || P == Path::kSrcAlpha;
  const bool copy_solid = P != Path::kAdditive && (colour >> 24) == 255;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i a = _mm256_and_si256(s, alpha_bits);
    if (skip_clear && _mm256_testz_si256(a, a)) continue;
    if (copy_solid && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha_bits)) == -1) {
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
  SpanSse2<P, kModulate>(dst + i, src + i, n - i, colour, ref, st);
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
#define MERIDIAN_SPAN SpanScalar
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
      return SpanScalar<Path::kGeneric, false>;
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

  for (int y = y0; y < y1; ++y) {
    int r = whole_rows ? y - static_cast<int>(ty) : static_cast<int>(std::floor((y - ty) / sy));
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

MERIDIAN_KERNEL_TARGET uint64_t DrawTriangle(const RasterTarget& t, const PixelState& st,
                                             const Texture* texture, const ScreenVertex& a,
                                             const ScreenVertex& b_in, const ScreenVertex& c_in,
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
    uint32_t* gathered = scratch.row.data();
    const uint32_t* tex = gathered;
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
          if (du == int64_t{1} << 32) {
            // One texel a pixel: the row is read where it lies.
            tex = trow + (u >> 32);
          } else {
            for (int i = 0; i < n; ++i, u += du) gathered[i] = trow[u >> 32];
          }
        } else {
          for (int i = 0; i < n; ++i, u += du)
            gathered[i] = trow[std::clamp<int64_t>(u >> 32, 0, tw - 1)];
        }
      } else {
        for (int i = 0; i < n; ++i) {
          const int tx = Wrap(static_cast<int>(std::floor(ustart + ustep * i)), tw);
          const int ty = Wrap(static_cast<int>(std::floor(vstart + vstep * i)), th);
          gathered[i] =
              texels[static_cast<size_t>(ty) * static_cast<size_t>(tw) + static_cast<size_t>(tx)];
        }
      }
    } else {
      std::fill_n(gathered, n, kWhite);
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
        if (st.z_func == D3DCMP_LESSEQUAL) return LessEqualRun(zq, zs, i, n);
        while (i < n && Compare(st.z_func, zq, zs[i])) ++i;
        return i;
      };
      const uint32_t ca = a.colour >> 24;
      for (int i = 0; i < n;) {
        const int end = run_end(i);
        if (end > i) {
          span(row + lo + i, tex + i, end - i, a.colour, ref, st);
          if (depth && st.z_write) {
            // Written without a branch, so that the loop is vector code.
            uint16_t* zw = zrow + lo;
            if (modulate) {
              for (int k = i; k < end; ++k) zw[k] = Mul255(tex[k] >> 24, ca) >= ref ? zq : zw[k];
            } else {
              for (int k = i; k < end; ++k) zw[k] = (tex[k] >> 24) >= ref ? zq : zw[k];
            }
          }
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

}  // namespace MERIDIAN_KERNELS
