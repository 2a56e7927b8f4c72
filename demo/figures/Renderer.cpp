/*
 * Draws figures as shaded balls. Build turns a Look and a Pose into balls in the figure's own
 * space. Render turns the balls to a heading and projects them with a fixed downward pitch into a
 * depth-buffered body picture with a dark outline, plus a flat shadow picture, and then crops
 * both. The pose functions map a time t in [0, 1) to joint angles, and RenderAction runs pose,
 * Build and Render for each frame of each direction. SizedFor and Render both take their frame
 * sizes from FrameFor, so a file's declared sizes match the frames drawn into it.
 */
#include "figures/Renderer.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;
// The frames a figure is drawn into, and where its foot point lies in them.
struct FrameSize {
  int w = 96, h = 128;    // body frames
  int sw = 96, sh = 48;   // shadow frames
  int fx = 48, fy = 112;  // the foot point inside a body frame
};
constexpr float kPitch = 0.55f;  // the camera looks down about 31 degrees

struct Vec {
  float x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}

// One shaded ball of the figure, in the figure's own space (y up, facing +z).
struct Ball {
  Vec p;
  float r;
  Colour c;
  float shine = 0;  // metal
};

// A limb: balls along a segment.
void Capsule(std::vector<Ball>& out, Vec a, Vec b, float r0, float r1, Colour c, float shine = 0) {
  const float len =
      std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
  // Ball spacing is 0.6 of the smaller radius, but never under 0.8, so neighbouring balls overlap.
  // For length 20 with radii 4 and 3.2, the spacing is 1.92 and n = 10 + 1 = 11. There are at
  // least two balls, so both ends are covered.
  const int n = std::max(2, static_cast<int>(len / std::max(0.8f, std::min(r0, r1) * 0.6f)) + 1);
  for (int i = 0; i < n; ++i) {
    // t runs from 0 to 1 inclusive, so the first ball sits on a and the last on b, with the radius
    // blending from r0 to r1.
    const float t = static_cast<float>(i) / (n - 1);
    out.push_back({a + (b - a) * t, r0 + (r1 - r0) * t, c, shine});
  }
}

// Rotation about the vertical axis (heading) and about the x axis (leaning).
Vec Yaw(Vec v, float a) {
  // A positive angle turns +z towards +x: at a = π/2, (0, 0, 1) becomes (1, 0, 0).
  return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}
Vec Pitch(Vec v, float a) {
  return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}
