// The town's objects: houses, trees, bushes, rocks, fences and the furniture of the streets.
#include <algorithm>
#include <cmath>

#include "maps/Noise.h"
#include "maps/PropPaint.h"

namespace demo {
namespace {

// --- Houses -------------------------------------------------------------------------------

struct HouseStyle {
  // roof colours the roof, wall the front wall, and trim the timbers, the door and window frames
  // and the glazing bars.
  Rgba roof, wall, trim;
  int wall_kind;  // 0 plaster with timber, 1 stone, 2 planks
  int roof_kind;  // 0 clay tiles, 1 slate, 2 thatch
  bool awning = false;
  bool chimney = true;
};

// The picture is the footprint widened by the overhang on each side, and tall enough for the
// walls, the roof rise and 26 px more. For 3 × 2 cells, rise is 33.76, top 131.76 and the picture
// 116 × 195; the footprint's front edge is the picture's bottom row.
PropArt House(const std::string& name, int fw, int fh, const HouseStyle& st, uint32_t seed) {
  const float ov = 10;                         // roof overhang
  const float hs = 72;                         // wall height on screen
  const float rise = fh * kCell * 0.34f + 12;  // ridge height above the eaves
  const float top = hs + rise + 26;            // room above the footprint
  const int w = fw * kCell + static_cast<int>(2 * ov);
  const int h = static_cast<int>(top) + fh * kCell;
  Canvas c(w, h);
  const float fx0 = ov, fx1 = ov + fw * kCell;  // footprint in the picture
  const float fy0 = top, fy1 = top + fh * kCell;
  const float wall_top = fy1 - hs;
  const float eave_front = wall_top + 8, eave_back = fy0 - hs;
  // The ridge sits above the footprint's middle. The back slope shows only where eave_back lies
  // above it. Since eave_back − ridge = 12 − 5.12 × fh, a depth of 2 hides it and a depth of 3
  // shows it.
  const float ridge = (fy0 + fy1) / 2 - hs - rise;

  // Front wall.
  Rect(c, fx0, wall_top, fx1, fy1, [&](float x, float y) {
    Rgba col = st.wall;
    const float n = Fractal(x, y, 6, 3, seed);
    float k = 0.9f + 0.2f * n;
    if (st.wall_kind == 1) {  // stones
      // Stretching y by 1.4 makes the stones wider than tall, and pixels within 1.6 of a border
      // are mortar.
      const Cellular s = Worley(x, y * 1.4f, 11, seed + 3);
      k *= (s.f2 - s.f1 < 1.6f) ? 0.55f : 0.85f + 0.3f * Hash01(static_cast<int>(s.id), 0, 9);
    } else if (st.wall_kind == 2) {  // planks
      // Planks are 9 px tall with a 1.2-px dark seam, and each plank has its own tone.
      const float py = std::fmod(y, 9.0f);
      k *= py < 1.2f ? 0.6f : 0.9f + 0.15f * Hash01(static_cast<int>(y / 9), 0, seed);
      k *= 0.92f + 0.12f * ValueNoise(x, y * 8, 14, seed + 5);
    } else {  // plaster between timbers
      const float rel = x - fx0;
      // Posts stand at both ends and every third of the frontage. Beams run along the top, the
      // sill and 55% of the way down.
      const bool post = std::fmod(rel + 2, fw * kCell / 3.0f) < 6 || rel < 5 || fx1 - x < 5;
      const bool beam =
          y - wall_top < 14 || fy1 - y < 6 || std::fabs(y - (wall_top + hs * 0.55f)) < 3;
      if (post || beam) col = st.trim, k = 0.8f + 0.2f * ValueNoise(x, y * 4, 5, seed + 8);
    }
    // Darker under the eaves and towards the ground.
    const float t = (y - wall_top) / hs;
    // t is 0 at the wall's top and 1 at the ground. The shade under the eaves lifts by t = 0.4,
    // and the last fifth darkens to 0.88 at the foot.
    k *= 0.65f + 0.35f * std::min(1.0f, t * 2.5f);
    k *= 1.0f - 0.12f * std::max(0.0f, t - 0.8f) * 5;
    return Scale(col, k);
  });
  // Door and windows.
  const float door_w = 26, door_h = 44;
  // The door is centred, but moved 16 px right on an even width so it stands in the middle of a
  // cell. A width of 2 gives door_x 45, whose centre 58 is the middle of cell 1.
  const float door_x = (fx0 + fx1) / 2 - door_w / 2 + (fw % 2 ? 0 : 16);
  // The frame is drawn first, 3 px wider, and the door goes over it.
  Rect(c, door_x - 3, fy1 - door_h - 3, door_x + door_w + 3, fy1,
       [&](float, float) { return Scale(st.trim, 0.7f); });
  Rect(c, door_x, fy1 - door_h, door_x + door_w, fy1, [&](float x, float y) {
    // A dark line every 6.5 px marks the door's planks, and the door brightens toward the bottom.
    const float plank = std::fmod(x - door_x, 6.5f) < 1 ? 0.6f : 1.0f;
    return Scale(Hex(0x5A3A1E), (0.75f + 0.25f * ValueNoise(x, y * 6, 8, seed)) * plank *
                                    (0.8f + 0.2f * (y - (fy1 - door_h)) / door_h));
  });
  Ellipse(c, door_x + door_w - 6, fy1 - door_h / 2, 2, 2,
          [](float, float) { return Hex(0xD8B040); });
  for (int i = 0; i < fw; ++i) {
    const float wx = fx0 + i * kCell + 8;
    // There is one window per cell, skipped where it would come within 6 px of the door. For a
    // width of 3, the middle one (wx 50) goes and the outer ones at 18 and 82 stay.
    if (wx + 16 > door_x - 6 && wx < door_x + door_w + 6) continue;
    const float wy = wall_top + 24;
    Rect(c, wx - 2, wy - 2, wx + 18, wy + 22, [&](float, float) { return Scale(st.trim, 0.75f); });
    Rect(c, wx, wy, wx + 16, wy + 20, [&](float x, float y) {
      const bool bar = std::fabs(x - (wx + 8)) < 1 || std::fabs(y - (wy + 10)) < 1;
      if (bar) return Scale(st.trim, 0.6f);
      const float glow = 0.8f + 0.2f * ValueNoise(x, y, 6, seed + 17);
      return Scale(Hex(0xF2C860), glow);
    });
  }
  if (st.awning) {
    Poly(c,
         {{door_x - 22, fy1 - door_h - 14},
          {door_x + door_w + 22, fy1 - door_h - 14},
          {door_x + door_w + 30, fy1 - door_h + 6},
          {door_x - 30, fy1 - door_h + 6}},
         [&](float x, float y) {
           // Adding 40 keeps the value positive across the awning, so truncation gives stripes an
           // even 9 px wide.
           const bool stripe = static_cast<int>((x - door_x + 40) / 9) % 2 == 0;
           const float k = 0.8f + 0.3f * (y - (fy1 - door_h - 14)) / 20;
           return Scale(stripe ? Hex(0xC83C32) : Hex(0xF0E6D2), k);
         });
  }
  // Back slope (facing away, dim), then the front slope.
  auto roof_shade = [&](float x, float y, float light) {
    Rgba col = st.roof;
    float k = light;
    if (st.roof_kind == 0 || st.roof_kind == 1) {
      // Clay tile rows are 9 px tall and 11 px wide, slate 7 by 14, and odd rows shift by half a
      // tile.
      const float row_h = st.roof_kind == 0 ? 9.0f : 7.0f;
      const float ry = y - ridge;
      const int row = static_cast<int>(std::floor(ry / row_h));
      const float tile_w = st.roof_kind == 0 ? 11.0f : 14.0f;
      const float tx = x + (row % 2) * tile_w / 2;
      const float in_row = std::fmod(ry, row_h) / row_h;
      const float in_tile = std::fmod(tx, tile_w) / tile_w;
      // Each row brightens downward, the first tenth of a tile is a dark gap, and clay tiles round
      // over with the sine.
      k *= 0.7f + 0.3f * in_row;
      if (in_tile < 0.1f) k *= 0.75f;
      if (st.roof_kind == 0) k *= 0.85f + 0.3f * std::sin(in_tile * kPi);
      k *= 0.9f + 0.2f * Hash01(static_cast<int>(tx / tile_w), row, seed + 21);
    } else {
      // Thatch is noise stretched into vertical streaks, with a darker band every 14 px.
      const float streak = ValueNoise(x * 3, y * 0.4f, 6, seed + 23);
      k *= 0.7f + 0.45f * streak;
      if (std::fmod(y - ridge, 14.0f) < 2) k *= 0.8f;
    }
    return Scale(col, k);
  };
  // The back slope is drawn before the front slope, which starts at the ridge.
  if (eave_back < ridge)
    Rect(c, fx0 - ov, eave_back, fx1 + ov, ridge,
         [&](float x, float y) { return roof_shade(x, y, 0.55f); });
  // The front slope dims from 1.05 at the ridge to 0.8 at the front eave.
  Rect(c, fx0 - ov, ridge, fx1 + ov, eave_front, [&](float x, float y) {
    const float t = (y - ridge) / (eave_front - ridge);
    return roof_shade(x, y, 1.05f - 0.25f * t);
  });
  // Ridge cap and the eave's edge.
  Rect(c, fx0 - ov, ridge - 3, fx1 + ov, ridge + 2,
       [&](float x, float y) { return Scale(st.roof, 0.75f + 0.1f * ValueNoise(x, y, 4, seed)); });
  // The eave's dark edge is drawn after the slopes, so it lies on top of them.
  Rect(c, fx0 - ov, eave_front - 3, fx1 + ov, eave_front,
       [&](float, float) { return Scale(st.roof, 0.5f); });
  if (st.chimney) {
    // The chimney stands at 72% of the width and straddles the ridge, with a cap 3 px wider on
    // each side.
    const float cx = fx0 + fw * kCell * 0.72f;
    Rect(c, cx, ridge - 26, cx + 16, ridge + 14, [&](float x, float y) {
      const Cellular s = Worley(x, y * 1.5f, 6, seed + 31);
      // The shading runs from 1.15 on the chimney's left side to 0.95 on its right.
      return Scale(Hex(0x8A7A6A), (s.f2 - s.f1 < 1) ? 0.6f : 0.85f + 0.2f * (x - cx) / -16 + 0.3f);
    });
    Rect(c, cx - 2, ridge - 29, cx + 18, ridge - 24, [](float, float) { return Hex(0x5A5048); });
  }
  PropArt p = Finish(name, c);
  p.foot_x = static_cast<int>(fx0);
  p.foot_y = static_cast<int>(fy0);
  p.foot_w = fw;
  p.foot_h = fh;
  // Kind 1 gives the house the dividing line along the front of its footprint.
  p.kind = 1;
  // The shadow's centre sits 22 px right of and 6 px below the footprint's centre. Its radii are
  // larger than the footprint, so it reaches past the walls.
  p.shadow_cx = fw * kCell * 0.5f + 22;
  p.shadow_cy = fh * kCell * 0.5f + 6;
  p.shadow_rx = fw * kCell * 0.5f + 22;
  p.shadow_ry = fh * kCell * 0.5f + 14;
  p.shadow = 0.35f;
  return p;
}

// --- Trees, bushes, rocks -----------------------------------------------------------------

PropArt Tree(const std::string& name, int variant, uint32_t seed) {
  // Every variant uses a fixed 128 × 176 picture with the trunk's foot at (64, 160).
  const int w = 128, h = 176;
  Canvas c(w, h);
  const float base_x = 64, base_y = 160;  // the trunk's foot
  // The variant is the style's position: 0 broadleaf, 1 pine, 2 birch. Variants 0 and 2 share the
  // crown code.
  if (variant == 1) {                     // pine: stacked cones
    Rect(c, base_x - 5, base_y - 40, base_x + 5, base_y, [&](float x, float y) {
      return Scale(Hex(0x5A3C22),
                   0.7f + 0.3f * (x - base_x + 5) / 10 + 0.1f * ValueNoise(x, y * 5, 4, seed));
    });
    for (int tier = 0; tier < 4; ++tier) {
      // Each of the four cones stands 28 px above the last and is 9 px narrower, starting from a
      // 44-px half width at the bottom.
      const float ty = base_y - 34 - tier * 28;
      const float half = 44 - tier * 9;
      Poly(c, {{base_x, ty - 46}, {base_x + half, ty}, {base_x - half, ty}}, [&](float x, float y) {
        const float side = (x - base_x) / half;
        const float n = Fractal(x, y, 5, 3, seed + tier);
        // The +100 keeps the fmod argument positive over each cone, so the 7-px needle bands stay
        // evenly spaced.
        const float edge = std::fabs(std::fmod(y - ty + 100, 7.0f)) < 1.2f ? 0.8f : 1.0f;
        // Each cone darkens toward its right side.
        return Scale(Hex(0x2F6B3A), (0.85f - 0.35f * side + 0.35f * (n - 0.5f)) * edge);
      });
    }
  } else {
    const Rgba leaf = variant == 2 ? Hex(0x8FA83C) : Hex(0x3E8A36);
    Poly(c,
         {{base_x - 8, base_y},
          {base_x + 8, base_y},
          {base_x + 5, base_y - 70},
          {base_x - 5, base_y - 70}},
         [&](float x, float y) {
           const Rgba bark = variant == 2 ? Hex(0xD8D2C4) : Hex(0x5E4128);
           float k = 0.65f + 0.45f * (x - base_x + 8) / 16;
           // Birch bark gets dark flecks where the noise is above 0.72.
           if (variant == 2 && ValueNoise(x * 3, y, 5, seed) > 0.72f) k *= 0.3f;
           return Scale(bark, k * (0.85f + 0.3f * ValueNoise(x * 4, y * 0.5f, 4, seed + 2)));
         });
    // A crown of leafy balls, back ones first.
    struct Blob {
      float x, y, r;
    };
    std::vector<Blob> blobs;
    for (int i = 0; i < 14; ++i) {
      // Each ball lies at a random angle and a distance of up to 30 px from a point 100 px above
      // the trunk's foot. The spread is 1.2 times wider than tall, and the radii run from 20 to
      // 32.
      const float a = Hash01(i, 1, seed) * 2 * kPi, d = Hash01(i, 2, seed) * 30;
      blobs.push_back({base_x + std::cos(a) * d * 1.2f, base_y - 100 + std::sin(a) * d * 0.8f,
                       20 + Hash01(i, 3, seed) * 12});
    }
    // Sorted by y, so the higher, farther balls are painted first and the lower ones cover them.
    std::sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.y < b.y; });
    for (size_t i = 0; i < blobs.size(); ++i)
      Ball(c, blobs[i].x, blobs[i].y, blobs[i].r, leaf, seed + static_cast<uint32_t>(i), 0.6f, 4);
  }
  PropArt p = Finish(name, c);
  // A 1 × 1 footprint spanning x 48..80 and y 136..168, with the trunk's foot inside it.
  p.foot_x = static_cast<int>(base_x) - 16;
  p.foot_y = static_cast<int>(base_y) - 24;
  p.height = h;
  p.shadow_cx = 30;
  p.shadow_cy = 20;
  p.shadow_rx = 48;
  p.shadow_ry = 22;
  p.shadow = 0.4f;
  return p;
}

