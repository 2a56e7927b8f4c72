/*
 * Turns a grid of ground kinds into 16-bit 5-6-5 floor pixels and into a tiled RLE floor file.
 * MakeGrid or ParseText builds a Grid, and ToText writes one back. Brush and Fill change kinds in
 * place and return the bounding Cells of what changed, and PaintPixels repaints that area with a
 * one-cell margin. A pixel's colour comes from its kind's pattern, from hashed value noise, from
 * the wandering soft borders and the water's shore, so the same grid always paints the same
 * pixels. FloorFile encodes the pixels tile by tile, and ReadFloor decodes such a file back into
 * pixels.
 */
#include "editor/Ground.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>

#include "gfx/Rle16.h"
#include "map/MapFile.h"
#include "platform/D3DTypes.h"

namespace ground {

namespace {

// The demo's own ground colours, so that a painted floor sits beside its maps.
constexpr Kind kPalette[] = {
    {"grass", "草地", 0x477F32, 0x6E9A3C, Pattern::kSoft, 0},
    {"lush", "深草", 0x2F6A2C, 0x4A8A3A, Pattern::kSoft, 0},
    {"road", "泥路", 0x7E6244, 0xA3845C, Pattern::kSoft, 3},
    {"sand", "沙地", 0xB8A478, 0xD8C698, Pattern::kSoft, 3},
    {"earth", "泥土", 0x4A3C30, 0x685444, Pattern::kSoft, 3},
    {"cobbles", "石子路", 0x4E4A44, 0x9C968A, Pattern::kCobbles, 1},
    {"stone", "石板", 0x3C3834, 0x7A7068, Pattern::kFlags, 1},
    {"planks", "木板", 0x4A3420, 0x8E6438, Pattern::kPlanks, 2},
    {"water", "水", 0x245A7A, 0x3C7E9E, Pattern::kWater, 0},
};
// Plain 0xRRGGBB values, read by Hex like the palette's colours.
constexpr uint32_t kShore = 0xB9B48C, kFoam = 0xD8E4E0;
// The ordered dither that keeps the 5- and 6-bit channels from banding.
constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// How far a soft border wanders (pixels) and the width of a shore.
constexpr float kBorderWander = 26.0f, kShoreWidth = 7.0f;

struct Rgb {
  float R, G, B;
};
// Takes red from bits 16..23, green from 8..15 and blue from 0..7, each scaled to 0..1.
Rgb Hex(uint32_t c) {
  return {static_cast<float>(c >> 16 & 255) / 255.0f, static_cast<float>(c >> 8 & 255) / 255.0f,
          static_cast<float>(c & 255) / 255.0f};
}
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}
Rgb Scale(Rgb a, float k) {
  return {a.R * k, a.G * k, a.B * k};
}

// A pure integer hash of a position and a seed. Equal inputs give equal outputs, so the patterns
// come out the same each time the pixels are painted.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps the low 24 bits and divides by 2^24, giving a value in [0, 1).
float Hash01(int x, int y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / 16777216.0f;
}
// Smooth value noise of cells `size` pixels wide, 0..1.
float Value(float x, float y, float size, uint32_t seed) {
  x /= size;
  y /= size;
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float u = x - fx, v = y - fy;
  u = u * u * (3 - 2 * u);
  v = v * v * (3 - 2 * v);
  const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

bool Soft(int k) {
  return kPalette[k].Look == Pattern::kSoft;
}
bool Water(int k) {
  return kPalette[k].Look == Pattern::kWater;
}

// Clamping lets a pixel outside the grid read the nearest edge cell.
int KindAtPixel(const Grid& g, int x, int y) {
  const int cx = std::clamp(x / kCell, 0, g.Cols - 1), cy = std::clamp(y / kCell, 0, g.Rows - 1);
  return g.At(cx, cy);
}

// Soft ground blends dark to light by two scales of noise and shades it with fine grain. Cobbles
// are 14-pixel stones, with odd rows shifted half a stone. A point within about 1.2 px of a
// stone's noisy edge is dark mortar, and each stone gets its own tone from its column and row.
// Flags are 32-pixel slabs with odd rows shifted 16 and 1.5-pixel dark joints. Planks are 12-pixel
// rows with a seam every 96 px at a per-plank offset. Water is noise-mixed, shaded by a noise-bent
// sine.
Rgb Colour(const Kind& k, float x, float y) {
  const Rgb dark = Hex(k.Dark), light = Hex(k.Light);
  switch (k.Look) {
    case Pattern::kSoft: {
      const float broad = 0.6f * Value(x, y, 60, 1) + 0.4f * Value(x, y, 17, 2);
      const float fine = Value(x, y * 1.5f, 2.3f, 3);
      return Scale(Mix(dark, light, broad), 0.84f + 0.26f * fine);
    }
    case Pattern::kCobbles: {
      constexpr float kStone = 14;
      const int row = static_cast<int>(std::floor(y / kStone));
      const float sx = x + (row & 1) * kStone / 2;
      const int col = static_cast<int>(std::floor(sx / kStone));
      const float u = sx - (static_cast<float>(col) + 0.5f) * kStone;
      const float v = y - (static_cast<float>(row) + 0.5f) * kStone;
      const float edge = std::max(std::fabs(u), std::fabs(v)) + 1.6f * Value(x, y, 3, 4);
      if (edge > kStone / 2 - 1.2f) return Scale(dark, 0.85f + 0.25f * Value(x, y, 2, 5));
      const float tone = 0.78f + 0.34f * Hash01(col, row, 6);
      return Scale(light, tone * (1.06f - 0.012f * (u * u + v * v) / 4));
    }
    case Pattern::kFlags: {
      const int row = static_cast<int>(std::floor(y / 32));
      const float sx = x + static_cast<float>(row % 2) * 16;
      const int col = static_cast<int>(std::floor(sx / 32));
      const bool joint = std::fmod(sx, 32.0f) < 1.5f || std::fmod(y, 32.0f) < 1.5f;
      if (joint) return dark;
      return Scale(light,
                   (0.82f + 0.28f * Hash01(col, row, 7)) * (0.9f + 0.18f * Value(x, y, 9, 8)));
    }
    case Pattern::kPlanks: {
      const int plank = static_cast<int>(std::floor(y / 12));
      const float off = Hash01(plank, 0, 9) * 96;
      const bool seam = std::fmod(y, 12.0f) < 1.2f || std::fmod(x + off, 96.0f) < 1.2f;
      if (seam) return dark;
      return Scale(light,
                   0.8f + 0.3f * Value(x * 0.3f, y * 3, 4, 10 + static_cast<uint32_t>(plank)));
    }
    case Pattern::kWater: {
      const float wave = std::sin((x + 18 * Value(x, y, 40, 11)) * 0.12f + y * 0.05f);
      return Scale(Mix(dark, light, Value(x, y, 50, 12)), 0.9f + 0.1f * wave);
    }
  }
  return dark;
}

// Samples at the pixel's centre. A soft or water pixel takes the kind found at a noise-displaced
// point up to 13 px away (half of kBorderWander either way), but only when that point is soft or
// water too. So these kinds meet along a wavy line, while patterned kinds keep the cells' straight
// edges.
uint16_t Pixel(const Grid& g, int x, int y) {
  const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
  int k = KindAtPixel(g, x, y);
  // Soft grounds and water meet along a wandering line, not along the cells' edges; the
  // shore is measured where the line wanders to.
  int sx = x, sy = y;
  if (Soft(k) || Water(k)) {
    const int jx = static_cast<int>(fx + (Value(fx, fy, 22, 91) - 0.5f) * kBorderWander);
    const int jy = static_cast<int>(fy + (Value(fx, fy, 22, 92) - 0.5f) * kBorderWander);
    if (jx >= 0 && jy >= 0 && jx < g.Cols * kCell && jy < g.Rows * kCell) {
      const int j = KindAtPixel(g, jx, jy);
      if (Soft(j) || Water(j)) {
        k = j;
        sx = jx;
        sy = jy;
      }
    }
  }
  Rgb c = Colour(kPalette[k], fx, fy);
  if (Water(k)) {
    // The water's edge: a band of wet sand and foam along every side that meets land.
    const int cx = sx / kCell, cy = sy / kCell, lx = sx % kCell, ly = sy % kCell;
    float d = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || !g.Inside(cx + dx, cy + dy) || Water(g.At(cx + dx, cy + dy)))
          continue;
        const float ex = dx < 0   ? static_cast<float>(lx)
                         : dx > 0 ? static_cast<float>(kCell - 1 - lx)
                                  : 0;
        const float ey = dy < 0   ? static_cast<float>(ly)
                         : dy > 0 ? static_cast<float>(kCell - 1 - ly)
                                  : 0;
        d = std::min(d, std::sqrt(ex * ex + ey * ey));
      }
    // Noise moves d by up to ±3. Below 3.15 (0.45 × 7) the pixel is wet sand, and from 3.15 to 7
    // foam fades into the water. Example: d = 5 gives (5 - 3.15) / 3.85 ≈ 0.48 of the way from
    // foam to water.
    d += (Value(fx, fy, 9, 13) - 0.5f) * 6;
    if (d < kShoreWidth * 0.45f)
      c = Scale(Hex(kShore), 0.85f + 0.2f * Value(fx, fy, 3, 14));
    else if (d < kShoreWidth)
      c = Mix(Hex(kFoam), c, (d - kShoreWidth * 0.45f) / (kShoreWidth * 0.55f));
  }
  const float dither = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
  // Scales the channel to levels - 1 and adds the Bayer offset before truncating. Example: 0.5 on
  // 32 levels gives 15.5, so an offset of 0.03 yields 15 and one of 0.53 yields 16. The min keeps
  // a full channel from passing levels - 1.
  auto q = [&](float v, int levels) {
    return std::min(
        levels - 1,
        static_cast<int>(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(levels - 1) + dither));
  };
  // Packs red into bits 11..15, green into 5..10 and blue into 0..4.
  return static_cast<uint16_t>(q(c.R, 32) << 11 | q(c.G, 64) << 5 | q(c.B, 32));
}

}  // namespace

