#include "maps/Maps.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "art/Canvas.h"
#include "gfx/Rle16.h"
#include "map/MapFile.h"
#include "maps/Noise.h"
#include "maps/Props.h"
#include "platform/D3DTypes.h"

namespace demo {
namespace {

constexpr int kCell = 32;
constexpr int kTile = 128;

// --- The ground ---------------------------------------------------------------------------

// Cell types: . grass, f lush grass, , dirt road, b sand, # cobbles, = planks, s flagstones,
// d cave earth, ~ water, X solid rock (dungeon walls).
bool Soft(char t) {
  return t == '.' || t == 'f' || t == ',' || t == 'b' || t == 'd';
}
bool Walkable(char t) {
  return t != '~' && t != 'X';
}
int StepKind(char t) {
  switch (t) {
    case '#':
    case 's':
      return 1;  // stone
    case '=':
      return 2;  // wood
    case ',':
    case 'b':
    case 'd':
      return 3;  // earth and sand
    default:
      return 0;  // grass
  }
}

Rgba Tint(Rgba c, float k) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
          std::clamp(c.b * k, 0.0f, 1.0f), 1};
}
Rgba Lerp(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Rgba GroundColour(char t, float x, float y, uint32_t seed) {
  switch (t) {
    case '.':
    case 'f': {
      const float broad = Fractal(x, y, 96, 3, seed);
      const float fine = ValueNoise(x, y * 1.6f, 2.2f, seed + 5);
      Rgba c = Lerp(Hex(0x477F32), Hex(0x6E9A3C), broad);
      if (t == 'f') c = Lerp(c, Hex(0x3A7A34), 0.5f);
      if (Fractal(x, y, 140, 2, seed + 9) > 0.68f) c = Lerp(c, Hex(0x8E9A48), 0.45f);
      return Tint(c, 0.82f + 0.3f * fine);
    }
    case ',':
    case 'b':
    case 'd': {
      const Rgba base = t == ',' ? Hex(0x957550) : t == 'b' ? Hex(0xCDB888) : Hex(0x5A4A3C);
      Rgba c = Tint(base, 0.85f + 0.25f * Fractal(x, y, 40, 3, seed + 1));
      const Cellular p = Worley(x, y, 9, seed + 2);
      if (p.f1 < 1.6f && (p.id & 7) == 0) c = Tint(c, 1.25f);
      return Tint(c, 0.92f + 0.12f * ValueNoise(x, y, 2, seed + 3));
    }
    case '#': {
      const Cellular s = Worley(x, y, 14, seed + 11);
      if (s.f2 - s.f1 < 2.0f) return Tint(Hex(0x4E4A44), 0.8f + 0.3f * ValueNoise(x, y, 3, seed));
      const float tone = 0.8f + 0.35f * Hash01(static_cast<int>(s.id & 0xFFFF), 3, seed);
      const float round = 1.08f - 0.025f * s.f1;
      return Tint(Hex(0x9C968A), tone * round * (0.92f + 0.12f * ValueNoise(x, y, 3, seed + 4)));
    }
    case '=': {
      const int plank = static_cast<int>(std::floor(y / 12));
      const float off = Hash01(plank, 0, seed) * 96;
      const bool seam = std::fmod(y, 12.0f) < 1.2f || std::fmod(x + off, 96.0f) < 1.2f;
      const float grain = ValueNoise(x * 0.3f, y * 3, 4, seed + plank);
      return Tint(Hex(0x8E6438), seam ? 0.5f : 0.8f + 0.3f * grain);
    }
    case 's': {
      const int row = static_cast<int>(std::floor(y / 32));
      const float sx = x + (row % 2) * 16;
      const int col = static_cast<int>(std::floor(sx / 32));
      const bool joint = std::fmod(sx, 32.0f) < 1.5f || std::fmod(y, 32.0f) < 1.5f;
      const float tone = 0.8f + 0.3f * Hash01(col, row, seed + 21);
      const Cellular cr = Worley(x, y, 20, seed + 22);
      float k = joint ? 0.45f : tone * (0.88f + 0.2f * Fractal(x, y, 10, 2, seed + 23));
      if (cr.f2 - cr.f1 < 0.8f && (cr.id & 3) == 0) k *= 0.7f;
      return Tint(Hex(0x7A7068), k);
    }
    case '~': {
      const float wave = std::sin((x + 18 * ValueNoise(x, y, 40, seed)) * 0.12f + y * 0.05f);
      return Tint(Lerp(Hex(0x245A7A), Hex(0x3C7E9E), Fractal(x, y, 60, 3, seed + 31)),
                  0.9f + 0.12f * wave);
    }
    default: {  // solid rock seen from above
      return Tint(Hex(0x2C2622), 0.8f + 0.4f * Fractal(x, y, 12, 3, 77));
    }
  }
}

// --- A map source -------------------------------------------------------------------------

struct Placed {
  const PropArt* prop;
  int cx, cy;  // footprint's top-left cell
};

struct Source {
  std::string file;
  std::string name, floor;
  int cols = 0, rows = 0;  // cells
  std::vector<char> ground;
  std::vector<uint32_t> cells;
  std::vector<Placed> placed;
  std::vector<NpcRec> people;
  std::vector<EffRec> effects;
  std::vector<bool> taken;  // cells under a footprint
  bool auto_walls = false;

  char& At(int x, int y) { return ground[static_cast<size_t>(y) * cols + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < cols && y < rows; }
};

bool Fail(std::vector<std::string>& errors, const std::string& where, const std::string& why) {
  errors.push_back(where + ": " + why);
  return false;
}

bool CanPlace(const Source& s, const PropArt& p, int cx, int cy, bool strict) {
  for (int y = 0; y < p.foot_h; ++y)
    for (int x = 0; x < p.foot_w; ++x) {
      const int gx = cx + x, gy = cy + y;
      if (!s.Inside(gx, gy)) return false;
      if (!strict) continue;
      const size_t i = static_cast<size_t>(gy) * s.cols + gx;
      if (s.taken[i] || !Walkable(s.ground[i]) || s.cells[i] != 0) return false;
      if (s.ground[i] != '.' && s.ground[i] != 'f' && s.ground[i] != 'd') return false;
    }
  return true;
}

void Place(Source& s, const PropArt& p, int cx, int cy) {
  s.placed.push_back({&p, cx, cy});
  for (int y = 0; y < p.foot_h; ++y)
    for (int x = 0; x < p.foot_w; ++x)
      if (s.Inside(cx + x, cy + y)) s.taken[static_cast<size_t>(cy + y) * s.cols + cx + x] = true;
}

bool ParseSource(const std::filesystem::path& path, Source& s, std::vector<std::string>& errors) {
  std::ifstream in(path);
  if (!in) return Fail(errors, path.string(), "cannot be read");
  s.file = path.filename().string();
  std::string line;
  int line_no = 0;
  auto where = [&] { return s.file + ":" + std::to_string(line_no); };
  bool ok = true;
  while (std::getline(in, line)) {
    ++line_no;
    // A comment is a line whose first word begins with '#' ('#' alone is the cobble type).
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd) || cmd[0] == '#') continue;
    auto need_size = [&] {
      if (s.cols) return true;
      ok = Fail(errors, where(), "\"size\" must come before \"" + cmd + "\"");
      return false;
    };
    if (cmd == "map") {
      words >> s.name;
    } else if (cmd == "floor") {
      words >> s.floor;
    } else if (cmd == "size") {
      words >> s.cols >> s.rows;
      if (s.cols <= 0 || s.rows <= 0 || s.cols % 4 || s.rows % 4 || s.cols > 512 || s.rows > 512) {
        ok = Fail(errors, where(), "size must be positive multiples of 4 cells (128-pixel tiles)");
        s.cols = s.rows = 0;
        continue;
      }
      s.ground.assign(static_cast<size_t>(s.cols) * s.rows, '.');
      s.cells.assign(s.ground.size(), 0);
      s.taken.assign(s.ground.size(), false);
    } else if (cmd == "fill" || cmd == "path") {
      if (!need_size()) continue;
      std::string t;
      int a = 0, b = 0, c = 0, d = 0, w = 1;
      words >> t >> a >> b >> c >> d;
      if (cmd == "path") words >> w;
      if (!words || t.size() != 1) {
        ok = Fail(errors, where(), cmd + " needs a cell type and numbers");
        continue;
      }
      for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.cols; ++x) {
          bool hit;
          if (cmd == "fill") {
            hit = x >= a && x < a + c && y >= b && y < b + d;
          } else {
            hit = DistanceToSegment(x + 0.5f, y + 0.5f, a + 0.5f, b + 0.5f, c + 0.5f, d + 0.5f) <=
                  w / 2.0f;
          }
          if (hit) s.At(x, y) = t[0];
        }
    } else if (cmd == "grid") {
      if (!need_size()) continue;
      int ox = 0, oy = 0;
      words >> ox >> oy;
      int y = oy;
      while (std::getline(in, line)) {
        ++line_no;
        if (line == "end") break;
        for (size_t x = 0; x < line.size(); ++x)
          if (s.Inside(ox + static_cast<int>(x), y)) s.At(ox + static_cast<int>(x), y) = line[x];
        ++y;
      }
    } else if (cmd == "place" || cmd == "row" || cmd == "col" || cmd == "scatter") {
      if (!need_size()) continue;
      std::string name;
      words >> name;
      const PropArt* p = FindProp(name);
      if (!p) {
        ok = Fail(errors, where(), "no object picture named \"" + name + "\"");
        continue;
      }
      int x = 0, y = 0, n = 1, step = 1;
      words >> x >> y;
      if (cmd == "scatter") {
        int w = 0, h = 0, count = 0;
        uint32_t seed = 1;
        words >> w >> h >> count >> seed;
        int tries = 0, done = 0;
        while (done < count && tries < count * 50) {
          ++tries;
          const int px = x + static_cast<int>(Hash01(tries, 1, seed) * static_cast<float>(w));
          const int py = y + static_cast<int>(Hash01(tries, 2, seed) * static_cast<float>(h));
          // Keep a cell of room around each, so groves stay walkable between their trees and
          // roads stay clear.
          bool room = CanPlace(s, *p, px, py, true);
          for (int dy = -1; room && dy <= p->foot_h; ++dy)
            for (int dx = -1; room && dx <= p->foot_w; ++dx) {
              if (!s.Inside(px + dx, py + dy)) continue;
              const size_t i = static_cast<size_t>(py + dy) * s.cols + px + dx;
              if (s.taken[i] || (s.ground[i] != '.' && s.ground[i] != 'f' && s.ground[i] != 'd'))
                room = false;
            }
          if (!room) continue;
          Place(s, *p, px, py);
          ++done;
        }
        continue;
      }
      if (cmd == "row" || cmd == "col") words >> n >> step;
      if (!words) {
        ok = Fail(errors, where(), cmd + " " + name + " needs its numbers");
        continue;
      }
      for (int i = 0; i < n; ++i) {
        const int px = cmd == "col" ? x : x + i * step, py = cmd == "col" ? y + i * step : y;
        if (!CanPlace(s, *p, px, py, false)) {
          ok = Fail(errors, where(),
                    name + " at " + std::to_string(px) + "," + std::to_string(py) +
                        " does not fit on the map");
          break;
        }
        Place(s, *p, px, py);
      }
    } else if (cmd == "walls") {
      s.auto_walls = true;
    } else if (cmd == "npc") {
      NpcRec r;
      std::string anm;
      int x = 0, y = 0;
      words >> r.Id >> anm >> x >> y >> r.Dir;
      if (!words || anm.size() > 15) {
        ok = Fail(errors, where(), "npc needs ID ANIMATION X Y DIR");
        continue;
      }
      SetField(r.Name, anm);
      r.X = static_cast<float>(x * kCell + kCell / 2);
      r.Y = static_cast<float>(y * kCell + kCell / 2);
      r.Action = s.name.size() && s.name[0] == 'D' ? 3 : 15;  // BSTAND in dungeons, TSTAND in towns
      s.people.push_back(r);
    } else if (cmd == "effect") {
      EffRec e;
      std::string anm;
      int x = 0, y = 0;
      words >> anm >> x >> y >> e.Action >> e.Dir >> e.Speed >> e.Type;
      if (!words || anm.size() > 15) {
        ok = Fail(errors, where(), "effect needs NAME X Y ACTION DIR SPEED TYPE");
        continue;
      }
      SetField(e.Name, anm);
      e.X = static_cast<float>(x * kCell + kCell / 2);
      e.Y = static_cast<float>(y * kCell + kCell / 2);
      s.effects.push_back(e);
    } else if (cmd == "door" || cmd == "event" || cmd == "block" || cmd == "open" ||
               cmd == "sound") {
      if (!need_size()) continue;
      int id = 0, x = 0, y = 0, w = 0, h = 0;
      if (cmd != "block" && cmd != "open") words >> id;
      words >> x >> y >> w >> h;
      if (!words || (cmd == "door" && (id < 1 || id > 31)) ||
          (cmd == "event" && (id < 1 || id > 10000)) || (cmd == "sound" && (id < 0 || id > 3))) {
        ok = Fail(errors, where(), cmd + " has a bad id or is missing numbers");
        continue;
      }
      for (int gy = y; gy < y + h; ++gy)
        for (int gx = x; gx < x + w; ++gx) {
          if (!s.Inside(gx, gy)) continue;
          uint32_t& v = s.cells[static_cast<size_t>(gy) * s.cols + gx];
          if (cmd == "door") v = (v & ~(63u << 3)) | static_cast<uint32_t>(id) << 3;
          if (cmd == "event") v = (v & ~(0x3FFFu << 16)) | static_cast<uint32_t>(id) << 16;
          if (cmd == "block") v |= 0x80000000u;  // marked here, turned into the block bit later
          if (cmd == "open") v |= 0x40000000u;
          if (cmd == "sound") v = (v & ~6u) | static_cast<uint32_t>(id) << 1 | 0x8000u;
        }
    } else {
      ok = Fail(errors, where(), "unknown word \"" + cmd + "\"");
    }
  }
  if (s.name.empty() || s.floor.empty() || !s.cols)
    ok = Fail(errors, s.file, "needs \"map\", \"floor\" and \"size\"");
  return ok;
}