Vec Roll(Vec v, float a) {
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

// A joint chain: from `base`, a segment of `len` rotated by swing (about x: forwards) and spread
// (about z: sideways), pointing down at rest.
Vec Limb(Vec base, float len, float swing, float spread) {
  Vec d{0, -len, 0};
  // Pitching by -swing moves the end forwards for a positive swing: at swing π/2, (0, -len, 0)
  // becomes (0, 0, len).
  d = Pitch(d, -swing);
  d = Roll(d, spread);
  return base + d;
}

// The figure's balls for a pose, in its own space.
std::vector<Ball> Build(const Look& k, const Pose& p, float wobble) {
  std::vector<Ball> b;
  // Figures stand about 60 pixels tall: the base size is scaled up from the model's units.
  const float s = k.scale * 1.3f, g = k.girth;
  if (k.slime) {
    // `wobble` is the sine of the frame's phase, so `squash` runs from 0.82 to 1.18. Heights are
    // divided by it and radii multiplied by its root, so a larger squash gives a lower, wider
    // blob.
    const float squash = 1.0f + 0.18f * wobble;
    for (int i = 0; i < 5; ++i) {
      const float y = (4 + i * 5) * s / squash;
      const float r = (15 - i * 2.2f) * s * std::sqrt(squash);
      b.push_back({{0, y + p.bob, 0}, r, k.cloth, 0.3f});
    }
    b.push_back({{-5 * s, 20 * s / squash, 10 * s}, 2.8f * s, {1, 1, 1}});
    b.push_back({{5 * s, 20 * s / squash, 10 * s}, 2.8f * s, {1, 1, 1}});
    b.push_back({{-5 * s, 20 * s / squash, 12 * s}, 1.4f * s, {0.05f, 0.05f, 0.1f}});
    b.push_back({{5 * s, 20 * s / squash, 12 * s}, 1.4f * s, {0.05f, 0.05f, 0.1f}});
    return b;
  }
  if (k.board) {
    // Posts of the legs' colour, planks of the cloth's, a little roof of the hair's and papers
    // of the trim's, each pinned with a red dot. The board keeps its face towards +z.
    for (float x : {-20.0f, 20.0f})
      Capsule(b, {x * s, 0, -1 * s}, {x * s, 50 * s, -1 * s}, 2.6f * s, 2.4f * s, k.legs);
    for (int i = 0; i < 8; ++i) {
      // Odd planks are darkened to 0.92 so that the boards read as separate.
      const float y = (22 + i * 3.6f) * s, shade = i % 2 ? 0.92f : 1.0f;
      Capsule(b, {-24 * s, y, 0}, {24 * s, y, 0}, 2.0f * s, 2.0f * s,
              {k.cloth.r * shade, k.cloth.g * shade, k.cloth.b * shade});
    }
    Capsule(b, {-28 * s, 51 * s, 0}, {28 * s, 51 * s, 0}, 3.2f * s, 3.2f * s, k.hair);
    Capsule(b, {-27 * s, 53 * s, -3 * s}, {27 * s, 53 * s, -3 * s}, 2.8f * s, 2.8f * s, k.hair);
    const float papers[][4] = {{-20, 30, -7, 46}, {-4, 27, 8, 43}, {11, 33, 21, 47}};
    for (const auto& pp : papers) {
      for (float y = pp[1]; y <= pp[3]; y += 1.6f)
        for (float x = pp[0]; x <= pp[2]; x += 1.6f)
          b.push_back({{x * s, y * s, 2.2f * s}, 1.3f * s, k.trim});
      b.push_back(
          {{(pp[0] + pp[2]) / 2 * s, (pp[3] - 1) * s, 3.2f * s}, 1.2f * s, {0.8f, 0.1f, 0.1f}});
      // A few lines of writing.
      for (float y = pp[1] + 3; y < pp[3] - 3; y += 3.2f)
        Capsule(b, {(pp[0] + 1.5f) * s, y * s, 3.0f * s}, {(pp[2] - 1.5f) * s, y * s, 3.0f * s},
                0.45f * s, 0.45f * s, {0.25f, 0.2f, 0.18f});
    }
    return b;
  }
  const Colour bone{0.92f, 0.9f, 0.82f};
  const Colour skin = k.skeleton ? bone : k.skin;
  const Colour cloth = k.skeleton ? bone : k.cloth;
  // A crouch of 1 lowers the hips by 6 units times s. The bob lifts everything placed from hip_y.
  const float hip_y = (30 - p.crouch * 6) * s + p.bob;
  const Vec hip_l{-5 * s * g, hip_y, 0}, hip_r{5 * s * g, hip_y, 0};
  // Legs.
  if (!k.robe) {
    for (int side = 0; side < 2; ++side) {
      const Vec hip = side ? hip_r : hip_l;
      const float swing = side ? p.hip_r : p.hip_l, knee = side ? p.knee_r : p.knee_l;
      const Vec kn = Limb(hip, 15 * s, swing, 0);
      // The shin's angle is the swing minus the knee, so a positive knee bends the foot back
      // relative to the thigh.
      const Vec ft = Limb(kn, 15 * s, swing - knee, 0);
      const float r = (k.skeleton ? 2.0f : 4.2f) * s * g;
      Capsule(b, hip, kn, r, r * 0.9f, k.skeleton ? bone : k.legs);
      Capsule(b, kn, ft, r * 0.9f, r * 0.8f, k.skeleton ? bone : k.legs);
      b.push_back({ft + Vec{0, 1.5f * s, 2.5f * s}, r * 0.95f, {0.3f, 0.2f, 0.12f}});
    }
  } else {
    // A robe replaces the legs with seven stacked balls. They run from near the ground up to the
    // hip height, with the radius shrinking from 13 to 7 times s·g.
    for (int i = 0; i < 7; ++i) {
      const float t = i / 6.0f;
      b.push_back({{0, (2 + 28 * t) * s + p.bob, 0}, (13 - 6 * t) * s * g, cloth});
    }
  }
  // Torso, leaning and twisting about the hips.
  auto up = [&](Vec v) {
    v = Yaw(v, p.twist);
    v = Pitch(v, p.lean);
    return Vec{v.x, v.y + hip_y, v.z};
  };
  Capsule(b, up({0, 0, 0}), up({0, 18 * s, 0}), (k.skeleton ? 3.0f : 9.0f) * s * g,
          (k.skeleton ? 3.5f : 10.0f) * s * g, cloth);
  if (k.skeleton)
    for (int i = 0; i < 4; ++i)
      Capsule(b, up({-6 * s, (6 + 3.5f * i) * s, 1 * s}), up({6 * s, (6 + 3.5f * i) * s, 1 * s}),
              1.3f * s, 1.3f * s, bone);
  if (!k.skeleton) b.push_back({up({0, 4 * s, 0}), 9.5f * s * g, k.trim});  // belt
  // Head.
  const Vec head = up({0, 29 * s, 1 * s});
  b.push_back({head, 8.0f * s, skin});
  if (k.helmet) {
    b.push_back({head + Vec{0, 3 * s, -1 * s}, 8.2f * s, {0.6f, 0.62f, 0.68f}, 0.6f});
  } else if (!k.skeleton) {
    b.push_back({head + Vec{0, 3.5f * s, -2 * s}, 7.6f * s, k.hair});
  }
  // Eyes on the face side.
  const Colour eye = k.skeleton ? Colour{0.05f, 0.05f, 0.05f} : Colour{0.1f, 0.08f, 0.08f};
  // The head is already placed through `up`. The eye offsets here get only the twist, not the
  // lean.
  b.push_back({head + Yaw(Vec{-2.8f * s, 0.5f * s, 7.0f * s}, p.twist), 1.4f * s, eye});
  b.push_back({head + Yaw(Vec{2.8f * s, 0.5f * s, 7.0f * s}, p.twist), 1.4f * s, eye});
  // Arms.
  Vec hand_r;
  for (int side = 0; side < 2; ++side) {
    const Vec sho = up({(side ? 11.0f : -11.0f) * s * g, 16 * s, 0});
    const float swing = side ? p.sho_r : p.sho_l, elbow = side ? p.elb_r : p.elb_l;
    // The two sides use opposite signs, so equal spread values move the arms as mirror images of
    // each other.
    const float spread = (side ? -1 : 1) * (side ? p.spread_r : p.spread_l);
    const Vec el = Limb(sho, 11 * s, swing + p.lean, spread);
    const Vec hd = Limb(el, 10 * s, swing + elbow + p.lean, spread);
    const float r = (k.skeleton ? 1.8f : 3.4f) * s * g;
    Capsule(b, sho, el, r, r * 0.9f, cloth);
    Capsule(b, el, hd, r * 0.9f, r * 0.8f, skin);
    b.push_back({hd, r * 1.05f, skin});
    if (side) hand_r = hd;
  }
  // Weapon in the right hand, pointing along the forearm's swing.
  if (k.weapon) {
    // The weapon's angle is the forearm's total swing plus 1.4 radians. At a = 0 it points almost
    // straight ahead and slightly down: y ≈ -0.17, z ≈ 0.98.
    const float a = p.sho_r + p.elb_r + p.lean;
    Vec dir = Pitch(Vec{0, -1, 0}, -(a + 1.4f));
    dir = Roll(dir, -p.spread_r);
    // The staff is 34 long, the club 24 and the sword 26, all times s.
    const float len = (k.weapon == 2 ? 34.0f : k.weapon == 3 ? 24.0f : 26.0f) * s;
    const Vec tip = hand_r + dir * len;
    if (k.weapon == 1) {
      Capsule(b, hand_r, tip, 1.6f * s, 1.0f * s, {0.85f, 0.88f, 0.95f}, 0.9f);
      Capsule(b, hand_r + Vec{-3 * s, 0, 0}, hand_r + Vec{3 * s, 0, 0}, 1.2f * s, 1.2f * s, k.trim,
              0.5f);
    } else if (k.weapon == 2) {
      // The staff's shaft also reaches 8·s behind the hand, so it is held partway along its
      // length.
      Capsule(b, hand_r - dir * 8 * s, tip, 1.4f * s, 1.4f * s, {0.45f, 0.3f, 0.15f});
      b.push_back({tip, 3.5f * s, {0.7f, 0.4f, 1.0f}, 0.8f});
    } else {
      Capsule(b, hand_r, tip, 2.0f * s, 5.0f * s, {0.4f, 0.28f, 0.15f});
    }
  }
  // Falling over backwards about the feet.
  if (p.fall > 0) {
    // At fall 1 the figure tips 0.95 of a quarter turn backwards about the foot point. Each ball
    // is raised by 0.3 of its radius times the fall, so the fallen body lies on the ground instead
    // of sinking into it.
    const float a = p.fall * kPi / 2 * 0.95f;
    for (auto& ball : b) {
      const Vec v = Pitch(Vec{ball.p.x, ball.p.y, ball.p.z}, -a);
      ball.p = {v.x, v.y + ball.r * 0.3f * p.fall, v.z};
    }
  }
  return b;
}

// Cuts a picture down to its visible pixels, moving its offset so that it stays in place: the
// file then holds only what is drawn, and decoding it is quicker.
void Crop(AnmImage& img) {
  // The box starts empty, with x0 past the right edge and x1 at -1. Each pixel with nonzero alpha
  // widens it.
  int x0 = img.Width, y0 = img.Height, x1 = -1, y1 = -1;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x)
      if (img.Argb[static_cast<size_t>(y) * img.Width + x] >> 24) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) {  // nothing visible: keep one clear pixel
    x0 = y0 = x1 = y1 = 0;
  }
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(x1 - x0 + 1) * (y1 - y0 + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.push_back(img.Argb[static_cast<size_t>(y) * img.Width + x]);
  // The offset moves by the cut-away corner, so every kept pixel stays at the same place on
  // screen.
  img.OffsetX += x0;
  img.OffsetY += y0;
  img.Width = x1 - x0 + 1;
  img.Height = y1 - y0 + 1;
  img.Argb = std::move(out);
}