std::span<const Kind> Palette() {
  return kPalette;
}

// ASCII case-insensitive match on the English Name. Returns -1 when no kind matches.
int KindByName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPalette); ++i) {
    const std::string_view n = kPalette[i].Name;
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return static_cast<int>(i);
  }
  return -1;
}

std::string KindNames() {
  std::string s;
  for (const Kind& k : kPalette) s += (s.empty() ? "" : ", ") + std::string(k.Name);
  return s;
}

// Rounds up to a whole number of tiles: with 4 cells per tile, 10 becomes 12.
int WholeTiles(int cells) {
  return (cells + kCellsPerTile - 1) / kCellsPerTile * kCellsPerTile;
}

// The size is clamped to the allowed range and then rounded up to whole tiles. Every cell starts
// as `kind`.
Grid MakeGrid(int cols, int rows, int kind) {
  Grid g;
  g.Cols = WholeTiles(std::clamp(cols, kMinCells, kMaxCells));
  g.Rows = WholeTiles(std::clamp(rows, kMinCells, kMaxCells));
  g.Kinds.assign(static_cast<size_t>(g.Cols) * static_cast<size_t>(g.Rows),
                 static_cast<uint8_t>(kind));
  return g;
}

// The first cell added makes a one-cell box, and each later one widens the box to include it.
void Cells::Add(int x, int y) {
  if (Empty()) {
    *this = {x, y, x, y};
    return;
  }
  Left = std::min(Left, x);
  Top = std::min(Top, y);
  Right = std::max(Right, x);
  Bottom = std::max(Bottom, y);
}

