#include "figures/Figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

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

struct Colour {
  float r, g, b;
};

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
  const int n = std::max(2, static_cast<int>(len / std::max(0.8f, std::min(r0, r1) * 0.6f)) + 1);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / (n - 1);
    out.push_back({a + (b - a) * t, r0 + (r1 - r0) * t, c, shine});
  }
}

// Rotation about the vertical axis (heading) and about the x axis (leaning).
Vec Yaw(Vec v, float a) {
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
  d = Pitch(d, -swing);
  d = Roll(d, spread);
  return base + d;
}

struct Pose {
  float hip_l = 0, hip_r = 0, knee_l = 0, knee_r = 0;  // forward swing of thigh; knee bend
  float sho_l = 0, sho_r = 0, elb_l = 0, elb_r = 0;    // forward swing of upper arm; elbow bend
  float spread_l = 0.15f, spread_r = 0.15f;            // arms away from the body
  float lean = 0;                                      // body leaning forwards
  float bob = 0;                                       // body raised
  float twist = 0;                                     // upper body turned
  float fall = 0;                                      // 0 standing … 1 lying on its back
  float crouch = 0;
};

struct Look {
  Colour skin{0.95f, 0.78f, 0.62f}, cloth{0.2f, 0.35f, 0.75f}, legs{0.25f, 0.22f, 0.2f};
  Colour hair{0.25f, 0.15f, 0.08f}, trim{0.9f, 0.75f, 0.3f};
  float scale = 1.0f;     // body size
  float girth = 1.0f;     // thickness
  int weapon = 1;         // 0 none, 1 sword, 2 staff, 3 club
  bool robe = false;      // a long robe instead of legs
  bool skeleton = false;  // bones
  bool slime = false;     // a jelly blob
  bool helmet = false;
};

