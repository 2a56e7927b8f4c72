/*
 * Reads a map's text description into a Source one line at a time: its name, floor, size, ground
 * cell types, per-cell flag bits, placed objects, people and effects. Each bad line adds a
 * "file:line: reason" message and reading goes on, so a single pass reports every problem.
 * Commands that touch the grid need an earlier valid "size". AddWalls then walks the finished
 * ground and places wall pictures from the catalogue on every 'X' cell that borders open ground.
 * Placed objects keep pointers into the caller's picture list.
 */
#include "maps/MapSource.h"

#include <fstream>
#include <sstream>

#include "art/Canvas.h"
#include "maps/Noise.h"
#include "maps/PropPaint.h"

namespace demo {
namespace {

// Always returns false, so a caller can write ok = Fail(...) or return Fail(...) in one step.
bool Fail(std::vector<std::string>& errors, const std::string& where, const std::string& why) {
  errors.push_back(where + ": " + why);
  return false;
}

// Every footprint cell must be on the map. Strict mode also requires each cell to be untaken and
// walkable, to have no flag bits, and to have ground '.', 'f' or 'd'.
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
  // The stored pointer refers into the caller's props vector, which must outlive s and must not be
  // resized while s holds it.
  s.placed.push_back({&p, cx, cy});
  // Footprint cells off the map are skipped rather than marked.
  for (int y = 0; y < p.foot_h; ++y)
    for (int x = 0; x < p.foot_w; ++x)
      if (s.Inside(cx + x, cy + y)) s.taken[static_cast<size_t>(cy + y) * s.cols + cx + x] = true;
}

}  // namespace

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

bool ParseSource(const std::filesystem::path& path, const std::vector<PropArt>& props, Source& s,
                 std::vector<std::string>& errors) {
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
    // A successful >> never yields an empty word, so cmd[0] is valid here. Blank lines are skipped
    // as well.
    if (!(words >> cmd) || cmd[0] == '#') continue;
    auto need_size = [&] {
      // s.cols is non-zero only after a "size" line has passed its checks.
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
      // "size 64 48" passes. "size 62 48" fails because 62 is not a multiple of 4, and cols and
      // rows go back to 0 so later grid commands report the missing size.
      if (s.cols <= 0 || s.rows <= 0 || s.cols % 4 || s.rows % 4 || s.cols > 512 || s.rows > 512) {
        ok = Fail(errors, where(), "size must be positive multiples of 4 cells (128-pixel tiles)");
        s.cols = s.rows = 0;
        continue;
      }
      // The ground starts as all '.', with no flags and no cells taken.
      s.ground.assign(static_cast<size_t>(s.cols) * s.rows, '.');
      s.cells.assign(s.ground.size(), 0);
      s.taken.assign(s.ground.size(), false);
    } else if (cmd == "fill" || cmd == "path") {
      if (!need_size()) continue;
      std::string t;
      int a = 0, b = 0, c = 0, d = 0, w = 1;
      words >> t >> a >> b >> c >> d;
      // The width is read after the numbers. If a path line has no width the stream fails, and the
      // line is rejected below.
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
            // A path covers each cell whose centre lies within w/2 of the segment joining the
            // centres of (a,b) and (c,d). With w = 1 that is a line one cell wide.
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
      // The lines that follow are rows of cell types, starting at (ox, oy), until a line that is
      // exactly "end". Characters that fall off the map are dropped. Without "end", the grid runs
      // to the end of the file.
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
      const PropArt* p = FindProp(props, name);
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
        // Up to count * 50 hashed positions are tried. If too few fit, the scatter places fewer
        // than count without reporting an error.
        while (done < count && tries < count * 50) {
          ++tries;
          const int px = x + static_cast<int>(Hash01(tries, 1, seed) * static_cast<float>(w));
          const int py = y + static_cast<int>(Hash01(tries, 2, seed) * static_cast<float>(h));
          // Keep a cell of room around each, so groves stay walkable between their trees and
          // roads stay clear.
          bool room = CanPlace(s, *p, px, py, true);
          // The ring one cell around the footprint must also be untaken '.', 'f' or 'd' ground.
          // Ring cells off the map are ignored.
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
      // "row" steps along x and "col" steps along y, placing n copies step cells apart.
      if (cmd == "row" || cmd == "col") words >> n >> step;
      if (!words) {
        ok = Fail(errors, where(), cmd + " " + name + " needs its numbers");
        continue;
      }
      for (int i = 0; i < n; ++i) {
        const int px = cmd == "col" ? x : x + i * step, py = cmd == "col" ? y + i * step : y;
        // These are not strict checks, so explicit placements may overlap other objects or sit on
        // any ground. The first copy that falls off the map stops the line, and the copies already
        // placed stay.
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
      // Animation names longer than 15 characters are rejected before SetField copies them.
      if (!words || anm.size() > 15) {
        ok = Fail(errors, where(), "npc needs ID ANIMATION X Y DIR");
        continue;
      }
      SetField(r.Name, anm);
      // People stand at the centre of their cell, in pixels.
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
      // "block" and "open" take no id, only a rectangle.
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
          // A door id uses bits 3 to 8, an event id bits 16 to 29, and a sound id bits 1 and 2
          // with bit 15 set alongside it. Each write clears its own bits first, so a later command
          // over the same cell replaces the earlier id.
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
  // Checked after the whole file, so this one message appears alongside any line errors.
  if (s.name.empty() || s.floor.empty() || !s.cols)
    ok = Fail(errors, s.file, "needs \"map\", \"floor\" and \"size\"");
  return ok;
}

bool AddWalls(Source& s, const std::vector<PropArt>& props, std::vector<std::string>& errors) {
  // The first two names are alternative faces. The last four are tops indexed by rims: 0 none, 1
  // left, 2 right, 3 both. If any name is missing, nothing is placed.
  static const char* const names[] = {"WallFace", "WallFace2", "WallTop",
                                      "WallTopL", "WallTopR",  "WallTopLR"};
  const PropArt* blocks[6];
  for (int i = 0; i < 6; ++i)
    if (!(blocks[i] = FindProp(props, names[i])))
      return Fail(errors, s.file,
                  "raises walls, but the catalogue has no \"" + std::string(names[i]) + "\"");
  const PropArt* const* face = blocks;
  const PropArt* const* tops = blocks + 2;
  for (int y = 0; y < s.rows; ++y)
    for (int x = 0; x < s.cols; ++x) {
      if (s.At(x, y) != 'X') continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (s.Inside(x + dx, y + dy) && s.At(x + dx, y + dy) != 'X') edge = true;
      if (!edge) continue;
      // A cell whose neighbour below is open shows a face.
      const bool open_front = s.Inside(x, y + 1) && s.At(x, y + 1) != 'X';
      const int rims = (s.Inside(x - 1, y) && s.At(x - 1, y) != 'X' ? 1 : 0) |
                       (s.Inside(x + 1, y) && s.At(x + 1, y) != 'X' ? 2 : 0);
      // Hash(x, y, 5) % 2 picks a face from the cell's position, so the same map always gets the
      // same faces. Walls are placed without CanPlace and may overlap other objects.
      Place(s, open_front ? *face[Hash(x, y, 5) % 2] : *tops[rims], x, y);
    }
  return true;
}

}  // namespace demo