PropArt Bush(const std::string& name, uint32_t seed, Rgba leaf, bool berries) {
  Canvas c(64, 56);
  // Six balls scattered over about 24 × 14 px, with radii from 12 to 17.
  for (int i = 0; i < 6; ++i)
    Ball(c, 20 + Hash01(i, 1, seed) * 24, 22 + Hash01(i, 2, seed) * 14, 12 + Hash01(i, 3, seed) * 5,
         leaf, seed + static_cast<uint32_t>(i), 0.5f, 3);
  // Nine berry dots are drawn over the leaves.
  if (berries)
    for (int i = 0; i < 9; ++i)
      Ellipse(c, 14 + Hash01(i, 5, seed) * 36, 16 + Hash01(i, 6, seed) * 24, 2, 2,
              [](float, float) { return Hex(0xC0283C); });
  PropArt p = Finish(name, c);
  // A 1 × 1 footprint at (16, 24), under the middle of the bush.
  p.foot_x = 16;
  p.foot_y = 24;
  p.shadow_cx = 16;
  p.shadow_cy = 22;
  p.shadow_rx = 26;
  p.shadow_ry = 10;
  p.shadow = 0.3f;
  return p;
}

PropArt Rock(const std::string& name, int cells, uint32_t seed, Rgba base) {
  // The picture is cells × 32 wide plus 16, and 28 px taller. For 2 cells it is 80 × 92, with the
  // centre at (40, 52.8) and r 35.2.
  const int w = cells * kCell + 16, h = cells * kCell + 28;
  Canvas c(w, h);
  const float cx = w / 2.0f, cy = h - cells * kCell * 0.55f - 4;
  const float r = cells * kCell * 0.55f;
  std::vector<std::pair<float, float>> outline;
  for (int i = 0; i < 14; ++i) {
    const float a = i * 2 * kPi / 14;
    // The radius is jittered to 0.8–1.1 of r at 14 points. Points below the centre (positive sine)
    // are flattened to 0.6, so the base lies on the slanted ground.
    const float rr = r * (0.8f + 0.3f * Hash01(i, 0, seed));
    outline.push_back(
        {cx + std::cos(a) * rr, cy + std::sin(a) * rr * (std::sin(a) > 0 ? 0.6f : 0.95f)});
  }
  Poly(c, outline, [&](float x, float y) {
    const float nx = (x - cx) / r, ny = (y - cy) / r;
    // Light comes from the upper left, and Worley borders under 1 px become cracks.
    const float light = 0.55f - 0.45f * nx - 0.55f * ny;
    const Cellular s = Worley(x, y, 9, seed);
    const float crack = s.f2 - s.f1 < 1.0f ? 0.7f : 1.0f;
    return Scale(base, (0.55f + 0.5f * light + 0.25f * (Fractal(x, y, 6, 3, seed) - 0.5f)) * crack);
  });
  PropArt p = Finish(name, c);
  p.foot_x = 8;
  // For 2 cells, foot_y is 24, giving the square 8..72 by 24..88.
  p.foot_y = h - cells * kCell - 4;
  p.foot_w = p.foot_h = cells;
  p.shadow_cx = cells * 16.0f + 8;
  p.shadow_cy = cells * 16.0f + 4;
  p.shadow_rx = cells * 18.0f + 6;
  p.shadow_ry = cells * 10.0f + 4;
  p.shadow = 0.3f;
  return p;
}