// Dungeon walls: every rock cell next to open ground becomes a wall block, with a face when
// the cell in front of it is open.
void AddWalls(Source& s) {
  const PropArt* face[2] = {FindProp("WallFace"), FindProp("WallFace2")};
  const PropArt* tops[4] = {FindProp("WallTop"), FindProp("WallTopL"), FindProp("WallTopR"),
                            FindProp("WallTopLR")};
  for (int y = 0; y < s.rows; ++y)
    for (int x = 0; x < s.cols; ++x) {
      if (s.At(x, y) != 'X') continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (s.Inside(x + dx, y + dy) && s.At(x + dx, y + dy) != 'X') edge = true;
      if (!edge) continue;
      const bool open_front = s.Inside(x, y + 1) && s.At(x, y + 1) != 'X';
      const int rims = (s.Inside(x - 1, y) && s.At(x - 1, y) != 'X' ? 1 : 0) |
                       (s.Inside(x + 1, y) && s.At(x + 1, y) != 'X' ? 2 : 0);
      Place(s, open_front ? *face[Hash(x, y, 5) % 2] : *tops[rims], x, y);
    }
}

// The R5G6B5 floor: ground per pixel, boundaries between soft grounds broken up by noise,
// then the shadows of the objects.
std::vector<uint16_t> PaintFloor(const Source& s) {
  const int w = s.cols * kCell, h = s.rows * kCell;
  std::vector<uint16_t> px(static_cast<size_t>(w) * h);
  std::vector<float> shade(px.size(), 1.0f);
  for (const Placed& p : s.placed) {
    const PropArt& a = *p.prop;
    if (a.shadow <= 0) continue;
    const float cx = p.cx * kCell + a.shadow_cx, cy = p.cy * kCell + a.shadow_cy;
    for (int y = std::max(0, static_cast<int>(cy - a.shadow_ry));
         y < std::min(h, static_cast<int>(cy + a.shadow_ry) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(cx - a.shadow_rx));
           x < std::min(w, static_cast<int>(cx + a.shadow_rx) + 1); ++x) {
        const float u = (x - cx) / a.shadow_rx, v = (y - cy) / a.shadow_ry;
        const float d = u * u + v * v;
        if (d < 1)
          shade[static_cast<size_t>(y) * w + x] *= 1 - a.shadow * std::min(1.0f, (1 - d) * 2.5f);
      }
  }
  const uint32_t seed = Hash(static_cast<int>(s.name.size()), s.name[0], 3);
  auto rows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        const int cx = x / kCell, cy = y / kCell;
        char t = s.ground[static_cast<size_t>(cy) * s.cols + cx];
        if (Soft(t)) {
          const int jx = static_cast<int>(fx + (ValueNoise(fx, fy, 22, 91) - 0.5f) * 30) / kCell;
          const int jy = static_cast<int>(fy + (ValueNoise(fx, fy, 22, 92) - 0.5f) * 30) / kCell;
          if (s.Inside(jx, jy)) {
            const char j = s.ground[static_cast<size_t>(jy) * s.cols + jx];
            if (Soft(j)) t = j;
          }
        }
        Rgba c = GroundColour(t, fx, fy, seed);
        const float k = shade[static_cast<size_t>(y) * w + x];
        // Ordered dithering keeps the 5- and 6-bit channels from banding.
        static const float bayer[4][4] = {
            {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        const float d = (bayer[y & 3][x & 3] + 0.5f) / 16.0f;
        auto q = [&](float v, int levels) {
          return std::min(levels - 1,
                          static_cast<int>(std::clamp(v * k, 0.0f, 1.0f) * (levels - 1) + d));
        };
        px[static_cast<size_t>(y) * w + x] =
            static_cast<uint16_t>(q(c.r, 32) << 11 | q(c.g, 64) << 5 | q(c.b, 32));
      }
  };
  const int half = h / 2;
  std::thread other(rows, 0, half);
  rows(half, h);
  other.join();
  return px;
}