// A size-wide square around (x, y). from = -(size - 1) / 2 centres odd sizes, so size 3 covers
// -1..1, while size 4 covers -1..2. Cells outside the grid or already of `kind` are skipped, so an
// unchanged stroke returns empty Cells and nothing is repainted.
Cells Brush(Grid& g, int x, int y, int size, int kind) {
  Cells changed;
  const int from = -(size - 1) / 2;
  for (int dy = from; dy < from + size; ++dy)
    for (int dx = from; dx < from + size; ++dx) {
      const int cx = x + dx, cy = y + dy;
      if (!g.Inside(cx, cy) || g.At(cx, cy) == kind) continue;
      g.Kinds[static_cast<size_t>(cy) * static_cast<size_t>(g.Cols) + static_cast<size_t>(cx)] =
          static_cast<uint8_t>(kind);
      changed.Add(cx, cy);
    }
  return changed;
}

// Breadth-first over the four side neighbours that share the start cell's old kind. Each cell is
// set before it is queued, so it no longer matches `was` and is queued at most once. The early
// return for a cell already of `kind` is what keeps this loop from running on forever.
Cells Fill(Grid& g, int x, int y, int kind) {
  Cells changed;
  if (!g.Inside(x, y) || g.At(x, y) == kind) return changed;
  const int was = g.At(x, y);
  std::deque<std::pair<int, int>> todo{{x, y}};
  auto set = [&](int cx, int cy) {
    g.Kinds[static_cast<size_t>(cy) * static_cast<size_t>(g.Cols) + static_cast<size_t>(cx)] =
        static_cast<uint8_t>(kind);
    changed.Add(cx, cy);
  };
  set(x, y);
  while (!todo.empty()) {
    const auto [cx, cy] = todo.front();
    todo.pop_front();
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : kSteps) {
      const int nx = cx + s[0], ny = cy + s[1];
      if (g.Inside(nx, ny) && g.At(nx, ny) == was) {
        set(nx, ny);
        todo.push_back({nx, ny});
      }
    }
  }
  return changed;
}