// --- Fences, posts, town furniture --------------------------------------------------------

Rgba Wood(float x, float y, uint32_t seed, float k = 1) {
  // A shared wood tone whose noise is stretched along x, so the grain runs sideways; k brightens
  // or darkens it.
  return Scale(Hex(0x8A5E34), k * (0.8f + 0.3f * ValueNoise(x * 0.6f, y * 4, 6, seed)));
}

PropArt FenceH(const std::string& name, int cells, uint32_t seed) {
  const int w = cells * kCell, h = 56;
  Canvas c(w, h);
  const float ground = h - 10;
  // Two rails, 36 and 20 px above the ground line, each 5 px thick and shaded from 1.0 at the top
  // to 0.8 at the bottom.
  for (float y0 : {ground - 36, ground - 20})
    Rect(c, 0, y0, static_cast<float>(w), y0 + 5,
         [&](float x, float y) { return Wood(x, y, seed, 0.9f + 0.2f * (y - y0) / -5 + 0.1f); });
  for (int i = 0; i <= cells; ++i) {
    // There are cells + 1 posts, one on each cell edge, and the last is pulled in to w − 6 so it
    // stays inside. For 3 cells they stand at 0, 32, 64 and 90.
    const float px = std::min(static_cast<float>(w) - 6, i * 32.0f);
    Rect(c, px, ground - 44, px + 6, ground + 4, [&](float x, float y) {
      return Wood(x, y, seed + static_cast<uint32_t>(i), 0.7f + 0.5f * (x - px) / 6);
    });
    // A 5-px point caps each post.
    Poly(c, {{px, ground - 44}, {px + 3, ground - 49}, {px + 6, ground - 44}},
         [&](float x, float y) { return Wood(x, y, seed, 1.1f); });
  }
  PropArt p = Finish(name, c);
  p.foot_x = 0;
  // The footprint is one cell deep from y 24 and runs cells across.
  p.foot_y = static_cast<int>(ground) - 22;
  p.foot_w = cells;
  p.shadow_cx = cells * 16.0f;
  p.shadow_cy = 26;
  p.shadow_rx = cells * 16.0f;
  p.shadow_ry = 6;
  p.shadow = 0.25f;
  return p;
}