std::vector<uint8_t> FloorFile(const std::vector<uint16_t>& px, int w, int h) {
  const int cols = w / kTile, rows = h / kTile;
  std::vector<std::vector<uint8_t>> tiles;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      tiles.push_back(
          EncodeRLE16(px.data() + static_cast<size_t>(r) * kTile * w + c * kTile, kTile, kTile, w));
  return BuildMT16(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(cols),
                   static_cast<uint32_t>(rows), kTile, kTile, platform::D3DFMT_R5G6B5, tiles);
}

// Object pictures are 1-5-5-5: a hard edge and 32 levels a channel, dithered.
std::vector<uint8_t> PropFile(const PropArt& p) {
  std::vector<uint16_t> px(p.argb.size());
  static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.argb[static_cast<size_t>(y) * p.width + x];
      if ((c >> 24) < 128) {
        px[static_cast<size_t>(y) * p.width + x] = 0;
        continue;
      }
      const float d = (bayer[y & 3][x & 3] + 0.5f) / 16.0f;
      auto q = [&](uint32_t v) {
        return std::min(31, static_cast<int>(static_cast<float>(v & 255) / 255.0f * 31 + d));
      };
      px[static_cast<size_t>(y) * p.width + x] =
          static_cast<uint16_t>(0x8000 | q(c >> 16) << 10 | q(c >> 8) << 5 | q(c));
    }
  const auto rows = EncodeRLE16(px.data(), p.width, p.height, p.width);
  return BuildT16(static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height),
                  platform::D3DFMT_A1R5G5B5, rows);
}