// One text line per row with the kinds' names separated by spaces. This is the format ParseText
// reads back.
std::string ToText(const Grid& g) {
  std::string out;
  for (int y = 0; y < g.Rows; ++y) {
    for (int x = 0; x < g.Cols; ++x) {
      if (x) out += ' ';
      out += kPalette[g.At(x, y)].Name;
    }
    out += '\n';
  }
  return out;
}

// Text after "//" is dropped and lines without tiles are skipped. The first line that has tiles
// sets the width, and each later one must match it. Line numbers in errors count every line, blank
// lines included. The whole grid is then checked for its size range and for whole tiles.
std::optional<Grid> ParseText(std::string_view text, std::string* error) {
  Grid g;
  int line_no = 0, first_line = 0;
  auto fail = [&](int line, const std::string& why) -> std::optional<Grid> {
    if (error) *error = (line ? "line " + std::to_string(line) + ": " : "") + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    if (const size_t c = line.find("//"); c != std::string_view::npos) line = line.substr(0, c);
    std::vector<uint8_t> row;
    size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
      size_t end = at;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      if (end == at) break;
      const std::string_view name = line.substr(at, end - at);
      const int k = KindByName(name);
      if (k < 0)
        return fail(line_no,
                    "unknown tile \"" + std::string(name) + "\" (tiles: " + KindNames() + ")");
      row.push_back(static_cast<uint8_t>(k));
      at = end;
    }
    if (row.empty()) continue;
    if (g.Rows == 0) {
      g.Cols = static_cast<int>(row.size());
      first_line = line_no;
    } else if (static_cast<int>(row.size()) != g.Cols) {
      return fail(line_no, "has " + std::to_string(row.size()) + " tiles, line " +
                               std::to_string(first_line) + " has " + std::to_string(g.Cols));
    }
    g.Kinds.insert(g.Kinds.end(), row.begin(), row.end());
    ++g.Rows;
  }
  if (g.Rows == 0) return fail(0, "holds no tiles");
  if (g.Cols < kMinCells || g.Rows < kMinCells || g.Cols > kMaxCells || g.Rows > kMaxCells)
    return fail(0, "is " + std::to_string(g.Cols) + " x " + std::to_string(g.Rows) +
                       " cells; a floor is " + std::to_string(kMinCells) + " to " +
                       std::to_string(kMaxCells) + " cells a side");
  if (g.Cols % kCellsPerTile || g.Rows % kCellsPerTile)
    return fail(0, "is " + std::to_string(g.Cols) + " x " + std::to_string(g.Rows) +
                       " cells; a floor is made of 4 x 4-cell tiles, so make it " +
                       std::to_string(WholeTiles(g.Cols)) + " x " +
                       std::to_string(WholeTiles(g.Rows)));
  return g;
}