void Render(const std::vector<Ball>& balls, float heading, const FrameSize& fs, AnmImage& body,
            AnmImage& shadow) {
  const int kW = fs.w, kH = fs.h, kSW = fs.sw, kSH = fs.sh, kFootX = fs.fx, kFootY = fs.fy;
  body.Width = kW;
  body.Height = kH;
  // These offsets put the foot point on the anchor (400, 350).
  body.OffsetX = 400 - kFootX;
  body.OffsetY = 350 - kFootY;
  body.Argb.assign(kW * kH, 0);
  // The depth grows towards the viewer, so -1e9 lets the first ball on any pixel win.
  std::vector<float> depth(kW * kH, -1e9f);
  const Vec light{-0.55f, 0.7f, 0.45f};
  const float cp = std::cos(kPitch), sp = std::sin(kPitch);
  for (const Ball& b : balls) {
    const Vec w = Yaw(b.p, heading);
    // Screen y rises with height and falls with depth, scaled by the pitch. With cp ≈ 0.85 and sp
    // ≈ 0.52, a point 10 up at z 0 lands 8.5 pixels above the foot.
    const float sx = kFootX + w.x, sy = kFootY - (w.y * cp - w.z * sp);
    const float dz = w.z * cp + w.y * sp;  // towards the viewer
    const int x0 = std::max(0, static_cast<int>(sx - b.r - 1)),
              x1 = std::min(kW - 1, static_cast<int>(sx + b.r + 1));
    const int y0 = std::max(0, static_cast<int>(sy - b.r - 1)),
              y1 = std::min(kH - 1, static_cast<int>(sy + b.r + 1));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f - sx, py = y + 0.5f - sy;
        const float d2 = px * px + py * py;
        if (d2 > b.r * b.r) continue;
        const float nz = std::sqrt(b.r * b.r - d2);
        // Each pixel's depth is the ball centre's depth plus the sphere's bulge there, so
        // overlapping balls cut into each other smoothly instead of stacking whole.
        const float z = dz + nz;
        float& zb = depth[y * kW + x];
        if (z <= zb) continue;
        zb = z;
        // The normal flips screen y so that +y points up, matching the light vector.
        const Vec n{px / b.r, -py / b.r, nz / b.r};
        const float diff = std::max(0.0f, n.x * light.x + n.y * light.y + n.z * light.z);
        const float glint =
            b.shine * std::pow(std::max(0.0f, n.x * -0.3f + n.y * 0.5f + n.z * 0.8f), 24.0f);
        // The light runs from 0.38 facing away to 1.10 facing the light. Adding the glint and then
        // clamping caps each channel at 255.
        const float lit = 0.38f + 0.72f * diff;
        auto q = [&](float c) {
          return static_cast<uint32_t>(std::clamp(c * lit + glint, 0.0f, 1.0f) * 255);
        };
        body.Argb[y * kW + x] = 0xFF000000u | q(b.c.r) << 16 | q(b.c.g) << 8 | q(b.c.b);
      }
  }
  // A dark outline around the silhouette, and between parts at different depths.
  std::vector<uint32_t> out = body.Argb;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (body.Argb[y * kW + x]) {
        const float z = depth[y * kW + x];
        bool edge = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
          const float nz = depth[ny * kW + nx];
          // A drawn pixel becomes outline when a neighbour is more than 6 depth units nearer,
          // which draws a line where one part passes in front of another.
          if (body.Argb[ny * kW + nx] && nz > z + 6) edge = true;
        }
        if (edge) out[y * kW + x] = 0xFF1E140C;
        continue;
      }
      // A clear pixel touching any drawn pixel becomes outline, so the silhouette grows by one
      // pixel on each side.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && body.Argb[ny * kW + nx]) {
          out[y * kW + x] = 0xFF1E140C;
          break;
        }
      }
    }
  body.Argb = std::move(out);
  // The shadow: the balls flattened onto the ground, soft-edged, half dark.
  shadow.Width = kSW;
  shadow.Height = kSH;
  // The shadow is centred on the anchor, whereas the body is placed by its foot point.
  shadow.OffsetX = 400 - kSW / 2;
  shadow.OffsetY = 350 - kSH / 2;
  shadow.Argb.assign(kSW * kSH, 0);
  std::vector<float> cover(kSW * kSH, 0);
  for (const Ball& b : balls) {
    const Vec w = Yaw(b.p, heading);
    // Light from the upper left: shadows fall right and back.
    const float gx = kSW / 2.0f + w.x + w.y * 0.35f, gy = kSH / 2.0f + (w.z - w.y * 0.25f) * sp;
    // The ground ellipse keeps the ball's width but is squashed in height by sp.
    const float rx = b.r, ry = b.r * sp;
    for (int y = std::max(0, static_cast<int>(gy - ry - 1));
         y <= std::min(kSH - 1, static_cast<int>(gy + ry + 1)); ++y)
      for (int x = std::max(0, static_cast<int>(gx - rx - 1));
           x <= std::min(kSW - 1, static_cast<int>(gx + rx + 1)); ++x) {
        const float u = (x + 0.5f - gx) / rx, v = (y + 0.5f - gy) / ry;
        if (u * u + v * v <= 1) cover[y * kSW + x] = 1;
      }
  }
  // Coverage is all or nothing, so overlapping balls do not darken further, and every covered
  // pixel gets alpha 0x88.
  for (int i = 0; i < kSW * kSH; ++i)
    if (cover[i] > 0) shadow.Argb[i] = 0x88000000u;
  // Cropping comes after the outline pass, so the outline pixels stay inside the kept box.
  Crop(body);
  Crop(shadow);
}