// One cell of a fence running down the map: a post and the rails to the next one.
PropArt FenceV(const std::string& name, uint32_t seed) {
  Canvas c(16, 88);
  const float ground = 80;
  // The rails are 5-px-wide strips 36 px tall, running down the screen on either side of the
  // post's height.
  for (float off : {36.0f, 20.0f})
    Poly(c,
         {{5, ground - off - 32},
          {10, ground - off - 32},
          {10, ground - off + 4},
          {5, ground - off + 4}},
         [&](float x, float y) { return Wood(x, y, seed, 0.85f); });
  Rect(c, 4, ground - 44, 11, ground + 4,
       [&](float x, float y) { return Wood(x, y, seed + 1, 0.7f + 0.5f * (x - 4) / 7); });
  PropArt p = Finish(name, c);
  // −8 centres the 16-px picture in its 32-px cell: the picture starts 8 px right of the cell's
  // left edge.
  p.foot_x = -8;
  p.foot_y = static_cast<int>(ground) - 30;
  p.shadow_cx = 16;
  p.shadow_cy = 16;
  p.shadow_rx = 8;
  p.shadow_ry = 16;
  p.shadow = 0.2f;
  return p;
}

PropArt Well(const std::string& name, uint32_t seed) {
  Canvas c(80, 120);
  const float cx = 40, base = 104;
  // Posts and the little roof.
  for (float px : {cx - 30, cx + 26})
    Rect(c, px, base - 88, px + 5, base - 14,
         [&](float x, float y) { return Wood(x, y, seed, 0.7f + 0.4f * (x - px) / 5); });
  // The roof has a dark band every 6 px and brightens downward.
  Poly(c,
       {{cx - 38, base - 80}, {cx + 38, base - 80}, {cx + 26, base - 100}, {cx - 26, base - 100}},
       [&](float, float y) {
         const float k = std::fmod(y, 6.0f) < 1 ? 0.7f : 1.0f;
         return Scale(Hex(0x9A4432), k * (0.8f + 0.3f * (y - base + 100) / 20));
       });
  // Stone ring: the far rim, the water, the near wall.
  Ellipse(c, cx, base - 28, 30, 14, [&](float x, float y) {
    // The far rim, with mortar where Worley borders are within 1 px.
    const Cellular s = Worley(x, y * 1.6f, 7, seed);
    return Scale(Hex(0x9A948A), s.f2 - s.f1 < 1 ? 0.6f : 0.95f);
  });
  Ellipse(c, cx, base - 27, 22, 9, [&](float x, float y) {
    return Scale(Hex(0x27485E), 0.8f + 0.3f * ValueNoise(x, y, 5, seed + 3));
  });
  // The near wall brightens from 0.7 at its left to 1.1 at its right.
  Poly(c, {{cx - 30, base - 28}, {cx + 30, base - 28}, {cx + 30, base - 8}, {cx - 30, base - 8}},
       [&](float x, float y) {
         const Cellular s = Worley(x, y * 1.5f, 8, seed + 5);
         return Scale(Hex(0x8E887E),
                      (s.f2 - s.f1 < 1.2f ? 0.55f : 0.9f) * (0.7f + 0.4f * (x - cx + 30) / 60));
       });
  Ellipse(c, cx, base - 8, 30, 8, [&](float x, float y) {
    // Zero alpha above the centre line leaves only the lower half, the ring's rounded front.
    if (y < base - 8) return Rgba{0, 0, 0, 0};
    const Cellular s = Worley(x, y * 1.5f, 8, seed + 5);
    return Scale(Hex(0x8E887E), (s.f2 - s.f1 < 1.2f ? 0.5f : 0.8f));
  });
  PropArt p = Finish(name, c);
  // A 2 × 2 footprint spanning x 8..72 and y 48..112.
  p.foot_x = 8;
  p.foot_y = static_cast<int>(base) - 56;
  p.foot_w = 2;
  p.foot_h = 2;
  p.shadow_cx = 36;
  p.shadow_cy = 40;
  p.shadow_rx = 40;
  p.shadow_ry = 16;
  p.shadow = 0.3f;
  return p;
}