void BuildMap(Source& s, std::vector<BuiltFile>& out) {
  if (s.auto_walls) AddWalls(s);
  // Cells: ground, footprints, then what the source marked by hand.
  std::vector<uint32_t> grid(s.cells.size());
  for (size_t i = 0; i < grid.size(); ++i) {
    const uint32_t marks = s.cells[i];
    uint32_t v = marks & ((63u << 3) | (0x3FFFu << 16));
    v |= static_cast<uint32_t>(marks & 0x8000u ? (marks >> 1) & 3u : StepKind(s.ground[i])) << 1;
    if (!Walkable(s.ground[i])) v |= 1;
    grid[i] = v;
  }
  for (const Placed& p : s.placed) {
    const PropArt& a = *p.prop;
    if (!a.blocks) continue;
    auto block = [&](int x, int y) {
      if (s.Inside(x, y)) grid[static_cast<size_t>(y) * s.cols + x] |= 1;
    };
    if (a.blocked.empty()) {
      for (int y = 0; y < a.foot_h; ++y)
        for (int x = 0; x < a.foot_w; ++x) block(p.cx + x, p.cy + y);
    } else {
      for (auto [x, y] : a.blocked) block(p.cx + x, p.cy + y);
    }
  }
  for (size_t i = 0; i < grid.size(); ++i) {
    if (s.cells[i] & 0x80000000u) grid[i] |= 1;
    if (s.cells[i] & 0x40000000u) grid[i] &= ~1u;
  }

  MapFileData f;
  SetField(f.Header.MapName, s.name);
  SetField(f.Header.FloorName, s.floor);
  std::map<std::string, int> tex_index;
  int id = 1;
  for (const Placed& p : s.placed) {
    const PropArt& a = *p.prop;
    auto [it, fresh] = tex_index.emplace(a.name, static_cast<int>(f.Textures.size()));
    if (fresh) {
      TexRec t;
      t.Id = static_cast<int32_t>(f.Textures.size());
      t.Width = static_cast<uint32_t>(a.width);
      t.Height = static_cast<uint32_t>(a.height);
      SetField(t.Name, a.name);
      f.Textures.push_back(t);
    }
    ObjRec o;
    o.Id = id++;
    o.TexIndex = it->second;
    o.X = static_cast<float>(p.cx * kCell - a.foot_x);
    o.Y = static_cast<float>(p.cy * kCell - a.foot_y);
    o.Width = a.width;
    o.High = a.height;
    o.Right = a.width;
    o.Bottom = a.height;
    o.Kind = a.kind;
    // The front edge of the footprint is where figures pass from behind to in front.
    const float base = static_cast<float>((p.cy + a.foot_h) * kCell);
    const float left = static_cast<float>(p.cx * kCell), right = left + a.foot_w * kCell;
    o.Z = base - (o.Y + static_cast<float>(a.height));
    o.W = base * 6144 + left;
    if (a.kind == 1) {
      o.Line[0] = left;
      o.Line[1] = base;
      o.Line[2] = right;
      o.Line[3] = base;
    }
    f.Objects.push_back(o);
  }
  f.Effects = s.effects;
  const std::string dir = "Data/Map/";
  out.push_back({dir + s.name + ".Map", BuildMapFile(f)});
  out.push_back({dir + s.name + ".NPC", BuildNpcFile(s.people)});
  out.push_back({dir + s.name + ".Mif", BuildMif(grid)});
  out.push_back(
      {dir + s.floor + ".MT16", FloorFile(PaintFloor(s), s.cols * kCell, s.rows * kCell)});
}

}  // namespace

bool BuildDemoMaps(const std::filesystem::path& dir, std::vector<BuiltFile>& out,
                   std::vector<std::string>& errors) {
  bool ok = true;
  std::vector<std::filesystem::path> sources;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".map") sources.push_back(e.path());
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) ok = Fail(errors, dir.string(), "holds no map sources");
  for (const auto& path : sources) {
    Source s;
    if (!ParseSource(path, s, errors)) {
      ok = false;
      continue;
    }
    BuildMap(s, out);
  }
  // The editor's empty floor.
  Source blank;
  blank.name = "BLANK";
  blank.cols = blank.rows = 48;
  blank.ground.assign(48 * 48, '.');
  blank.cells.assign(blank.ground.size(), 0);
  out.push_back({"Data/Map/Blank.MT16", FloorFile(PaintFloor(blank), 48 * kCell, 48 * kCell)});
  for (const PropArt& p : DemoProps())
    out.push_back({"Data/Map/Obj/" + p.name + ".T16", PropFile(p)});
  return ok;
}

}  // namespace demo
