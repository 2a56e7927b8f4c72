/*
 * Paints the two title-screen sheets procedurally and packs them into 32-bit pixels with a one-bit
 * alpha. Hashed value noise (HashU, then Rand, Noise and Fbm) drives every texture, and Ramp,
 * Paint and Plaque turn per-pixel distances into antialiased, alpha-blended shapes. DrawMain01
 * layers sky, land, pagoda, foreground, logo and bar in that order on an 800×700 canvas, with the
 * button cells and medallions below the bar. DrawMain02 lays out the selection window, its two
 * alcoves, the confirm buttons and the dialog frame on 512×512. DrawTitleArt draws both canvases
 * and passes each through ToOneBitAlpha; every noise call uses a fixed seed, so the painting
 * repeats exactly from run to run.
 */
#include "art/TitleArt.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "art/Canvas.h"
#include "platform/FontFace.h"

namespace demo {
namespace {

// ---- small tools -------------------------------------------------------------------------

uint32_t HashU(int x, int y, uint32_t seed) {
  // Multiplies each input by its own odd constant, xors them, then runs a multiply and xor-shift
  // mix; unsigned arithmetic wraps, so negative coordinates are also fine.
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
               seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}
float Rand(int x, int y, uint32_t seed) {
  // Keeps the low 24 bits and divides by 2^24, giving a value in [0, 1) that a float holds
  // exactly.
  return static_cast<float>(HashU(x, y, seed) & 0xFFFFFF) / 16777216.0f;
}
float Noise(float x, float y, uint32_t seed) {
  // Value noise: random values on the integer lattice, blended bilinearly; floor rather than
  // truncation keeps cells correct for negative inputs.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Smoothstep fade of the fraction, so the blend has no visible crease at cell borders; e.g. tx
  // 0.25 becomes 0.0625 × 2.5 = 0.15625.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Rand(ix, iy, seed), b = Rand(ix + 1, iy, seed);
  const float c = Rand(ix, iy + 1, seed), d = Rand(ix + 1, iy + 1, seed);
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}
// Octaves of noise at a base cell size in pixels; 0..1.
float Fbm(float x, float y, float cell, int octaves, uint32_t seed) {
  float sum = 0, weight = 0, w = 1;
  for (int i = 0; i < octaves; ++i) {
    // Each octave halves the cell (doubling the detail) and halves its weight, and shifts the seed
    // by 977 so the octaves are not copies of one another.
    sum += Noise(x / cell, y / cell, seed + static_cast<uint32_t>(i) * 977u) * w;
    weight += w;
    w *= 0.5f;
    cell *= 0.5f;
  }
  // Dividing by the summed weights keeps the result within 0..1; with 5 octaves the weights add to
  // 1.9375. At least one octave is needed, as every call here passes.
  return sum / weight;
}
float Step01(float e0, float e1, float x) {
  // Smoothstep between e0 and e1; e0 above e1 is allowed and reverses the ramp, as the crag's
  // light uses (1 at u ≤ -0.4, 0 at u ≥ 0.2). The two edges must differ.
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
Rgba Scale(Rgba c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
Rgba Add(Rgba c, Rgba d, float k) {
  // Adds `d` scaled by `k` to the colour channels and keeps c's alpha; nothing here clamps the
  // sum.
  return {c.r + d.r * k, c.g + d.g * k, c.b + d.b * k, c.a};
}
// A ramp through several colours at positions 0..1.
Rgba Ramp(std::initializer_list<std::pair<float, Rgba>> stops, float t) {
  // The stops must be in ascending order; t below the first stop or above the last takes that
  // stop's colour. E.g. GoldAt(0.5) lies between 0.35 and 0.8, a third of the way from kGold to
  // kGoldLo.
  auto it = stops.begin();
  if (t <= it->first) return it->second;
  for (auto prev = it++; it != stops.end(); prev = it++)
    if (t <= it->first)
      return Mix(prev->second, it->second, (t - prev->first) / (it->first - prev->first));
  return (stops.end() - 1)->second;
}

// Signed distance to a rounded box (negative inside).
float BoxDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  // Folds the point into one quadrant by symmetry; q is its offset past the box shrunk by r.
  // Example: box 0..10, r 2, point (5, 5) gives q = (-3, -3) and a distance of -3 - 2 = -5.
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float qx = std::fabs(x - cx) - ((x1 - x0) / 2 - r);
  const float qy = std::fabs(y - cy) - ((y1 - y0) / 2 - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  // Outside, the length of the positive part of q; inside, the larger (less negative) of qx, qy; r
  // must not exceed half the shorter side.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Paints the pixels of a box with a colour per pixel, blended by the colour's alpha.
template <typename F>
void Paint(Canvas& c, int x0, int y0, int x1, int y1, F&& colour) {
  // Clips the box to the canvas and samples each pixel at its centre; the returned alpha is the
  // blend amount, and colours with no alpha leave the pixel untouched.
  for (int y = std::max(y0, 0); y < std::min(y1, c.Height()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, c.Width()); ++x) {
      const Rgba k = colour(x + 0.5f, y + 0.5f);
      if (k.a > 0) c.Blend(x, y, {k.r, k.g, k.b, 1}, k.a);
    }
}

const Rgba kGoldHi = Hex(0xFFF0B8);
const Rgba kGold = Hex(0xE2A93C);
const Rgba kGoldLo = Hex(0x8A5A14);
const Rgba kInk = Hex(0x1A0C06);

// Gold metal by the height across a band (0 top, 1 bottom) with a bright rim at the top.
Rgba GoldAt(float t) {
  // 0 is the brightest gold and 1 the darkest, so callers pass small values for lit faces and
  // larger values lower down.
  return Ramp({{0, kGoldHi}, {0.35f, kGold}, {0.8f, kGoldLo}, {1, Hex(0x5A3608)}}, t);
}

// A rounded plaque: dark edge, a gold rim of `rim` pixels, then the inside from `fill`.
template <typename F>
void Plaque(Canvas& c, float x0, float y0, float x1, float y1, float r, float rim, F&& fill) {
  // Grows the box by a pixel on each side so the antialiased outer half-pixel is still sampled.
  Paint(c, static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2,
        static_cast<int>(y1) + 2, [&](float x, float y) {
          const float d = BoxDistance(x, y, x0, y0, x1, y1, r);
          // Coverage runs from 1 at half a pixel inside the edge to 0 half a pixel outside, which
          // smooths the outline.
          const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
          if (cover <= 0) return Rgba{};
          Rgba k;
          // Bands inwards from the edge: 1 px of ink, `rim` px of gold bevel, 1 px of dark line,
          // then the fill.
          if (d > -1.0f) {
            k = kInk;
          } else if (d > -1.0f - rim) {
            // The rim's bevel: lit on its outer top half, shaded below.
            const float across = (-d - 1.0f) / rim;
            const float v = (y - y0) / std::max(1.0f, y1 - y0);
            // The gold index falls from top to bottom of the plaque and is raised by up to 0.25
            // towards the rim's outer side; e.g. the inner edge of the top row gives 0, the outer
            // edge of the bottom row clamps to 1.
            k = GoldAt(std::clamp(v * 0.8f + (1 - across) * 0.25f, 0.0f, 1.0f));
          } else if (d > -2.0f - rim) {
            k = Hex(0x2A1204);
          } else {
            // The fill gets its depth measured from the inner dark line, starting at 0, so it can
            // shade or draw inset lines.
            k = fill(x, y, -d - 2 - rim);
          }
          k.a = cover;
          return k;
        });
}

// ---- the title painting ------------------------------------------------------------------

float Ridge(float x, float base, float amplitude, float cell, uint32_t seed) {
  // One row of 5-octave noise gives a skyline. n 0..1 maps the top from base + 0.3·amp down to
  // base - 1.3·amp; for the back layer (318, 95) that is rows 346.5 up to 194.5.
  const float n = Fbm(x, 0.5f, cell, 5, seed);
  return base - amplitude * (n * 1.6f - 0.3f);
}

// Uses Set, so it overwrites rows 0..505 and must be the first layer painted.
void PaintSky(Canvas& c) {
  for (int y = 0; y < 506; ++y)
    for (int x = 0; x < 800; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // The gradient reaches its last stop at row 380; rows below keep that colour, where the
      // hills will cover them.
      const float t = fy / 380.0f;
      Rgba k = Ramp({{0, Hex(0x070A22)},
                     {0.35f, Hex(0x1C1A46)},
                     {0.6f, Hex(0x4A2F5E)},
                     {0.8f, Hex(0xA4546A)},
                     {0.93f, Hex(0xE88A5A)},
                     {1, Hex(0xF6C27A)}},
                    t);
      // The moon and its halo.
      const float dm = std::hypot(fx - 612, fy - 138);
      // A halo falling off over about 70 px around the moon's centre at (612, 138).
      k = Add(k, Hex(0xFFE8C0), 0.55f * std::exp(-dm / 70.0f));
      if (dm < 42) {
        // Sphere shading: 1 at the disc's centre, 0 at its rim 42 px out.
        const float limb = std::sqrt(std::max(0.0f, 1 - (dm / 42) * (dm / 42)));
        const float mare = Fbm(fx, fy, 14, 3, 71);
        Rgba moon = Mix(Hex(0xE9D9B8), Hex(0xFFF8E4), limb * 0.7f + 0.3f);
        // Noise above 0.5..0.7 darkens the disc by up to 14% into patches.
        moon = Scale(moon, 0.86f + 0.14f * (1 - Step01(0.5f, 0.7f, mare)));
        // The last pixel of the radius is blended partially, antialiasing the moon's edge.
        k = Mix(k, moon, std::clamp(42 - dm, 0.0f, 1.0f));
      }
      // Stars fade towards the warm horizon.
      const float star = Rand(x, y, 5);
      // About 0.35% of pixels become stars, none within 60 px of the moon; b scales their
      // brightness from 0.35 to 1.
      if (star > 0.9965f && dm > 60) {
        const float b = (star - 0.9965f) / 0.0035f;
        // The fade over t 0.25..0.6 removes stars between rows 95 and 228.
        k = Add(k, Hex(0xFFFFF0), (0.35f + 0.65f * b) * (1 - Step01(0.25f, 0.6f, t)));
      }
      // Long clouds lit from below by the sunset.
      if (fy > 150 && fy < 340) {
        // Soft band: fades in over rows 150..200 and out over 290..340.
        const float band = Step01(150, 200, fy) * (1 - Step01(290, 340, fy));
        // Sampling x at 0.35 and y at 1.8 stretches the noise into long horizontal streaks.
        const float n = Fbm(fx * 0.35f, fy * 1.8f, 90, 5, 29);
        const float dens = Step01(0.5f, 0.72f, n) * band;
        if (dens > 0) {
          const Rgba lit = Mix(Hex(0x3B2A58), Hex(0xF2A270), Step01(170, 320, fy));
          // Thin cloud (n near the 0.5 threshold) gets the brighter rim colour.
          const Rgba edge = Add(lit, Hex(0xFFD8A0), 0.35f * (1 - Step01(0.5f, 0.6f, n)));
          k = Mix(k, edge, dens * 0.85f);
        }
      }
      c.Set(x, y, k);
    }
}

void PaintLand(Canvas& c) {
  // The haze colour that distant layers fade towards.
  const Rgba horizon = Hex(0xE08A66);
  struct Layer {
    float base, amp, cell;
    uint32_t seed;
    Rgba near, far;
    float haze;
  };
  // Back to front; each later layer is darker, lower and less hazy, so it is drawn over the one
  // before.
  const Layer layers[] = {
      {318, 95, 210, 11, Hex(0x6A4A78), Hex(0x8E5E80), 0.55f},
      {372, 85, 150, 23, Hex(0x3A2C58), Hex(0x5A3E6A), 0.3f},
      {430, 60, 120, 37, Hex(0x1E1936), Hex(0x2C2244), 0.12f},
  };
  for (int li = 0; li < 3; ++li) {
    const Layer& L = layers[li];
    for (int x = 0; x < 800; ++x) {
      const float fx = static_cast<float>(x);
      const float top = Ridge(fx, L.base, L.amp, L.cell, L.seed);
      // The same ridge from only two octaves, without the fine jags, used for shading.
      auto smooth = [&](float at) {
        return L.base - L.amp * (Fbm(at, 0.5f, L.cell, 2, L.seed) * 1.6f - 0.3f);
      };
      const float smooth_top = smooth(fx), smooth_right = smooth(fx + 4);
      // Starts a row above the top so the partly covered edge pixel is blended too.
      for (int y = std::max(0, static_cast<int>(top) - 1); y < 506; ++y) {
        const float fy = static_cast<float>(y);
        const float cover = std::clamp(fy + 1 - top, 0.0f, 1.0f);
        // Depth below a smoothed ridge, so the ridge's jagged edge does not streak downwards.
        const float depth = Step01(0, 120, fy - smooth_top);
        Rgba k = Mix(L.far, L.near, depth);
        // Moonlight on the slopes that face it (the moon is to the right, high).
        const float slope = smooth_right - smooth_top;
        k = Add(k, Hex(0xFFC8A0),
                std::clamp(slope * 0.05f, 0.0f, 0.14f) * (1 - Step01(0, 90, fy - smooth_top)));
        // Multiplies by 0.92..1.08 with skewed noise for a rock texture.
        k = Scale(k, 0.92f + 0.16f * Fbm(fx + fy * 0.6f, fy, 28, 3, L.seed + 5));  // rock
        // Haze is strongest at the ridge (depth 0) and gone 120 px below it.
        k = Mix(k, horizon, L.haze * (1 - depth) * 0.6f);
        // A glow 2.5 px deep that brightens the very top of the ridge.
        k = Add(k, Hex(0xFFD8B8), 0.12f * std::exp(-(fy - top) / 2.5f));  // the lit ridge line
        c.Blend(x, y, k, cover);
      }
    }
    // Mist lying in the valleys in front of this layer.
    if (li < 2) {
      // Drawn after layers 0 and 1 only, so the next layer in front hides its lower part; centre
      // rows 372 and 420.
      const float my = li == 0 ? 372 : 420;
      for (int y = static_cast<int>(my) - 40; y < static_cast<int>(my) + 30; ++y)
        for (int x = 0; x < 800; ++x) {
          const float fx = static_cast<float>(x), fy = static_cast<float>(y);
          const float band = Step01(my - 40, my - 5, fy) * (1 - Step01(my, my + 30, fy));
          // The seed differs per layer so the two mist banks do not repeat each other.
          const float n = Fbm(fx * 0.5f, fy * 2, 70, 4, 91 + static_cast<uint32_t>(li));
          c.Blend(x, y, Hex(0xD8B8D0), band * Step01(0.35f, 0.75f, n) * 0.45f);
        }
    }
  }
}

// A pagoda on the middle ridge, its windows lit.
void PaintPagoda(Canvas& c) {
  const float cx = 168;
  // Uses the middle layer's ridge parameters, so the foot sits 6 px below that ridge at the same
  // column.
  const float ground = Ridge(cx, 372, 85, 150, 23) + 6;
  const Rgba dark = Hex(0x120E24);
  const Rgba rim = Hex(0x5A3E6A);
  // The crag it stands on.
  Paint(c, static_cast<int>(cx - 80), static_cast<int>(ground - 14), static_cast<int>(cx + 81),
        static_cast<int>(ground + 70), [&](float px, float py) {
          const float u = (px - cx) / 78;
          // The crag's top rises into a peak at cx and drops 80 px at 78 px to either side, with
          // up to 10 px of noise on it.
          const float top =
              ground - 6 + 80 * std::pow(std::fabs(u), 1.4f) + 10 * Fbm(px, 0, 10, 3, 5);
          if (py < top - 1) return Rgba{};
          Rgba k = Mix(Hex(0x231B3E), Hex(0x3A2C58), Step01(0, 60, py - top) * 0.6f);
          // A highlight on the left flank, full at u ≤ -0.4 and gone at u ≥ 0.2.
          k = Add(k, Hex(0xFFC8A0), 0.1f * std::exp(-(py - top) / 4) * Step01(0.2f, -0.4f, u));
          // The crag fades out between 40 and 70 px below the foot so it merges with the ridge.
          k.a = std::clamp(py - top + 1, 0.0f, 1.0f) * (1 - Step01(40, 70, py - ground));
          return k;
        });
  float y = ground;
  const int tiers = 5;
  for (int t = 0; t < tiers; ++t) {
    // Each tier is narrower and lower: tier 0 is 60×16 px, tier 4 is 24×11.2 px; the roof
    // overhangs the body by 14 px each side.
    const float w = 30 - t * 4.5f, h = 16 - t * 1.2f;
    const float roof = w + 14;
    // Body.
    Paint(c, static_cast<int>(cx - w), static_cast<int>(y - h), static_cast<int>(cx + w) + 1,
          static_cast<int>(y) + 1, [&](float px, float py) {
            Rgba k = dark;
            // Window columns repeat every 9 px and are 3.2 px wide; the +100 keeps fmod's argument
            // positive, since fmod of a negative value is negative.
            const bool window = std::fabs(std::fmod(px - cx + 100, 9.0f) - 4.5f) < 1.6f &&
                                py > y - h + 4 && py < y - 3;
            // Each window column gets its own shade, fixed per tier.
            if (window) k = Mix(Hex(0xFFB860), Hex(0xFFE6A0), Rand(static_cast<int>(px), t, 3));
            return k;
          });
    // Roof with upturned eaves.
    const float ry = y - h;
    Paint(c, static_cast<int>(cx - roof - 2), static_cast<int>(ry - 12),
          static_cast<int>(cx + roof + 3), static_cast<int>(ry + 2), [&](float px, float py) {
            const float u = std::fabs(px - cx) / roof;  // 0 centre .. 1 eave tip
            if (u > 1) return Rgba{};
            // The lower edge starts 1 px below the body's top and curls up 6 px at the tips.
            const float lower = ry + 1 - 6 * u * u * u;       // the eave curls up
            // The upper edge falls from 11 px above the body at the centre to 4 px above it at the
            // tips.
            const float upper = ry - 11 + 9 * u - 2 * u * u;  // the roof's slope
            if (py < upper || py > lower) return Rgba{};
            Rgba k = py < upper + 1.5f ? rim : dark;
            k.a = 1;
            return k;
          });
    // The next tier's body base is 10 px above this body's top, so it sits inside this roof.
    y = ry - 10;
  }
  // The spire.
  Paint(c, static_cast<int>(cx - 2), static_cast<int>(y - 26), static_cast<int>(cx + 3),
        static_cast<int>(y) + 1, [&](float px, float py) {
          // Width swings between 1.0 and 1.8 px along the spire's 26 px, giving it knobs.
          const float w = 1.4f + 0.8f * std::sin((py - y) * 0.9f) * 0.5f;
          return std::fabs(px - cx) < w ? dark : Rgba{};
        });
  // The glow of the lit windows in the mist.
  Paint(c, static_cast<int>(cx - 70), static_cast<int>(ground - 110), static_cast<int>(cx + 70),
        static_cast<int>(ground + 20), [&](float px, float py) {
          // A glow centred 40 px above the foot, wider than tall because x is scaled by 0.8.
          const float d = std::hypot((px - cx) * 0.8f, py - (ground - 40));
          Rgba k = Hex(0xFFB060);
          k.a = 0.16f * std::exp(-d / 35.0f);
          return k;
        });
}

// Pines in silhouette along both edges, and the grassy ground in front.
void PaintForeground(Canvas& c) {
  const Rgba ink = Hex(0x0A0816);
  struct Pine {
    float x, foot, height, width;
  };
  // The feet lie at row 520, below the bar's top; PaintBar later overwrites rows 506..599 with
  // Set, hiding them.
  const Pine pines[] = {{22, 520, 250, 48},  {78, 520, 190, 38},  {120, 520, 130, 28},
                        {700, 520, 160, 34}, {742, 520, 230, 46}, {788, 520, 280, 50},
                        {650, 520, 100, 22}};
  for (const Pine& p : pines) {
    const float top = p.foot - p.height;
    Paint(c, static_cast<int>(p.x - p.width - 2), static_cast<int>(top) - 2,
          static_cast<int>(p.x + p.width + 3), static_cast<int>(p.foot), [&](float px, float py) {
            const float v = (py - top) / p.height;  // 0 tip .. 1 foot
            // Tiers of branches: a saw-tooth outline widening downwards.
            const float tier = std::fmod(v * 7, 1.0f);
            // Reach grows from 15% of the width at the tip to the full width at the foot.
            const float reach = p.width * (0.15f + 0.85f * v) * (0.6f + 0.4f * tier);
            const float jag = 3 * Fbm(px, py, 6, 2, 7);
            // The trunk shows only in the bottom 15% of the tree, 5 px wide.
            const bool trunk = std::fabs(px - p.x) < 2.5f && v > 0.85f;
            const float d = std::fabs(px - p.x) - reach - jag;
            if (!trunk && d > 0.5f) return Rgba{};
            Rgba k = ink;
            k.a = trunk ? 1 : std::clamp(0.5f - d, 0.0f, 1.0f);
            return k;
          });
  }
  // The near hill the watcher stands on.
  for (int x = 0; x < 800; ++x) {
    const float fx = static_cast<float>(x);
    // The hill's top stays near row 478: ±10 px of sine plus 0..6 px of noise.
    const float top = 478 + 10 * std::sin(fx * 0.006f + 1.2f) + 6 * Fbm(fx, 0, 40, 3, 61);
    for (int y = static_cast<int>(top) - 1; y < 506; ++y) {
      const float fy = static_cast<float>(y);
      const float cover = std::clamp(fy + 1 - top, 0.0f, 1.0f);
      Rgba k = Mix(Hex(0x1A1630), ink, Step01(0, 20, fy - top));
      c.Blend(x, y, k, cover);
    }
  }
  // Fireflies.
  for (int i = 0; i < 26; ++i) {
    // Positions come from Rand with fixed seeds, so the 26 fireflies land at the same places each
    // time.
    const float fx = 40 + Rand(i, 1, 77) * 720, fy = 400 + Rand(i, 2, 77) * 95;
    // Those inside the central region above row 470 are skipped.
    if (fx > 230 && fx < 570 && fy < 470) continue;
    Paint(c, static_cast<int>(fx) - 6, static_cast<int>(fy) - 6, static_cast<int>(fx) + 7,
          static_cast<int>(fy) + 7, [&](float px, float py) {
            const float d = std::hypot(px - fx, py - fy);
            Rgba k = Hex(0xE8FF9A);
            // A hard core about 1.2 px across plus a soft halo falling off over 2.2 px.
            k.a = std::clamp(1.2f - d, 0.0f, 1.0f) + 0.35f * std::exp(-d / 2.2f);
            return k;
          });
  }
}

// Text as a coverage mask of the canvas's size.
std::vector<float> TextMask(int w, int h, platform::FontFace* face, const std::u32string& text,
                            int centre_x, int top, int spacing) {
  std::vector<float> mask(static_cast<size_t>(w) * h, 0);
  // Without a face the mask stays empty and the text is simply not drawn.
  if (!face) return mask;
  int width = 0;
  for (char32_t ch : text) width += face->GlyphFor(ch).advance + spacing;
  // Spacing goes between letters only, so the trailing one is removed before centring.
  width -= spacing;
  // Integer halving; e.g. a 401 px line centred at 400 starts at pen 200.
  int pen = centre_x - width / 2;
  const int base = top + face->Ascent();
  for (char32_t ch : text) {
    const platform::Glyph& g = face->GlyphFor(ch);
    for (int yy = 0; yy < g.height; ++yy)
      for (int xx = 0; xx < g.width; ++xx) {
        const int x = pen + g.left + xx, y = base - g.top + yy;
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        float& m = mask[static_cast<size_t>(y) * w + x];
        // Max rather than sum, so overlapping glyph edges never exceed full coverage.
        m = std::max(m, g.alpha[yy * g.width + xx] / 255.0f);
      }
    pen += g.advance + spacing;
  }
  return mask;
}

// The max of the mask over a disc: the text grown by a radius, for outlines and glows.
std::vector<float> Grow(const std::vector<float>& m, int w, int h, int r, int y0, int y1) {
  // A disc dilation costs (2r+1)² reads per pixel, so only rows y0 - r up to y1 + r are computed;
  // the rest stay zero.
  std::vector<float> out(m.size(), 0);
  for (int y = std::max(0, y0 - r); y < std::min(h, y1 + r); ++y)
    for (int x = 0; x < w; ++x) {
      float best = 0;
      // Stops scanning rows once full coverage is found, as nothing can exceed 1.
      for (int dy = -r; dy <= r && best < 1; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          if (dx * dx + dy * dy > r * r) continue;
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          best = std::max(best, m[static_cast<size_t>(sy) * w + sx]);
        }
      out[static_cast<size_t>(y) * w + x] = best;
    }
  return out;
}

std::unique_ptr<platform::FontFace> Face(int px, int weight,
                                         std::string_view family = "AR PL UMing TW",
                                         bool latin = false) {
  platform::FontRequest req;
  req.family = family;
  req.pixel_height = px;
  req.weight = weight;
  // Asks for a face that can draw 'A', so a Latin subtitle gets a font that covers Latin.
  if (latin) req.must_draw = 'A';
  return platform::FontFace::Open(req, nullptr);
}

void PaintLogo(Canvas& c, const PictureWords& words) {
  // The masks cover only the top 170 rows, where the title and subtitle lie.
  const int w = c.Width(), h = 170;
  auto big = Face(78, 700), small = Face(30, 400, words.face, words.latin);
  const std::u32string subtitle(words.subtitle);
  // The title is 78 px high, centred on column 400 with 6 px letter spacing, its top at row 22.
  const auto title = TextMask(w, h, big.get(), U"MERIDIAN", 400, 22, 6);
  const auto sub = TextMask(w, h, small.get(), subtitle, 400, 112, words.latin ? 2 : 0);
  // The rules either side stop short of the subtitle: a line of letters is wider than three
  // characters.
  int sub_width = 0;
  if (small)
    for (char32_t ch : subtitle) sub_width += small->GlyphFor(ch).advance + (words.latin ? 2 : 0);
  // A non-Latin subtitle uses a fixed 60 px half gap; with Latin, e.g. a 200 px subtitle gives 112
  // px.
  const float gap = words.latin ? sub_width / 2.0f + 12 : 60.0f;
  std::vector<float> all(title.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = std::max(title[i], sub[i]);
  // Title and subtitle share one outline (3 px) and one glow (9 px), grown from their combined
  // mask over rows 10..150.
  const auto outline = Grow(all, w, h, 3, 10, 150);
  const auto glow = Grow(all, w, h, 9, 10, 150);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      // Per pixel the order is glow, dark outline, gold title, pale subtitle, so each layer covers
      // the one before.
      if (glow[i] > 0) c.Blend(x, y, Hex(0xFFB050), glow[i] * 0.18f);
      if (outline[i] > 0) c.Blend(x, y, Hex(0x1A0A04), outline[i] * 0.9f);
      if (title[i] > 0) {
        // Gold lettering, bright on top, with a fine bright seam through the middle.
        const float t = std::clamp((y - 34) / 62.0f, 0.0f, 1.0f);
        Rgba k = Ramp({{0, Hex(0xFFF6CC)},
                       {0.45f, Hex(0xF2C04E)},
                       {0.5f, Hex(0xFFE9A0)},
                       {0.55f, Hex(0xC98A22)},
                       {1, Hex(0x7A4A10)}},
                      t);
        c.Blend(x, y, k, title[i]);
      }
      if (sub[i] > 0) c.Blend(x, y, Hex(0xF4E6C8), sub[i]);
    }
  // Thin rules either side of the subtitle.
  const float inner_left = 400 - gap, inner_right = 400 + gap;
  // Each rule is 90 px long; with the 60 px gap they run from 250 to 340 and from 460 to 550.
  const float outer_left = inner_left - 90, outer_right = inner_right + 90;
  for (int side = -1; side <= 1; side += 2)
    Paint(c, static_cast<int>(side < 0 ? outer_left : inner_right), 126,
          static_cast<int>(side < 0 ? inner_left : outer_right), 131, [&](float px, float py) {
            const float u = side < 0 ? (px - outer_left) / 90 : (outer_right - px) / 90;
            Rgba k = GoldAt(0.3f);
            // Rows 126..130 with soft edges around 128.5; the rule fades in over the 54 px at its
            // outer end.
            k.a = std::clamp(1.2f - std::fabs(py - 128.5f), 0.0f, 1.0f) * Step01(0, 0.6f, u);
            return k;
          });
}

// The lacquered bar under the painting, with a socket for each main button.
void PaintBar(Canvas& c) {
  // Set overwrites rows 506..599, including the pine feet and anything else painted there before.
  for (int y = 506; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      Rgba k;
      // Gold bands top (rows 506..512) and bottom (595..599), lacquer between.
      if (y < 513) {
        k = GoldAt((fy - 506) / 7);
      } else if (y >= 595) {
        k = GoldAt((fy - 595) / 5);
      } else {
        // Strongly stretched noise gives fine horizontal grain; it scales the colour by 0.8..1.2.
        const float grain = Fbm(fx * 0.08f, fy * 1.5f, 20, 4, 17);
        k = Mix(Hex(0x3A1410), Hex(0x1A0806), Step01(513, 595, fy));
        k = Scale(k, 0.8f + 0.4f * grain);
        // A fret border: a thin gold line near each edge.
        if (y == 518 || y == 589) k = Mix(k, kGold, 0.7f);
      }
      c.Set(x, y, k);
    }
  for (int i = 0; i < 3; ++i) {
    // Three sockets 194 px wide, 244 px apart, at columns 59, 303 and 547.
    const float x0 = 59 + 244.0f * i, x1 = 253 + 244.0f * i;
    Paint(c, static_cast<int>(x0) - 2, 522, static_cast<int>(x1) + 3, 571, [&](float px, float py) {
      const float d = BoxDistance(px, py, x0, 523, x1, 569, 9);
      if (d > 1.5f) return Rgba{};
      Rgba k;
      if (d > -0.5f) {
        k = GoldAt(0.35f);  // the socket's rim
      } else {
        // A dark well, shaded at its top edge.
        k = Mix(Hex(0x050101), Hex(0x1C0806), Step01(523, 569, py));
        // The well darkens to 60% at its rim and reaches full tone 6 px in.
        k = Scale(k, 0.6f + 0.4f * Step01(0, 6, -d));
      }
      // Coverage reaches 0 at 1.5 px outside, softening the rim's outer edge.
      k.a = std::clamp(1.5f - d, 0.0f, 1.0f);
      return k;
    });
  }
  // Jade knots between the sockets and at both ends.
  for (float gx : {28.0f, 280.5f, 524.5f, 772.0f}) {
    Paint(c, static_cast<int>(gx) - 14, 530, static_cast<int>(gx) + 15, 563,
          [&](float px, float py) {
            // The L1 distance makes a diamond: 13 px out, the outer 3 px gold.
            const float d = std::fabs(px - gx) + std::fabs(py - 546.5f);
            if (d > 13) return Rgba{};
            Rgba k = d > 10 ? GoldAt((py - 534) / 25)
                            : Mix(Hex(0x9CE8C0), Hex(0x1F6E4E),
                                  std::clamp(d / 10 + (py - 546) / 30, 0.0f, 1.0f));
            k.a = std::clamp(13.5f - d, 0.0f, 1.0f);
            return k;
          });
  }
}

// Red lacquer: brighter at the top, a soft sheen band.
Rgba Lacquer(float v, bool lit) {
  // The lit version is brighter for pressed buttons.
  Rgba k = lit ? Ramp({{0, Hex(0xE2622C)}, {0.5f, Hex(0xA8281A)}, {1, Hex(0x4E0A06)}}, v)
               : Ramp({{0, Hex(0xB23A26)}, {0.45f, Hex(0x7E1A14)}, {1, Hex(0x3A0806)}}, v);
  // A bell-shaped sheen centred at 18% of the height, about 0.1 of the height wide.
  return Add(k, Hex(0xFFD0B0), 0.18f * std::exp(-std::pow((v - 0.18f) / 0.1f, 2.0f)));
}

// x1 and y1 are the last pixels of the cell, hence the +1 to reach an exclusive edge.
void MainButtonCells(Canvas& c, int x0, int y0, int x1, int y1, bool pressed) {
  const float fy0 = static_cast<float>(y0), fy1 = static_cast<float>(y1) + 1;
  // A pressed cell has a thinner rim (1.5 px against 2.5), which leaves more of the lit inside
  // showing.
  Plaque(c, static_cast<float>(x0), fy0, static_cast<float>(x1) + 1, fy1, 7, pressed ? 1.5f : 2.5f,
         [&](float x, float y, float depth) {
           const float v = (y - fy0) / (fy1 - fy0);
           Rgba k = Lacquer(v, pressed);
           if (pressed) {
             // Lit from within while active.
             const float d = std::hypot((x - (x0 + x1) / 2.0f) / 70, (y - (fy0 + fy1) / 2) / 12);
             // An elliptical glow 70 by 12 px around the cell's centre.
             k = Add(k, Hex(0xFFA040), 0.35f * std::exp(-d * d));
           }
           // The inside is darkened to 75% against its dark line, back to full 3 px in.
           return Scale(k, 0.75f + 0.25f * Step01(0, 3, depth));
         });
  // Small gold studs at both ends.
  for (float sx : {x0 + 10.0f, x1 - 9.0f}) {
    const float sy = (fy0 + fy1) / 2;
    Paint(c, static_cast<int>(sx) - 4, static_cast<int>(sy) - 4, static_cast<int>(sx) + 5,
          static_cast<int>(sy) + 5, [&](float px, float py) {
            const float d = std::hypot(px - sx, py - sy);
            Rgba k = GoldAt(std::clamp((py - sy + 3) / 7, 0.0f, 1.0f));
            k.a = std::clamp(3.0f - d, 0.0f, 1.0f);
            return k;
          });
  }
}

// A round button: a gold ring around lacquer with a cross or a tick.
void Medallion(Canvas& c, float cx, float cy, bool tick, bool pressed) {
  // The pressed glyph sits 1 px lower, so it looks pushed in.
  const float r = 19, glyph_y = cy + (pressed ? 1.0f : 0.0f);
  Paint(c, static_cast<int>(cx - r) - 2, static_cast<int>(cy - r) - 2, static_cast<int>(cx + r) + 3,
        static_cast<int>(cy + r) + 3, [&](float x, float y) {
          const float d = std::hypot(x - cx, y - cy);
          if (d > r + 0.5f) return Rgba{};
          Rgba k;
          // Bands from the outside: 1 px ink, 3 px gold, 1 px dark, then the face.
          if (d > r - 1) {
            k = kInk;
          } else if (d > r - 4) {
            k = GoldAt(std::clamp((y - (cy - r)) / (2 * r), 0.0f, 1.0f));
          } else if (d > r - 5) {
            k = Hex(0x2A1204);
          } else {
            const float v = (y - (cy - r)) / (2 * r);
            // The tick face is green, the cross face uses the unlit lacquer.
            k = tick ? Ramp({{0, Hex(0x6ED8A0)}, {0.5f, Hex(0x1F7A52)}, {1, Hex(0x0C3A26)}}, v)
                     : Lacquer(v, false);
            // Pressed: a warm glow strongest at the centre, then the whole face dimmed to 85%.
            if (pressed) k = Scale(Add(k, Hex(0xFFC070), 0.25f * (1 - d / r)), 0.85f);
            // The glyph, in pale gold.
            float g;
            if (tick) {
              g = std::min(DistanceToSegment(x, y, cx - 8, glyph_y, cx - 2, glyph_y + 6),
                           DistanceToSegment(x, y, cx - 2, glyph_y + 6, cx + 9, glyph_y - 7));
            } else {
              g = std::min(DistanceToSegment(x, y, cx - 7, glyph_y - 7, cx + 7, glyph_y + 7),
                           DistanceToSegment(x, y, cx + 7, glyph_y - 7, cx - 7, glyph_y + 7));
            }
            // A dark outline to 4.2 px from the strokes, then pale gold to 2.6 px, each with a 1
            // px soft edge.
            if (g < 4.2f) k = Mix(k, kInk, std::clamp(4.2f - g, 0.0f, 1.0f));
            if (g < 2.6f)
              k = Mix(k, Mix(kGoldHi, kGold, (y - cy + 8) / 16), std::clamp(2.6f - g, 0.0f, 1.0f));
          }
          k.a = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
          return k;
        });
}

// The order matters: the sky and the bar overwrite with Set, everything else blends over what came
// before.
Canvas DrawMain01(const PictureWords& words) {
  Canvas c(800, 700);
  PaintSky(c);
  PaintLand(c);
  PaintPagoda(c);
  PaintForeground(c);
  PaintLogo(c, words);
  PaintBar(c);
  // Rows from 600 hold separate button images: a raised cell, a pressed cell, and unpressed and
  // pressed medallions.
  MainButtonCells(c, 1, 603, 179, 633, false);
  MainButtonCells(c, 1, 642, 175, 669, true);
  Medallion(c, 263.5f, 628, false, false);
  Medallion(c, 397.5f, 628, false, true);
  Medallion(c, 442.5f, 628, false, true);
  Medallion(c, 263.5f, 674, true, false);
  Medallion(c, 361.5f, 674, true, true);
  return c;
}

// ---- the selection window ----------------------------------------------------------------

// Dark lacquer with a faint cloud pattern.
Rgba Panel(float x, float y, float top, float bottom) {
  Rgba k = Mix(Hex(0x2A1A14), Hex(0x120A08), Step01(top, bottom, y));
  const float n = Fbm(x, y, 40, 4, 131);
  // |sin(18n)| nears 1 along thin contours of the noise; those contours become a faint warm swirl.
  const float swirl = std::fabs(std::sin(n * 18));
  return Add(Scale(k, 0.9f + 0.15f * n), Hex(0x6A4020), 0.05f * Step01(0.85f, 1.0f, swirl));
}

void PaintAlcove(Canvas& c, float cx, float foot) {
  // The alcove is 146 px wide, from row 58 to 298; above row 100 its top is a half-ellipse 73 px
  // across and 42 px high.
  const float x0 = cx - 73, x1 = cx + 73, top = 58, arch = 100, bottom = 298;
  Paint(c, static_cast<int>(x0) - 2, static_cast<int>(top) - 2, static_cast<int>(x1) + 3,
        static_cast<int>(bottom) + 3, [&](float x, float y) {
          // Inside: below the arch's circle top and within the box.
          float d;
          if (y < arch) {
            // The normalised elliptic distance is scaled by 73 to approximate pixels, so the frame
            // keeps about the same width around the arch.
            d = std::hypot((x - cx) / 73, (y - arch) / (arch - top)) * 73 - 73;
          } else {
            d = std::max(std::fabs(x - cx) - 73, y - bottom);
          }
          if (d > 1) return Rgba{};
          Rgba k;
          if (d > -3) {
            // A 3 px gold frame, a 1 px ink line, then the inside.
            k = GoldAt(std::clamp((y - top) / (bottom - top), 0.0f, 1.0f) * 0.6f + 0.1f);
          } else if (d > -4) {
            k = kInk;
          } else {
            // Night blue deepening upwards, a shaft of light and the glow round the feet.
            const float v = (y - top) / (bottom - top);
            k = Mix(Hex(0x0C0E26), Hex(0x2A2450), v);
            const float shaft =
                std::exp(-std::pow((x - cx) / (18 + 30 * v), 2.0f)) * (0.25f + 0.4f * v);
            k = Add(k, Hex(0x8C84C8), shaft * 0.35f);
            // An elliptical glow 60 by 16 px centred on the foot row.
            const float feet = std::hypot((x - cx) / 60, (y - foot) / 16);
            k = Add(k, Hex(0xFFB060), 0.45f * std::exp(-feet * feet));
            // Stars in the alcove's sky.
            if (Rand(static_cast<int>(x), static_cast<int>(y), 313) > 0.993f && v < 0.5f)
              k = Add(k, Hex(0xFFFFFF), 0.6f);
          }
          k.a = std::clamp(1 - d, 0.0f, 1.0f);
          return k;
        });
  // The stone disc the hero stands on.
  Paint(c, static_cast<int>(cx - 56), static_cast<int>(foot - 16), static_cast<int>(cx + 57),
        static_cast<int>(foot + 22), [&](float x, float y) {
          // The disc's top face is an ellipse 52 by 13 px; its outer 10% is a gold ring.
          const float e = std::hypot((x - cx) / 52, (y - foot) / 13);
          const float side = y - foot;  // the disc's thickness shows below
          Rgba k;
          float cover;
          if (e <= 1) {
            k = Mix(Hex(0x8A7A70), Hex(0x4A3E3C), Step01(-13, 13, y - foot));
            if (e > 0.9f) k = GoldAt(0.3f);
            // Coverage falls to 0 over the last 2.5% of the radius, antialiasing the edge.
            cover = std::clamp((1 - e) * 40, 0.0f, 1.0f);
          } else {
            // The same ellipse moved 6 px down; where it shows below the top face it forms the
            // disc's side.
            const float e2 = std::hypot((x - cx) / 52, (y - foot - 6) / 13);
            if (e2 > 1 || side < 0) return Rgba{};
            k = Hex(0x2E2420);
            cover = std::clamp((1 - e2) * 40, 0.0f, 1.0f);
          }
          k.a = cover;
          return k;
        });
}

Canvas DrawMain02() {
  Canvas c(512, 512);
  // The window: rows 1 to 351, columns 1 to 473.
  Plaque(c, 1, 1, 474, 352, 12, 4, [&](float x, float y, float depth) {
    Rgba k = Panel(x, y, 1, 352);
    // A fine inner gold line.
    if (std::fabs(depth - 6) < 0.7f) k = Mix(k, kGold, 0.8f);
    return k;
  });
  // The title's ribbon.
  Paint(c, 78, 16, 398, 54, [&](float x, float y) {
    const float cx = 237, cy = 34.5f;
    const float u = std::fabs(x - cx);
    // The ribbon's half height narrows by 0.9 px per px beyond 138 px from the centre, reaching 0
    // near 156 px; pixels past that are skipped.
    const float half = 16 - std::max(0.0f, u - 138) * 0.9f;  // pointed ends
    const float d = std::max(std::fabs(y - cy) - half, u - 158);
    if (d > 0.5f || half <= 0) return Rgba{};
    Rgba k;
    // A 2 px gold border around a lacquer face.
    if (d > -2) {
      k = GoldAt(std::clamp((y - 18) / 33, 0.0f, 1.0f));
    } else {
      k = Lacquer((y - 18) / 33, false);
    }
    k.a = std::clamp(0.5f - d, 0.0f, 1.0f);
    return k;
  });
  // Two alcoves, both with their stone disc at row 256.
  PaintAlcove(c, 127, 256);
  PaintAlcove(c, 358.5f, 256);
  // Name plates and the sockets of the confirm buttons.
  for (float nx : {79.0f, 315.0f}) {
    // Name plates 91 px wide at rows 66..95, and below each a dark socket at rows 306..342.
    Plaque(c, nx, 66, nx + 91, 95, 6, 1.5f, [&](float, float y, float) {
      return Mix(Hex(0x24140C), Hex(0x0C0604), Step01(66, 95, y));
    });
    Paint(c, static_cast<int>(nx) - 2, 305, static_cast<int>(nx) + 94, 344, [&](float x, float y) {
      const float d = BoxDistance(x, y, nx - 1, 306, nx + 92, 342, 6);
      if (d > 1) return Rgba{};
      Rgba k = d > -1 ? GoldAt(0.4f) : Mix(Hex(0x050202), Hex(0x1A0A06), Step01(306, 342, y));
      k.a = std::clamp(1 - d, 0.0f, 1.0f);
      return k;
    });
  }
  // The confirm buttons: raised and pressed.
  MainButtonCells(c, 1, 352, 88, 381, false);
  MainButtonCells(c, 93, 352, 175, 379, true);
  // The dialog frame: columns 5 to 500, rows 385 to 505.
  Plaque(c, 5, 385, 501, 506, 10, 3.5f, [&](float x, float y, float depth) {
    Rgba k = Panel(x, y, 385, 506);
    if (std::fabs(depth - 5) < 0.7f) k = Mix(k, kGold, 0.75f);
    return k;
  });
  // Jade roundels at both ends of the dialog.
  for (float gx : {48.0f, 458.0f}) {
    Paint(c, static_cast<int>(gx) - 24, 421, static_cast<int>(gx) + 25, 470, [&](float x, float y) {
      const float d = std::hypot(x - gx, y - 445.5f);
      if (d > 22.5f) return Rgba{};
      // From the outside: a gold ring from 19 to 22.5 px, the jade, a gold ring from 5 to 8 px,
      // then a dark hole.
      Rgba k = d > 19 ? GoldAt((y - 423) / 45)
                      : Mix(Hex(0x9CE8C0), Hex(0x155A3E),
                            std::clamp(d / 19 * 0.7f + (y - 430) / 60, 0.0f, 1.0f));
      if (d < 8 && d > 5) k = GoldAt(0.3f);  // the hole of the bi disc
      if (d <= 5) k = Hex(0x120A08);
      k.a = std::clamp(22.5f - d, 0.0f, 1.0f);
      return k;
    });
  }
  return c;
}

// Five bits a colour with ordered dithering, one bit of alpha; values written so that the
// loader's conversion is exact.
std::vector<uint32_t> ToOneBitAlpha(const Canvas& c) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<uint32_t> out(static_cast<size_t>(c.Width()) * c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const Rgba p = c.At(x, y);
      // Pixels under half alpha stay zero, fully transparent; every other pixel gets a full alpha
      // byte.
      if (p.a < 0.5f) continue;
      // A per-cell bias in (0, 1) from the 4×4 pattern; e.g. v = 0.5 gives 15.5 + bias, which
      // rounds to 15 in half the cells and 16 in the others.
      const float bias = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
      auto q = [&](float v) {
        const int five = std::clamp(static_cast<int>(std::floor(v * 31 + bias)), 0, 31);
        // Widens 5 bits to 8 by repeating the top bits: 31 becomes 255, 0 stays 0, 16 becomes 132.
        return static_cast<uint32_t>(five << 3 | five >> 2);
      };
      out[static_cast<size_t>(y) * c.Width() + x] =
          0xFF000000u | q(p.r) << 16 | q(p.g) << 8 | q(p.b);
    }
  return out;
}

}  // namespace

std::vector<TitlePicture> DrawTitleArt(const PictureWords& words) {
  std::vector<TitlePicture> out;
  // The initialiser list is built first, so both canvases are drawn before either is converted.
  for (auto& [name, canvas] : {std::pair<std::string, Canvas>{"main-01.tga", DrawMain01(words)},
                               std::pair<std::string, Canvas>{"main-02.tga", DrawMain02()}})
    out.push_back({name, canvas.Width(), canvas.Height(), ToOneBitAlpha(canvas)});
  return out;
}

}  // namespace demo
