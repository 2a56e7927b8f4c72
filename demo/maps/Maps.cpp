/*
 * Turns every map source in a folder into the game's map files, and adds a blank editor floor and
 * the object pictures. BuildDemoMaps finds and sorts the sources and has ParseSource read each one
 * into a Source. It then hands that Source to BuildMap, which adds dungeon walls when asked, packs
 * the walk grid, writes the object and texture records and has the painter paint the floor. Errors
 * are collected rather than stopping the run: one bad source fails the result, but the others are
 * still built.
 */
#include "maps/Maps.h"

#include <algorithm>
#include <map>

#include "map/MapFile.h"
#include "maps/MapSource.h"
#include "maps/Painter.h"
#include "maps/PropPaint.h"

namespace demo {
namespace {

// The map's cells, its records and its floor, from a source.
bool BuildMap(Source& s, const std::vector<PropArt>& props, std::vector<BuiltFile>& out,
              std::vector<std::string>& errors) {
  // Walls come first because AddWalls changes the Source that the grid and the records are then
  // built from.
  if (s.auto_walls && !AddWalls(s, props, errors)) return false;
  // Cells: ground, footprints, then what the source marked by hand.
  std::vector<uint32_t> grid(s.cells.size());
  for (size_t i = 0; i < grid.size(); ++i) {
    const uint32_t marks = s.cells[i];
    // Bits 3–8 and 16–29 of the hand marks are kept as they are; bits 0–2 are rebuilt below.
    uint32_t v = marks & ((63u << 3) | (0x3FFFu << 16));
    // Bits 1–2 hold the step kind. It comes from the marks' own bits 1–2 when bit 15 is set, and
    // from the ground type otherwise.
    v |= static_cast<uint32_t>(marks & 0x8000u ? (marks >> 1) & 3u : StepKind(s.ground[i])) << 1;
    if (!Walkable(s.ground[i])) v |= 1;
    grid[i] = v;
  }
  // A blocking footprint sets bit 0 on its cells. Cells outside the map are skipped, so a
  // footprint hanging over the edge is cut off.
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
  // These run last so that hand marks override both the ground and the footprints; bit 30 wins
  // over bit 31 when both are set.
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
    // There is one texture record per object name, and its Id equals its index. Later objects with
    // the same name reuse it.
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
    // The picture's top-left in map pixels is the footprint's cell corner minus where the
    // footprint sits in the picture. A house 3 cells wide has foot_x 10, so at cell 5 it starts at
    // X 150.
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
    // Z is the footprint's front edge less the picture's bottom. W orders objects by that edge
    // first and, within a row, by their left edge.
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
  return true;
}

}  // namespace

bool BuildDemoMaps(const std::filesystem::path& dir, const std::vector<PropArt>& props,
                   std::vector<BuiltFile>& out, std::vector<std::string>& errors) {
  bool ok = true;
  std::vector<std::filesystem::path> sources;
  std::error_code ec;
  // If the folder cannot be read, ec is set and the loop yields nothing, which ends in the "no map
  // sources" message.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".map") sources.push_back(e.path());
  // Sorted so the files come out in the same order on every run.
  std::sort(sources.begin(), sources.end());
  if (sources.empty()) {
    errors.push_back(dir.string() + ": holds no map sources");
    ok = false;
  }
  for (const auto& path : sources) {
    Source s;
    if (!ParseSource(path, props, s, errors) || !BuildMap(s, props, out, errors)) ok = false;
  }
  // The editor's empty floor.
  Source blank;
  // The blank floor is 48 × 48 grass with no objects, so it has no shadows; its name feeds the
  // ground seed.
  blank.name = "BLANK";
  blank.cols = blank.rows = 48;
  blank.ground.assign(48 * 48, '.');
  blank.cells.assign(blank.ground.size(), 0);
  out.push_back({"Data/Map/Blank.MT16", FloorFile(PaintFloor(blank), 48 * kCell, 48 * kCell)});
  // Every catalogue object gets a picture file, whether or not any map places it.
  for (const PropArt& p : props) out.push_back({"Data/Map/Obj/" + p.name + ".T16", PropFile(p)});
  return ok;
}

}  // namespace demo
