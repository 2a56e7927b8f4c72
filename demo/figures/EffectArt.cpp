#include "figures/EffectArt.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

constexpr float kPi = 3.14159265f;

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

// Every frame of every direction, t from 0 to 1 through the action.
AnmAction EffectAction(const EffectLine& e, const std::function<AnmImage(int dir, float t)>& draw) {
  AnmAction a;
  a.Code = e.code;
  a.Name = e.name;
  for (int d = 0; d < e.dirs; ++d) {
    std::vector<AnmImage> list;
    for (int f = 0; f < e.frames; ++f) list.push_back(draw(d, static_cast<float>(f) / e.frames));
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

// A ring pulsing on the floor.
AnmImage Glow(float t, Colour c) {
  return Picture(96, 48, 48, 24, [&, t](float x, float y) {
    const float u = (x - 48) / 44, v = (y - 24) / 20, d = std::sqrt(u * u + v * v);
    const float ring =
        std::max(0.0f, 1 - std::fabs(d - (0.55f + 0.25f * std::sin(t * 2 * kPi))) * 6);
    const float a = ring * 0.9f + std::max(0.0f, 1 - d) * 0.25f;
    return a > 0.02f ? Argb(a, c.r, c.g, c.b) : 0u;
  });
}

// A ring of runes spreading out from the caster.
AnmImage Rune(float t, Colour c) {
  return Picture(128, 128, 64, 96, [=](float x, float y) {
    const float dx = x - 64, dy = (y - 64) * 1.6f, d = std::hypot(dx, dy);
    const float r = 12 + 44 * t;
    const float ring = std::max(0.0f, 1 - std::fabs(d - r) / 5);
    const float rune = std::fabs(std::sin(std::atan2(dy, dx) * 8 + t * 6)) > 0.8f ? 0.6f : 0;
    const float a = (ring + rune * ring) * (1 - t * 0.7f);
    return a > 0.02f ? Argb(a, c.r, c.g, c.b) : 0u;
  });
}

// A comet flying in the direction's heading, its tail behind it.
AnmImage Comet(int d, float t, Colour c) {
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
    return a > 0.03f ? Argb(a, c.r + a * 0.4f, c.g + a * 0.3f, c.b + a * 0.2f) : 0u;
  });
}

// A wall of fire: direction 0 rises, 1 burns, 2 dies down.
AnmImage Flame(int phase, float t) {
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
}

// The treasure box with its lid raised by `lid` (0 closed, 1 open): the lid's front face
// turns away as it rises, its red lining stands up behind, and gold shows in the opening.
AnmImage Chest(float lid) {
  return Picture(64, 64, 32, 56, [=](float x, float y) {
    const float a = lid * 1.65f;
    const float front = 14 * std::max(0.f, std::cos(a)), lining = 24 * std::sin(a);
    const bool inside_x = x > 9 && x < 55;
    const bool body = x > 10 && x < 54 && y > 30 && y < 56;
    const bool top = inside_x && y > 30 - front && y <= 30.5f;
    const bool back = inside_x && !top && y > 30 - lining && y <= 30.5f && lining > front;
    const bool gold = lid > 0.3f && x > 13 && x < 51 && y > 30 && y < 35;
    if (!body && !top && !back) return 0u;
    if (gold && !top) {
      const float glint = 0.5f + 0.5f * std::sin(x * 1.7f) * std::sin(y * 2.3f);
      return Argb(1, 1, 0.8f + 0.2f * glint, 0.25f + 0.4f * glint);
    }
    const bool edge = x < 11 || x > 53 || y > 54.5f;
    if (edge) return Argb(1, 0.15f, 0.08f, 0.04f);
    if (back) return Argb(1, 0.45f, 0.06f, 0.06f + 0.04f * std::sin(y));
    const bool band =
        (std::fabs(x - 32) < 3 && (body || top)) || (body && std::fabs(y - 42) < 1.5f);
    if (band) return Argb(1, 0.95f, 0.75f, 0.25f);
    const float shade = top ? 0.75f : 0.55f + 0.1f * std::sin(y * 0.8f);
    return Argb(1, 0.55f * shade + 0.1f, 0.32f * shade, 0.15f * shade);
  });
}