PropArt Barrel(const std::string& name, uint32_t seed) {
  Canvas c(40, 56);
  const float cx = 20, base = 50;
  Rect(c, cx - 14, base - 38, cx + 14, base - 4, [&](float x, float y) {
    const float nx = (x - cx) / 14;
    const float bulge = std::sqrt(std::max(0.0f, 1 - nx * nx));
    // Two 4-px hoops, 32 and 12 px above the base.
    const bool hoop = std::fabs(y - (base - 32)) < 2 || std::fabs(y - (base - 12)) < 2;
    // The bulge gives 1.1 in the middle, 0.65 at the left side and 0.25 at the right.
    const float k = 0.45f + 0.65f * bulge - 0.2f * nx;
    return hoop ? Scale(Hex(0x4A4A50), k) : Wood(x * 3, y * 0.2f, seed, k);
  });
  Ellipse(c, cx, base - 38, 14, 6,
          [&](float x, float y) { return Wood(x, y * 3, seed + 4, 0.95f); });
  Ellipse(c, cx, base - 4, 14, 5, [&](float x, float y) {
    // Only the lower half of the bottom ellipse is drawn, which rounds the barrel's foot.
    if (y < base - 4) return Rgba{0, 0, 0, 0};
    return Wood(x * 3, y, seed, 0.5f);
  });
  PropArt p = Finish(name, c);
  p.foot_x = 4;
  p.foot_y = static_cast<int>(base) - 24;
  p.shadow_cx = 20;
  p.shadow_cy = 18;
  p.shadow_rx = 18;
  p.shadow_ry = 8;
  p.shadow = 0.3f;
  return p;
}