// The figure's balls for a pose, in its own space.
std::vector<Ball> Build(const Look& k, const Pose& p, float wobble) {
  std::vector<Ball> b;
  // Figures stand about 60 pixels tall: the base size is scaled up from the model's units.
  const float s = k.scale * 1.3f, g = k.girth;
  if (k.slime) {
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
  const Colour bone{0.92f, 0.9f, 0.82f};
  const Colour skin = k.skeleton ? bone : k.skin;
  const Colour cloth = k.skeleton ? bone : k.cloth;
  const float hip_y = (30 - p.crouch * 6) * s + p.bob;
  const Vec hip_l{-5 * s * g, hip_y, 0}, hip_r{5 * s * g, hip_y, 0};
  // Legs.
  if (!k.robe) {
    for (int side = 0; side < 2; ++side) {
      const Vec hip = side ? hip_r : hip_l;
      const float swing = side ? p.hip_r : p.hip_l, knee = side ? p.knee_r : p.knee_l;
      const Vec kn = Limb(hip, 15 * s, swing, 0);
      const Vec ft = Limb(kn, 15 * s, swing - knee, 0);
      const float r = (k.skeleton ? 2.0f : 4.2f) * s * g;
      Capsule(b, hip, kn, r, r * 0.9f, k.skeleton ? bone : k.legs);
      Capsule(b, kn, ft, r * 0.9f, r * 0.8f, k.skeleton ? bone : k.legs);
      b.push_back({ft + Vec{0, 1.5f * s, 2.5f * s}, r * 0.95f, {0.3f, 0.2f, 0.12f}});
    }
  } else {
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
  b.push_back({head + Yaw(Vec{-2.8f * s, 0.5f * s, 7.0f * s}, p.twist), 1.4f * s, eye});
  b.push_back({head + Yaw(Vec{2.8f * s, 0.5f * s, 7.0f * s}, p.twist), 1.4f * s, eye});
  // Arms.
  Vec hand_r;
  for (int side = 0; side < 2; ++side) {
    const Vec sho = up({(side ? 11.0f : -11.0f) * s * g, 16 * s, 0});
    const float swing = side ? p.sho_r : p.sho_l, elbow = side ? p.elb_r : p.elb_l;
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
    const float a = p.sho_r + p.elb_r + p.lean;
    Vec dir = Pitch(Vec{0, -1, 0}, -(a + 1.4f));
    dir = Roll(dir, -p.spread_r);
    const float len = (k.weapon == 2 ? 34.0f : k.weapon == 3 ? 24.0f : 26.0f) * s;
    const Vec tip = hand_r + dir * len;
    if (k.weapon == 1) {
      Capsule(b, hand_r, tip, 1.6f * s, 1.0f * s, {0.85f, 0.88f, 0.95f}, 0.9f);
      Capsule(b, hand_r + Vec{-3 * s, 0, 0}, hand_r + Vec{3 * s, 0, 0}, 1.2f * s, 1.2f * s, k.trim,
              0.5f);
    } else if (k.weapon == 2) {
      Capsule(b, hand_r - dir * 8 * s, tip, 1.4f * s, 1.4f * s, {0.45f, 0.3f, 0.15f});
      b.push_back({tip, 3.5f * s, {0.7f, 0.4f, 1.0f}, 0.8f});
    } else {
      Capsule(b, hand_r, tip, 2.0f * s, 5.0f * s, {0.4f, 0.28f, 0.15f});
    }
  }
  // Falling over backwards about the feet.
  if (p.fall > 0) {
    const float a = p.fall * kPi / 2 * 0.95f;
    for (auto& ball : b) {
      const Vec v = Pitch(Vec{ball.p.x, ball.p.y, ball.p.z}, -a);
      ball.p = {v.x, v.y + ball.r * 0.3f * p.fall, v.z};
    }
  }
  return b;
}

// Renders the balls at a heading into a body frame and its shadow.
// Cuts a picture down to its visible pixels, moving its offset so that it stays in place: the
// file then holds only what is drawn, and decoding it is quicker.
void Crop(AnmImage& img) {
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
  body.OffsetX = 400 - kFootX;
  body.OffsetY = 350 - kFootY;
  body.Argb.assign(kW * kH, 0);
  std::vector<float> depth(kW * kH, -1e9f);
  const Vec light{-0.55f, 0.7f, 0.45f};
  const float cp = std::cos(kPitch), sp = std::sin(kPitch);
  for (const Ball& b : balls) {
    const Vec w = Yaw(b.p, heading);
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
        const float z = dz + nz;
        float& zb = depth[y * kW + x];
        if (z <= zb) continue;
        zb = z;
        const Vec n{px / b.r, -py / b.r, nz / b.r};
        const float diff = std::max(0.0f, n.x * light.x + n.y * light.y + n.z * light.z);
        const float glint =
            b.shine * std::pow(std::max(0.0f, n.x * -0.3f + n.y * 0.5f + n.z * 0.8f), 24.0f);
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
          if (body.Argb[ny * kW + nx] && nz > z + 6) edge = true;
        }
        if (edge) out[y * kW + x] = 0xFF1E140C;
        continue;
      }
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
  shadow.OffsetX = 400 - kSW / 2;
  shadow.OffsetY = 350 - kSH / 2;
  shadow.Argb.assign(kSW * kSH, 0);
  std::vector<float> cover(kSW * kSH, 0);
  for (const Ball& b : balls) {
    const Vec w = Yaw(b.p, heading);
    // Light from the upper left: shadows fall right and back.
    const float gx = kSW / 2.0f + w.x + w.y * 0.35f, gy = kSH / 2.0f + (w.z - w.y * 0.25f) * sp;
    const float rx = b.r, ry = b.r * sp;
    for (int y = std::max(0, static_cast<int>(gy - ry - 1));
         y <= std::min(kSH - 1, static_cast<int>(gy + ry + 1)); ++y)
      for (int x = std::max(0, static_cast<int>(gx - rx - 1));
           x <= std::min(kSW - 1, static_cast<int>(gx + rx + 1)); ++x) {
        const float u = (x + 0.5f - gx) / rx, v = (y + 0.5f - gy) / ry;
        if (u * u + v * v <= 1) cover[y * kSW + x] = 1;
      }
  }
  for (int i = 0; i < kSW * kSH; ++i)
    if (cover[i] > 0) shadow.Argb[i] = 0x88000000u;
  Crop(body);
  Crop(shadow);
}

// Poses of the actions, t from 0 to 1 through the action.
Pose Walk(float t, float amount) {
  Pose p;
  const float a = std::sin(t * 2 * kPi) * amount;
  p.hip_l = a;
  p.hip_r = -a;
  p.knee_l = std::max(0.0f, -std::sin(t * 2 * kPi)) * amount * 1.2f;
  p.knee_r = std::max(0.0f, std::sin(t * 2 * kPi)) * amount * 1.2f;
  p.sho_l = -a * 0.8f;
  p.sho_r = a * 0.8f;
  p.elb_l = p.elb_r = 0.3f;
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
  const float up = std::sin(std::min(1.0f, t * 1.4f) * kPi);
  p.sho_r = p.sho_l = 2.2f * up;
  p.spread_l = p.spread_r = 0.5f * up + 0.15f;
  p.bob = up * 2;
  return p;
}
Pose Dead(float t) {
  Pose p;
  p.fall = std::min(1.0f, t * 1.3f);
  p.sho_l = p.sho_r = 0.8f * p.fall;
  p.spread_l = p.spread_r = 0.6f * p.fall;
  p.knee_l = p.knee_r = 0.5f * p.fall;
  return p;
}
Pose Hit(float t) {
  Pose p;
  const float k = std::sin(t * kPi);
  p.lean = -0.35f * k;
  p.sho_l = p.sho_r = -0.4f * k;
  p.knee_l = p.knee_r = 0.3f * k;
  return p;
}
Pose Block(float t) {
  Pose p;
  const float k = std::sin(std::min(1.0f, t * 1.5f) * kPi / 2);
  p.sho_r = 1.6f * k;
  p.sho_l = 1.4f * k;
  p.elb_l = p.elb_r = 1.2f * k;
  p.crouch = 0.4f * k;
  return p;
}
Pose PickUp(float t) {
  Pose p;
  const float k = std::sin(t * kPi);
  p.lean = 0.9f * k;
  p.crouch = 1.0f * k;
  p.knee_l = p.knee_r = 0.9f * k;
  p.hip_l = p.hip_r = 0.5f * k;
  p.sho_r = p.sho_l = 0.6f * k;
  return p;
}

// Large figures get larger frames, so that nothing they swing is cut off.
FrameSize FrameFor(const Look& look) {
  FrameSize fs;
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

AnmAction Action(const Look& look, int code, const std::string& name, int frames, int dirs,
                 const std::function<Pose(float)>& pose, bool turn = false) {
  AnmAction a;
  a.Code = code;
  a.Name = name;
  for (int d = 0; d < dirs; ++d) {
    std::vector<AnmImage> body, shadow;
    for (int f = 0; f < frames; ++f) {
      const float t = static_cast<float>(f) / frames;
      // The turn action keeps 16 headings in direction 0, two frames per direction.
      const float heading = turn ? f * kPi / 8 : d * kPi / 4;
      AnmImage b, s;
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
  const FrameSize fs = FrameFor(look);
  AnmFileSpec desc;
  desc.BodyWidth = static_cast<uint32_t>(fs.w);
  desc.BodyHeight = static_cast<uint32_t>(fs.h);
  desc.ShadowWidth = static_cast<uint32_t>(fs.sw);
  desc.ShadowHeight = static_cast<uint32_t>(fs.sh);
  return desc;
}

AnmFileSpec Humanoid(const Look& look, bool hero, bool caster) {
  AnmFileSpec desc = SizedFor(look);
  for (const char* set : {"B", "T"}) {
    const std::string s = set;
    desc.Actions.push_back(Action(look, s == "B" ? 3 : 15, s + "STAND", 4, 8, Stand));
    desc.Actions.push_back(
        Action(look, s == "B" ? 1 : 16, s + "WALK", 8, 8, [](float t) { return Walk(t, 0.7f); }));
    desc.Actions.push_back(
        Action(look, s == "B" ? 2 : 17, s + "RUN", 8, 8, [](float t) { return Walk(t, 1.1f); }));
    desc.Actions.push_back(Action(look, s == "B" ? 19 : 18, s + "TURN", 16, 1, Stand, true));
    desc.Actions.push_back(
        Action(look, s == "B" ? 9 : 20, s + "ACTION", 6, 8, [](float t) { return Attack(t, 0); }));
  }
  const int attacks = hero ? 23 : 2;
  for (int i = 1; i <= attacks; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "ATTACK%02d", i);
    desc.Actions.push_back(
        Action(look, 100 + i, name, 6, 8, [i](float t) { return Attack(t, i); }));
  }
  if (caster || hero)
    for (int i = 0; i <= 2; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "MAGIC%02d", i);
      desc.Actions.push_back(Action(look, 200 + i, name, 6, 8, Cast));
    }
  desc.Actions.push_back(Action(look, 4, "DEAD", 6, 8, Dead));
  desc.Actions.push_back(Action(look, 8, "HIT", 4, 8, Hit));
  desc.Actions.push_back(Action(look, 14, "BLOCK", 4, 8, Block));
  desc.Actions.push_back(Action(look, 6, "PICK_UP", 6, 8, PickUp));
  return desc;
}

// 2D effects: a picture of w × h drawn by `shade`(x, y) → ARGB, placed so that (ax, ay) of the
// picture sits on the anchor point.
AnmImage Picture(int w, int h, int ax, int ay, const std::function<uint32_t(float, float)>& shade) {
  AnmImage img;
  img.Width = w;
  img.Height = h;
  img.OffsetX = 400 - ax;
  img.OffsetY = 350 - ay;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Argb.push_back(shade(x + 0.5f, y + 0.5f));
  return img;
}

uint32_t Argb(float a, float r, float g, float b) {
  auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return q(a) << 24 | q(r) << 16 | q(g) << 8 | q(b);
}

AnmFileSpec Effect(int w, int h) {
  AnmFileSpec desc;
  desc.BodyWidth = static_cast<uint32_t>(w);
  desc.BodyHeight = static_cast<uint32_t>(h);
  return desc;
}

AnmAction EffectAction(int code, const std::string& name, int dirs, int frames,
                       const std::function<AnmImage(int dir, float t)>& draw) {
  AnmAction a;
  a.Code = code;
  a.Name = name;
  for (int d = 0; d < dirs; ++d) {
    std::vector<AnmImage> list;
    for (int f = 0; f < frames; ++f) list.push_back(draw(d, static_cast<float>(f) / frames));
    a.Dirs.push_back(std::move(list));
  }
  return a;
}

// A burst of rays: sparks of hits.
AnmImage Burst(float t, Colour c, int rays) {
  return Picture(64, 64, 32, 62, [=](float x, float y) {
    const float dx = x - 32, dy = y - 32, d = std::hypot(dx, dy);
    const float ang = std::atan2(dy, dx);
    const float reach =
        (10 + 22 * t) * (0.55f + 0.45f * std::pow(std::fabs(std::cos(ang * rays / 2)), 6.0f));
    const float fade = 1 - t;
    if (d > reach) return 0u;
    const float core = 1 - d / reach;
    return Argb(fade * (0.5f + core), c.r + core * 0.5f, c.g + core * 0.5f, c.b + core * 0.5f);
  });
}

std::vector<std::pair<std::string, AnmFileSpec>> DemoEffects() {
  std::vector<std::pair<std::string, AnmFileSpec>> out;
  AnmFileSpec hit = Effect(64, 64);
  const Colour sparks[5] = {
      {1, 0.9f, 0.5f}, {1, 0.5f, 0.2f}, {0.6f, 0.8f, 1}, {0.9f, 0.3f, 1}, {1, 1, 1}};
  for (int i = 0; i < 5; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "HIT%03d", i + 1);
    hit.Actions.push_back(EffectAction(
        501 + i, name, 1, 5, [&, i](int, float t) { return Burst(t, sparks[i], 4 + 2 * i); }));
  }
  out.emplace_back("Hit", hit);

  AnmFileSpec glow = Effect(96, 48);
  const Colour glows[6] = {{1, 0.8f, 0.3f}, {0.4f, 0.8f, 1}, {0.5f, 1, 0.5f},
                           {1, 0.4f, 0.4f}, {0.8f, 0.5f, 1}, {1, 1, 1}};
  for (int i = 0; i < 6; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "EFFECT%02d", i);
    glow.Actions.push_back(EffectAction(300 + i, name, 1, 8, [&, i](int, float t) {
      return Picture(96, 48, 48, 24, [&, t](float x, float y) {
        const float u = (x - 48) / 44, v = (y - 24) / 20, d = std::sqrt(u * u + v * v);
        const float ring =
            std::max(0.0f, 1 - std::fabs(d - (0.55f + 0.25f * std::sin(t * 2 * kPi))) * 6);
        const float a = ring * 0.9f + std::max(0.0f, 1 - d) * 0.25f;
        return a > 0.02f ? Argb(a, glows[i].r, glows[i].g, glows[i].b) : 0u;
      });
    }));
  }
  out.emplace_back("FloorEff", glow);

  for (int k = 1; k <= 2; ++k) {
    AnmFileSpec magic = Effect(128, 128);
    const Colour c = k == 1 ? Colour{0.5f, 0.8f, 1} : Colour{1, 0.85f, 0.4f};
    magic.Actions.push_back(EffectAction(201, "MAGIC01", 1, 10, [=](int, float t) {
      return Picture(128, 128, 64, 96, [=](float x, float y) {
        const float dx = x - 64, dy = (y - 64) * 1.6f, d = std::hypot(dx, dy);
        const float r = 12 + 44 * t;
        const float ring = std::max(0.0f, 1 - std::fabs(d - r) / 5);
        const float rune = std::fabs(std::sin(std::atan2(dy, dx) * 8 + t * 6)) > 0.8f ? 0.6f : 0;
        const float a = (ring + rune * ring) * (1 - t * 0.7f);
        return a > 0.02f ? Argb(a, c.r, c.g, c.b) : 0u;
      });
    }));
    out.emplace_back(k == 1 ? "Magic001" : "Magic002", magic);
  }

  AnmFileSpec ball = Effect(64, 64);
  for (int m = 0; m <= 2; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "MAGIC%02d", m);
    ball.Actions.push_back(EffectAction(200 + m, name, 8, 4, [m](int d, float t) {
      // A comet flying in the direction's heading, its tail behind it.
      const float ang = d * kPi / 4;
      const float fx = std::sin(ang), fy = std::cos(ang);
      return Picture(64, 64, 32, 40, [=](float x, float y) {
        const float dx = x - 32, dy = (y - 32) / 0.7f;
        const float along = dx * fx + dy * fy, across = -dx * fy + dy * fx;
        const float head = std::hypot(along - 6, across);
        const float tail = along < 6 ? std::fabs(across) / (1 + (6 - along) * 0.3f) : 99;
        float a = std::max(0.0f, 1 - head / (7 + std::sin(t * 2 * kPi) * 1.5f));
        if (along < 6 && along > -22)
          a = std::max(a, std::max(0.0f, 1 - tail / 5) * (1 - (6 - along) / 28));
        const Colour c = m == 1   ? Colour{0.5f, 0.8f, 1}
                         : m == 2 ? Colour{0.6f, 1, 0.5f}
                                  : Colour{1, 0.55f, 0.15f};
        return a > 0.03f ? Argb(a, c.r + a * 0.4f, c.g + a * 0.3f, c.b + a * 0.2f) : 0u;
      });
    }));
  }
  out.emplace_back("FireBall", ball);

  AnmFileSpec wall = Effect(64, 96);
  wall.Actions.push_back(EffectAction(701, "FIREWALL001", 3, 6, [](int phase, float t) {
    // Direction 0 rises, 1 burns, 2 dies down.
    const float height = phase == 0 ? t : phase == 1 ? 1.0f : 1 - t;
    return Picture(64, 96, 32, 88, [=](float x, float y) {
      const float u = (x - 32) / 24, h = (88 - y) / (80 * std::max(height, 0.05f));
      if (h < 0 || h > 1) return 0u;
      const float flicker = std::sin(x * 0.5f + t * 12 + phase) * 0.15f;
      const float width = (1 - h) * (0.9f + flicker);
      if (std::fabs(u) > width) return 0u;
      const float core = 1 - std::fabs(u) / std::max(width, 0.01f);
      return Argb(0.5f + 0.5f * core, 1, 0.35f + 0.6f * core * (1 - h), 0.1f * core);
    });
  }));
  out.emplace_back("FireWall", wall);

  // The treasure box: closed, opening, open.
  AnmFileSpec box = Effect(64, 64);
  box.ShadowWidth = 64;
  box.ShadowHeight = 24;
  auto chest = [](float lid) {
    return Picture(64, 64, 32, 56, [=](float x, float y) {
      const bool body = x > 10 && x < 54 && y > 30 && y < 56;
      const float hinge = 30, ly = hinge - (hinge - 16) * std::cos(lid * 1.3f);
      const bool top =
          x > 9 && x < 55 && y > std::min(ly, hinge) && y <= std::max(ly, hinge) + 0.5f;
      const bool band =
          (std::fabs(x - 32) < 3 && (body || top)) || (body && std::fabs(y - 42) < 1.5f);
      if (!body && !top)
        return (lid > 0.5f && x > 14 && x < 50 && y > 24 && y < 32) ? Argb(1, 1, 0.85f, 0.3f) : 0u;
      const bool edge = x < 11 || x > 53 || y > 54.5f;
      if (edge) return Argb(1, 0.15f, 0.08f, 0.04f);
      if (band) return Argb(1, 0.95f, 0.75f, 0.25f);
      const float shade = top ? 0.75f : 0.55f + 0.1f * std::sin(y * 0.8f);
      return Argb(1, 0.55f * shade + 0.1f, 0.32f * shade, 0.15f * shade);
    });
  };
  auto box_shadow = [] {
    return Picture(64, 24, 32, 12, [](float x, float y) {
      const float u = (x - 34) / 26, v = (y - 12) / 8;
      return u * u + v * v < 1 ? 0x88000000u : 0u;
    });
  };
  AnmAction closed;
  closed.Code = 401;
  closed.Name = "BOXCLOSE";
  closed.Dirs = {{chest(0)}};
  closed.Shadows = {{box_shadow()}};
  AnmAction open;
  open.Code = 402;
  open.Name = "BOXOPEN";
  open.Dirs = {{chest(1)}};
  open.Shadows = {{box_shadow()}};
  AnmAction opening;
  opening.Code = 403;
  opening.Name = "BOXANM";
  opening.Dirs.resize(1);
  opening.Shadows.resize(1);
  for (int f = 0; f < 6; ++f) {
    opening.Dirs[0].push_back(chest(f / 5.0f));
    opening.Shadows[0].push_back(box_shadow());
  }
  box.Actions = {closed, open, opening};
  out.emplace_back("Box001", box);
  return out;
}

}  // namespace