// px is resized to the full floor on every call, even when the area is empty. The repaint covers
// the area plus one cell on each side, because Right + 2 is an exclusive end, and it is clamped to
// the grid.
void PaintPixels(const Grid& g, std::vector<uint16_t>& px, Cells area) {
  const int w = g.Cols * kCell, h = g.Rows * kCell;
  px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (area.Empty()) return;
  // A border wanders up to a cell into its neighbours, and a shore reads the cells around.
  const int x0 = std::max(0, area.Left - 1) * kCell, y0 = std::max(0, area.Top - 1) * kCell;
  const int x1 = std::min(g.Cols, area.Right + 2) * kCell;
  const int y1 = std::min(g.Rows, area.Bottom + 2) * kCell;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = Pixel(g, x, y);
}

void PaintAll(const Grid& g, std::vector<uint16_t>& px) {
  PaintPixels(g, px, {0, 0, g.Cols - 1, g.Rows - 1});
}

// Splits the pixels into kTile-square tiles in row order and RLE-encodes each with the full row
// width w as its stride.
std::vector<uint8_t> FloorFile(std::span<const uint16_t> px, int w, int h) {
  const int cols = w / kTile, rows = h / kTile;
  std::vector<std::vector<uint8_t>> tiles;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      tiles.push_back(EncodeRLE16(px.data() +
                                      static_cast<size_t>(r) * kTile * static_cast<size_t>(w) +
                                      static_cast<size_t>(c) * kTile,
                                  kTile, kTile, w));
  return BuildMT16(static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(cols),
                   static_cast<uint32_t>(rows), kTile, kTile, platform::D3DFMT_R5G6B5, tiles);
}

// Tile 0 sets the tile size, and every other tile must match it. Tile i goes to column i %
// TileCols and row i / TileCols. The destination pitch pw * 2 is in bytes, two for each 16-bit
// pixel. *w and *h are written only on success.
std::optional<std::vector<uint16_t>> ReadFloor(std::span<const uint8_t> file, int* w, int* h,
                                               std::string* error) {
  auto dir = ParseM16Directory(file, file.size(), error);
  if (!dir) return std::nullopt;
  const M16Header& hd = dir->Header;
  const uint32_t tw = dir->Tiles[0].Width, th = dir->Tiles[0].Height;
  const int pw = static_cast<int>(hd.TileCols * tw), ph = static_cast<int>(hd.TileRows * th);
  std::vector<uint16_t> px(static_cast<size_t>(pw) * static_cast<size_t>(ph));
  for (uint32_t i = 0; i < hd.TileCount; ++i) {
    const M16Tile& t = dir->Tiles[i];
    if (t.Width != tw || t.Height != th) {
      if (error) *error = "tile " + std::to_string(i) + " is not the size of tile 0";
      return std::nullopt;
    }
    const size_t col = i % hd.TileCols, row = i / hd.TileCols;
    uint8_t* dest =
        reinterpret_cast<uint8_t*>(px.data() + row * th * static_cast<size_t>(pw) + col * tw);
    std::string why;
    if (!DecodeRLE16(file.subspan(t.Offset, t.Size), dest, static_cast<int>(tw),
                     static_cast<int>(th), pw * 2, &why)) {
      if (error) *error = "tile " + std::to_string(i) + ": " + why;
      return std::nullopt;
    }
  }
  *w = pw;
  *h = ph;
  return px;
}

// The Step field of the cell's kind in the palette.
int StepOf(const Grid& g, int x, int y) {
  return kPalette[g.At(x, y)].Step;
}

}  // namespace ground