PropArt Crate(const std::string& name, uint32_t seed) {
  Canvas c(40, 56);
  const float x0 = 6, x1 = 34, base = 50, hgt = 26, depth = 14;
  // The lid, 14 px deep, above the 26-px front.
  Poly(c, {{x0, base - hgt - depth}, {x1, base - hgt - depth}, {x1, base - hgt}, {x0, base - hgt}},
       [&](float x, float y) { return Wood(x, y * 2, seed, 1.05f); });
  Rect(c, x0, base - hgt, x1, base, [&](float x, float y) {
    const bool edge = x - x0 < 3 || x1 - x < 3 || y - (base - hgt) < 3 || base - y < 3;
    // The brace runs where x − x0 equals base − y, from the bottom-left corner up to the right.
    const bool brace = std::fabs((x - x0) - (base - y)) < 2.5f;
    return Wood(x * 2, y * 0.3f, seed + 2, edge || brace ? 0.6f : 0.85f);
  });
  PropArt p = Finish(name, c);
  p.foot_x = 4;
  p.foot_y = static_cast<int>(base) - 28;
  p.shadow_cx = 20;
  p.shadow_cy = 18;
  p.shadow_rx = 18;
  p.shadow_ry = 8;
  p.shadow = 0.3f;
  return p;
}

PropArt Lamp(const std::string& name, uint32_t seed) {
  Canvas c(32, 112);
  const float cx = 16, base = 104;
  // A 5-px post, brightening from left to right.
  Rect(c, cx - 2.5f, base - 80, cx + 2.5f, base,
       [&](float x, float) { return Scale(Hex(0x303036), 0.6f + 0.6f * (x - cx + 2.5f) / 5); });
  Rect(c, cx - 7, base - 4, cx + 7, base, [](float, float) { return Hex(0x2A2A30); });
  Poly(c, {{cx - 9, base - 84}, {cx + 9, base - 84}, {cx + 6, base - 100}, {cx - 6, base - 100}},
       [&](float x, float y) {
         return Scale(Hex(0xFFD870), 0.85f + 0.2f * ValueNoise(x, y, 3, seed));
       });
  Poly(c, {{cx - 11, base - 100}, {cx + 11, base - 100}, {cx, base - 108}},
       [](float, float) { return Hex(0x2A2A30); });
  PropArt p = Finish(name, c);
  p.foot_x = 0;
  p.foot_y = static_cast<int>(base) - 24;
  // With no shadow, PaintFloor skips the lamp.
  p.shadow = 0;
  return p;
}

PropArt Sign(const std::string& name, uint32_t seed) {
  Canvas c(48, 72);
  Rect(c, 21, 24, 27, 66,
       [&](float x, float y) { return Wood(x, y, seed, 0.7f + 0.4f * (x - 21) / 6); });
  Rect(c, 4, 12, 44, 36, [&](float x, float y) {
    const bool edge = x < 6 || x > 42 || y < 14 || y > 34;
    // Marks in a band across the board: 3.5-px strokes every 6 px, kept where the noise is above
    // 0.35.
    const bool text = y > 19 && y < 29 && std::fmod(x, 6) < 3.5f && x > 10 && x < 38 &&
                      ValueNoise(x, y, 3, seed) > 0.35f;
    return text ? Hex(0x3A2A1A) : Wood(x, y * 3, seed, edge ? 0.65f : 1.0f);
  });
  PropArt p = Finish(name, c);
  // The 32-px footprint is centred under the 48-px board.
  p.foot_x = 8;
  p.foot_y = 42;
  p.shadow = 0;
  return p;
}

PropArt Flowers(const std::string& name, uint32_t seed) {
  Canvas c(64, 64);
  const Rgba petals[] = {Hex(0xE84A5F), Hex(0xF6D743), Hex(0xF3F0E8), Hex(0x9B6BD8)};
  for (int i = 0; i < 36; ++i) {
    const float x = 6 + Hash01(i, 1, seed) * 52, y = 6 + Hash01(i, 2, seed) * 52;
    Ellipse(c, x, y + 2, 3, 1.5f, [](float, float) { return Hex(0x2E6A2A); });
    // Each flower is a green ellipse 2 px below a petal disc, whose colour is one of the four,
    // picked by hash.
    Ellipse(c, x, y, 2.2f, 2.2f, [&](float, float) { return petals[Hash(i, 0, seed) % 4]; });
  }
  PropArt p = Finish(name, c);
  p.foot_w = p.foot_h = 2;
  // Kind 2 and no blocking, so figures walk over the flowers. The footprint is the whole 64 × 64
  // picture, 2 × 2 cells.
  p.kind = 2;
  p.blocks = false;
  return p;
}