// Large figures get larger frames, so that nothing they swing is cut off.
FrameSize FrameFor(const Look& look) {
  FrameSize fs;
  // Only a scale above 1.1 switches to the larger frames. The foot point then sits 20 pixels above
  // the bottom, against 16 in the default frame.
  if (look.scale > 1.1f) {
    fs.w = 144;
    fs.h = 176;
    fs.fx = 72;
    fs.fy = 156;
    fs.sw = 144;
    fs.sh = 64;
  }
  return fs;
}

}  // namespace

Pose Walk(float t, float amount) {
  Pose p;
  // The legs swing opposite to each other and the arms counter them at 0.8. Each knee bends only
  // during its own half of the cycle. At amount 0.5 and t 0.25: hip_l 0.5, hip_r -0.5, knee_l 0,
  // knee_r 0.6, bob 0.
  const float a = std::sin(t * 2 * kPi) * amount;
  p.hip_l = a;
  p.hip_r = -a;
  p.knee_l = std::max(0.0f, -std::sin(t * 2 * kPi)) * amount * 1.2f;
  p.knee_r = std::max(0.0f, std::sin(t * 2 * kPi)) * amount * 1.2f;
  p.sho_l = -a * 0.8f;
  p.sho_r = a * 0.8f;
  p.elb_l = p.elb_r = 0.3f;
  // |cos| peaks twice per cycle, one bounce for each step.
  p.bob = std::fabs(std::cos(t * 2 * kPi)) * amount * 2.5f;
  p.lean = amount * 0.12f;
  return p;
}
Pose Stand(float t) {
  Pose p;
  p.bob = std::sin(t * 2 * kPi) * 0.6f;
  p.elb_l = p.elb_r = 0.25f;
  p.sho_r = 0.15f;
  return p;
}
Pose Attack(float t, int style) {
  Pose p;
  // Wind up, strike, recover; styles swing from other angles.
  const float wind = t < 0.35f ? t / 0.35f : std::max(0.0f, 1 - (t - 0.35f) / 0.25f);
  const float strike =
      t < 0.35f ? 0 : std::min(1.0f, (t - 0.35f) / 0.25f) * (t < 0.8f ? 1 : (1 - t) / 0.2f);
  // `side` is -0.5, 0 or 0.5 from style % 3. style % 5 adds a small shoulder raise, and the
  // style's parity sets the direction of the twist.
  const float side = (style % 3 - 1) * 0.5f;
  p.sho_r = 2.4f * wind - 0.2f * strike + (style % 5) * 0.05f;
  p.elb_r = 0.4f * wind;
  p.spread_r = 0.15f + side * (1 - strike);
  p.twist = -0.5f * wind + 0.6f * strike * (style % 2 ? 1 : -1);
  p.lean = 0.25f * strike;
  p.hip_l = 0.4f * strike;
  p.hip_r = -0.2f * strike;
  p.knee_r = 0.3f * strike;
  p.sho_l = -0.3f * wind;
  return p;
}
Pose Cast(float t) {
  Pose p;
  // `up` rises and falls once while t goes to 1/1.4 ≈ 0.71, then stays near 0, since sin π ≈ 0.
  const float up = std::sin(std::min(1.0f, t * 1.4f) * kPi);
  p.sho_r = p.sho_l = 2.2f * up;
  p.spread_l = p.spread_r = 0.5f * up + 0.15f;
  p.bob = up * 2;
  return p;
}
Pose Dead(float t) {
  Pose p;
  // The fall reaches 1 at t ≈ 0.77 and holds, so the last frames lie still.
  p.fall = std::min(1.0f, t * 1.3f);
  p.sho_l = p.sho_r = 0.8f * p.fall;
  p.spread_l = p.spread_r = 0.6f * p.fall;
  p.knee_l = p.knee_r = 0.5f * p.fall;
  return p;
}
Pose Hit(float t) {
  Pose p;
  const float k = std::sin(t * kPi);
  // The negative lean throws the body back, peaking at mid-action.
  p.lean = -0.35f * k;
  p.sho_l = p.sho_r = -0.4f * k;
  p.knee_l = p.knee_r = 0.3f * k;
  return p;
}
Pose Block(float t) {
  Pose p;
  // `k` reaches 1 at t = 2/3 and holds, so the guard stays up to the end.
  const float k = std::sin(std::min(1.0f, t * 1.5f) * kPi / 2);
  p.sho_r = 1.6f * k;
  p.sho_l = 1.4f * k;
  p.elb_l = p.elb_r = 1.2f * k;
  p.crouch = 0.4f * k;
  return p;
}
Pose PickUp(float t) {
  Pose p;
  // Bends down to a deepest point at t 0.5 and rises back to standing by t 1.
  const float k = std::sin(t * kPi);
  p.lean = 0.9f * k;
  p.crouch = 1.0f * k;
  p.knee_l = p.knee_r = 0.9f * k;
  p.hip_l = p.hip_r = 0.5f * k;
  p.sho_r = p.sho_l = 0.6f * k;
  return p;
}