// The iron gate in its stone frame: two posts and a lintel, the bars between them raised by
// `up` (0 shut to the floor, 1 drawn up into the lintel, only their spiked ends showing).
AnmImage Gate(float up) {
  return Picture(80, 112, 40, 108, [=](float x, float y) {
    const bool post = (x < 10 || x > 70) && y > 8;
    const bool lintel = y <= 20 && y > 2;
    if (post || lintel) {
      const float k = 0.55f + 0.3f * std::sin(x * 0.9f + y * 0.4f) * std::sin(y * 0.7f);
      const bool joint = std::fmod(y, 16.0f) < 1.2f || (lintel && std::fmod(x, 20.0f) < 1.2f);
      const float v = joint ? 0.3f : k;
      return Argb(1, 0.52f * v, 0.47f * v, 0.42f * v);
    }
    if (x < 10 || x > 70 || y < 20) return 0u;
    const float bottom = 108 - up * 80;  // the bars' lower ends
    const bool bar = std::fmod(x - 10, 10.0f) > 6.5f;
    const bool cross = std::fabs(std::fmod(y - 20, 28.0f) - 14) < 1.8f && y < bottom - 6;
    const bool spike = bar && y >= bottom - 6 && y < bottom &&
                       std::fabs(std::fmod(x - 10, 10.0f) - 8.25f) < (bottom - y) * 0.3f;
    if (y >= bottom - 6 && !spike) return 0u;
    if (!bar && !cross && !spike) return 0u;
    const float shine = 0.35f + 0.25f * std::sin(x * 1.3f);
    return Argb(1, 0.2f + shine * 0.3f, 0.2f + shine * 0.3f, 0.22f + shine * 0.32f);
  });
}

AnmImage ChestShadow() {
  return Picture(64, 24, 32, 12, [](float x, float y) {
    const float u = (x - 34) / 26, v = (y - 12) / 8;
    return u * u + v * v < 1 ? 0x88000000u : 0u;
  });
}

}  // namespace

bool CheckEffect(const EffectLine& e, std::string* why) {
  struct Takes {
    const char* draw;
    size_t lo, hi;
    const char* what;
  };
  static const Takes takes[] = {
      {"burst", 1, 1, "the number of rays"},
      {"glow", 0, 0, "no numbers"},
      {"rune", 0, 0, "no numbers"},
      {"comet", 0, 0, "no numbers"},
      {"flame", 0, 0, "no numbers"},
      {"chest", 1, 2, "the lid's opening (0 to 1), or where it starts and ends"},
      {"gate", 1, 2, "how far the bars are raised (0 to 1), or where they start and end"},
  };
  for (const Takes& t : takes) {
    if (e.draw != t.draw) continue;
    if (e.args.size() >= t.lo && e.args.size() <= t.hi) return true;
    *why = e.draw + " takes " + t.what;
    return false;
  }
  *why = "no effect drawing named \"" + e.draw + "\"";
  return false;
}

AnmAction DrawEffect(const EffectLine& e) {
  const Colour c = e.colour;
  if (e.draw == "burst") {
    const int rays = static_cast<int>(e.args.at(0));
    return EffectAction(e, [&](int, float t) { return Burst(t, c, rays); });
  }
  if (e.draw == "glow") return EffectAction(e, [&](int, float t) { return Glow(t, c); });
  if (e.draw == "rune") return EffectAction(e, [&](int, float t) { return Rune(t, c); });
  if (e.draw == "comet") return EffectAction(e, [&](int d, float t) { return Comet(d, t, c); });
  if (e.draw == "flame") return EffectAction(e, [](int d, float t) { return Flame(d, t); });
  AnmAction out;
  out.Code = e.code;
  out.Name = e.name;
  if (e.draw == "chest" || e.draw == "gate") {
    // The lid (or the bars) moves from the first number to the second over the frames, last
    // frame included.
    const float from = e.args.at(0), to = e.args.size() > 1 ? e.args[1] : from;
    out.Dirs.resize(static_cast<size_t>(e.dirs));
    if (e.draw == "chest") out.Shadows.resize(static_cast<size_t>(e.dirs));
    for (int d = 0; d < e.dirs; ++d)
      for (int f = 0; f < e.frames; ++f) {
        const float lid =
            e.frames > 1 ? from + (to - from) * (f / static_cast<float>(e.frames - 1)) : from;
        if (e.draw == "gate") {
          out.Dirs[static_cast<size_t>(d)].push_back(Gate(lid));
          continue;
        }
        out.Dirs[static_cast<size_t>(d)].push_back(Chest(lid));
        out.Shadows[static_cast<size_t>(d)].push_back(ChestShadow());
      }
  }
  return out;
}

}  // namespace demo