PropArt Cart(const std::string& name, uint32_t seed) {
  Canvas c(112, 80);
  const float base = 72;
  Poly(c, {{10, base - 50}, {96, base - 50}, {96, base - 26}, {10, base - 26}},
       [&](float x, float y) {
         return Wood(x, y * 3, seed, std::fmod(x, 12) < 1.5f ? 0.6f : 0.95f);
       });
  // The shaft sticks out to the right of the bed.
  Poly(c, {{96, base - 34}, {110, base - 40}, {110, base - 36}, {96, base - 30}},
       [&](float x, float y) { return Wood(x, y, seed, 0.8f); });
  for (float wx : {28.0f, 78.0f})
    Ellipse(c, wx, base - 18, 14, 14, [&](float x, float y) {
      const float d = std::hypot(x - wx, y - (base - 18));
      const bool rim = d > 10, hub = d < 3;
      const float a = std::atan2(y - (base - 18), x - wx);
      // sin(3a) crosses zero six times around the wheel, giving six spokes. Pixels that are
      // neither rim, hub nor spoke come back transparent.
      const bool spoke = std::fabs(std::sin(a * 3)) < 0.18f;
      if (!rim && !hub && !spoke) return Rgba{0, 0, 0, 0};
      return Wood(x, y, seed + 3, rim ? 0.6f : 0.8f);
    });
  // Hay in the cart.
  Ellipse(c, 53, base - 52, 40, 10, [&](float x, float y) {
    // The hay is painted last, heaped over the top of the bed.
    return Scale(Hex(0xD8B85A), 0.7f + 0.45f * ValueNoise(x * 3, y * 0.5f, 5, seed + 9));
  });
  PropArt p = Finish(name, c);
  // A 3 × 1 footprint spanning x 8..104 and y 40..72, level with the wheels' base.
  p.foot_x = 8;
  p.foot_y = static_cast<int>(base) - 32;
  p.foot_w = 3;
  p.foot_h = 1;
  p.shadow_cx = 48;
  p.shadow_cy = 20;
  p.shadow_rx = 52;
  p.shadow_ry = 12;
  p.shadow = 0.3f;
  return p;
}

// A signpost where a road leaves: an arrow board pointing the way out and a lantern lit on
// top, so that an exit reads as one from across the screen. STYLE east or west: the arrow.
PropArt Signpost(const std::string& name, uint32_t seed, bool east) {
  Canvas c(72, 120);
  const float cx = 36, base = 112;
  Rect(c, cx - 3, base - 92, cx + 3, base,
       [&](float x, float y) { return Wood(x, y, seed, 0.65f + 0.5f * (x - cx + 3) / 6); });
  // dir mirrors every board and arrow: +1 points east and −1 west.
  const float dir = east ? 1.0f : -1.0f;
  // The arrow board: a plank with a pointed end towards the way out.
  auto board = [&](float top, float len, float shade) {
    // The board runs from 10 px behind the post to len ahead, and its point reaches 10 px beyond
    // that.
    const float tail = cx - dir * 10, head = cx + dir * len;
    Poly(c,
         {{tail, top}, {head, top}, {head + dir * 10, top + 8}, {head, top + 16}, {tail, top + 16}},
         [&](float x, float y) {
           // Pixels within 1.5 px of the board's top or bottom edge are darker.
           const float e = std::min(std::fabs(y - top), std::fabs(y - top - 16));
           return Wood(x, y * 3, seed + 5, e < 1.5f ? shade * 0.6f : shade);
         });
    // The painted arrow on the board.
    Poly(c,
         {{cx - dir * 4, top + 6.5f},
          {cx + dir * (len - 6), top + 6.5f},
          {cx + dir * (len - 6), top + 3.5f},
          {cx + dir * (len + 2), top + 8},
          {cx + dir * (len - 6), top + 12.5f},
          {cx + dir * (len - 6), top + 9.5f},
          {cx - dir * 4, top + 9.5f}},
         [](float, float) { return Hex(0xF0E2B0); });
  };
  // The upper board is longer and brighter; the lower one is 16 px long and dimmer.
  board(base - 78, 22, 1.0f);
  board(base - 56, 16, 0.85f);
  // The lantern on top, lit: a warm halo first, then the glass and its cap.
  Ellipse(c, cx, base - 100, 16, 14, [&](float x, float y) {
    const float d = std::hypot((x - cx) / 16, (y - base + 100) / 14);
    Rgba glow = Hex(0xFFD870);
    // Alpha is 0.55 at the halo's centre and fades to 0 at its rim.
    glow.a = std::clamp(0.55f * (1 - d), 0.0f, 1.0f);
    return glow;
  });
  Rect(c, cx - 6, base - 106, cx + 6, base - 93, [&](float x, float y) {
    return Scale(Hex(0xFFE08A), 0.9f + 0.2f * ValueNoise(x, y, 3, seed));
  });
  Poly(c, {{cx - 8, base - 106}, {cx + 8, base - 106}, {cx, base - 113}},
       [](float, float) { return Hex(0x2A2A30); });
  Rect(c, cx - 7, base - 94, cx + 7, base - 91, [](float, float) { return Hex(0x2A2A30); });
  PropArt p = Finish(name, c);
  // foot_x 20 puts the post at x 36 in the middle of a 32-px footprint.
  p.foot_x = static_cast<int>(cx) - 16;
  p.foot_y = static_cast<int>(base) - 28;
  p.shadow_cx = 16;
  p.shadow_cy = 20;
  p.shadow_rx = 14;
  p.shadow_ry = 5;
  p.shadow = 0.3f;
  return p;
}