std::vector<std::pair<std::string, AnmFileSpec>> DemoFigures() {
  std::vector<std::pair<std::string, AnmFileSpec>> out;
  Look hero1;  // the swordsman in blue
  hero1.helmet = false;
  Look hero2;  // the swordswoman in red, with a helmet
  hero2.cloth = {0.75f, 0.18f, 0.18f};
  hero2.hair = {0.55f, 0.3f, 0.12f};
  hero2.helmet = true;
  out.emplace_back("Char001", Humanoid(hero1, true, false));
  out.emplace_back("Char002", Humanoid(hero2, true, false));
  // The title screen's figures: standing and striking.
  for (const auto& [name, look] : {std::pair{"SelCha001", hero1}, {"SelCha002", hero2}}) {
    AnmFileSpec desc = SizedFor(look);
    desc.Actions.push_back(Action(look, 3, "BSTAND", 4, 1, Stand));
    desc.Actions.push_back(
        Action(look, 101, "ATTACK01", 6, 1, [](float t) { return Attack(t, 1); }));
    out.emplace_back(name, desc);
  }
  // Townspeople.
  Look elder;
  elder.robe = true;
  elder.cloth = {0.45f, 0.38f, 0.28f};
  elder.hair = {0.85f, 0.85f, 0.85f};
  elder.weapon = 2;
  Look merchant;
  merchant.cloth = {0.2f, 0.55f, 0.3f};
  merchant.weapon = 0;
  merchant.girth = 1.2f;
  Look girl;
  girl.robe = true;
  girl.cloth = {0.85f, 0.55f, 0.65f};
  girl.weapon = 0;
  girl.scale = 0.85f;
  out.emplace_back("Npc001", Humanoid(elder, false, false));
  out.emplace_back("Npc002", Humanoid(merchant, false, false));
  out.emplace_back("Npc003", Humanoid(girl, false, false));
  // Monsters: a slime, a skeleton, a large ogre, a mage.
  Look slime;
  slime.slime = true;
  slime.cloth = {0.3f, 0.8f, 0.4f};
  slime.weapon = 0;
  Look skeleton;
  skeleton.skeleton = true;
  Look ogre;
  ogre.scale = 1.3f;
  ogre.girth = 1.3f;
  ogre.skin = {0.45f, 0.62f, 0.35f};
  ogre.cloth = {0.45f, 0.3f, 0.2f};
  ogre.hair = {0.2f, 0.25f, 0.15f};
  ogre.weapon = 3;
  Look mage;
  mage.robe = true;
  mage.cloth = {0.4f, 0.2f, 0.6f};
  mage.hair = {0.15f, 0.1f, 0.2f};
  mage.weapon = 2;
  out.emplace_back("Mon001", Humanoid(slime, false, false));
  out.emplace_back("Mon002", Humanoid(skeleton, false, false));
  out.emplace_back("Mon003", Humanoid(ogre, false, false));
  out.emplace_back("Mon004", Humanoid(mage, false, true));
  for (auto& effect : DemoEffects()) out.push_back(std::move(effect));
  return out;
}

}  // namespace demo