AnmAction RenderAction(const Look& look, int code, const std::string& name, int frames, int dirs,
                       const std::function<Pose(float)>& pose, bool turn) {
  AnmAction a;
  a.Code = code;
  a.Name = name;
  for (int d = 0; d < dirs; ++d) {
    std::vector<AnmImage> body, shadow;
    for (int f = 0; f < frames; ++f) {
      // t never reaches 1: with 8 frames it runs 0, 0.125 … 0.875, so a looping action does not
      // repeat its first frame.
      const float t = static_cast<float>(f) / frames;
      // The turn action keeps 16 headings in direction 0, two frames per direction.
      const float heading = turn ? f * kPi / 8 : d * kPi / 4;
      AnmImage b, s;
      // The wobble uses the same phase as t. FrameFor depends only on the look, so every frame
      // gets the sizes SizedFor reports.
      Render(Build(look, pose(t), std::sin(t * 2 * kPi)), heading, FrameFor(look), b, s);
      body.push_back(std::move(b));
      shadow.push_back(std::move(s));
    }
    a.Dirs.push_back(std::move(body));
    a.Shadows.push_back(std::move(shadow));
  }
  return a;
}

AnmFileSpec SizedFor(const Look& look) {
  // Uses the same FrameFor as Render, so the header sizes match the uncropped frames.
  const FrameSize fs = FrameFor(look);
  AnmFileSpec desc;
  desc.BodyWidth = static_cast<uint32_t>(fs.w);
  desc.BodyHeight = static_cast<uint32_t>(fs.h);
  desc.ShadowWidth = static_cast<uint32_t>(fs.sw);
  desc.ShadowHeight = static_cast<uint32_t>(fs.sh);
  return desc;
}

}  // namespace demo