// The way down: a rock face with a dark mouth; the cell in front of the mouth is the door.
PropArt Cave(const std::string& name, uint32_t seed) {
  const int w = 192, h = 176;
  Canvas c(w, h);
  const float base = 160;
  std::vector<std::pair<float, float>> hill;
  for (int i = 0; i <= 20; ++i) {
    const float t = i / 20.0f;
    const float x = 4 + t * (w - 8);
    // 21 points along a sine hump up to 120 px high at the middle, each lowered by up to 14 px of
    // jitter.
    const float y = base - 24 - std::sin(t * kPi) * 120 - 14 * Hash01(i, 0, seed);
    hill.push_back({x, y});
  }
  // The two base corners close the outline.
  hill.push_back({static_cast<float>(w) - 4, base});
  hill.push_back({4, base});
  Poly(c, hill, [&](float x, float y) {
    const Cellular s = Worley(x, y, 16, seed);
    // The rock is lit from the left: 1.1 at the left edge down to 0.4 at the right.
    const float light = 0.75f - 0.35f * (x - w / 2.0f) / (w / 2.0f);
    return Scale(
        Hex(0x7C7468),
        (s.f2 - s.f1 < 1.5f ? 0.55f : 0.8f + 0.2f * Hash01(static_cast<int>(s.id), 1, 3)) * light);
  });
  Ellipse(c, w / 2.0f, base - 10, 38, 52, [&](float, float y) {
    // Only the part above the base line is painted. The mouth is lightest at its floor and 0.4
    // from 60 px up.
    if (y > base) return Rgba{0, 0, 0, 0};
    const float depth = std::min(1.0f, (base - y) / 60);
    return Scale(Hex(0x201814), 0.4f + 0.6f * (1 - depth));
  });
  PropArt p = Finish(name, c);
  // A 6 × 2 footprint covering the picture's full width, y 96 to 160; the two open cells span x
  // 64..128, inside the mouth.
  p.foot_x = 0;
  p.foot_y = static_cast<int>(base) - 64;
  p.foot_w = 6;
  p.foot_h = 2;
  // The mouth's cells stay open, so the hero can step into it.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x)
      if (!(y == 1 && (x == 2 || x == 3))) p.blocked.push_back({x, y});
  p.kind = 1;
  p.shadow = 0;
  return p;
}

}  // namespace

// The town's catalogue shapes, each with the counts of sizes and colours and the style words that
// LoadProps checks a row against before calling draw. The draw functions therefore index size and
// colours without checking them.
const std::vector<PropShape>& TownShapes() {
  // Returns the position in `words` of the first word the line has, checked in list order, or 0
  // when there is none. An empty style therefore gives plaster, tiles and broadleaf, and "plaster
  // stone" gives 0 because plaster is checked first.
  auto kind = [](const PropLine& l, std::initializer_list<const char*> words) {
    int i = 0;
    for (const char* w : words) {
      if (l.Has(w)) return i;
      ++i;
    }
    return 0;
  };
  // Built once on the first call; FindShape hands out pointers into it.
  static const std::vector<PropShape> shapes = {
      {"house",
       "SIZE (cells across and deep) and COLOURS roof, wall, trim",
       2,
       3,
       {"plaster", "stone", "planks", "tiles", "slate", "thatch", "awning", "chimney"},
       [kind](const PropLine& l) {
         // A chimney and an awning appear only when STYLE names them.
         const HouseStyle st{l.colours[0],
                             l.colours[1],
                             l.colours[2],
                             kind(l, {"plaster", "stone", "planks"}),
                             kind(l, {"tiles", "slate", "thatch"}),
                             l.Has("awning"),
                             l.Has("chimney")};
         return House(l.name, l.size[0], l.size[1], st, l.seed);
       }},
      {"tree",
       "no SIZE or COLOURS",
       0,
       0,
       {"broadleaf", "pine", "birch"},
       [kind](const PropLine& l) {
         return Tree(l.name, kind(l, {"broadleaf", "pine", "birch"}), l.seed);
       }},
      {"bush",
       "COLOURS leaves",
       0,
       1,
       {"berries"},
       [](const PropLine& l) { return Bush(l.name, l.seed, l.colours[0], l.Has("berries")); }},
      {"rock",
       "SIZE (cells) and COLOURS stone",
       1,
       1,
       {},
       [](const PropLine& l) { return Rock(l.name, l.size[0], l.seed, l.colours[0]); }},
      {"fence",
       "SIZE (cells along)",
       1,
       0,
       {},
       [](const PropLine& l) { return FenceH(l.name, l.size[0], l.seed); }},
      {"fencepost",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return FenceV(l.name, l.seed); }},
      {"well",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Well(l.name, l.seed); }},
      {"barrel",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Barrel(l.name, l.seed); }},
      {"crate",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Crate(l.name, l.seed); }},
      {"lamp",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Lamp(l.name, l.seed); }},
      {"sign",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Sign(l.name, l.seed); }},
      {"flowers",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Flowers(l.name, l.seed); }},
      {"cart",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Cart(l.name, l.seed); }},
      {"cave",
       "no SIZE or COLOURS",
       0,
       0,
       {},
       [](const PropLine& l) { return Cave(l.name, l.seed); }},
      {"signpost",
       "no SIZE or COLOURS",
       0,
       0,
       {"east", "west"},
       [](const PropLine& l) { return Signpost(l.name, l.seed, !l.Has("west")); }},
  };
  return shapes;
}

}  // namespace demo
