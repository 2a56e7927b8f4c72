#include "map/MapFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/D3DTypes.h"
#include "platform/Endian.h"

using namespace platform;

namespace {

float LoadF32(const uint8_t* p) {
  return std::bit_cast<float>(LoadU32(p));
}

// Appends little-endian fields to a growing file.
struct Writer {
  std::vector<uint8_t> out;
  void U32(uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    out.insert(out.end(), b, b + 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Bytes(const char* p, size_t n) { out.insert(out.end(), p, p + n); }
  void Zero(size_t n) { out.insert(out.end(), n, 0); }
};

// Reads a count and checks that the records it promises are there.
bool TakeCount(std::span<const uint8_t> bytes, size_t& at, size_t rec_size, const char* what,
               uint32_t& count, std::string* error) {
  if (bytes.size() - at < 4) {
    if (error) *error = std::string("ends before its ") + what + " count";
    return false;
  }
  count = LoadU32(bytes.data() + at);
  at += 4;
  if (count > (bytes.size() - at) / rec_size) {
    if (error)
      *error = std::string("promises ") + std::to_string(count) + " " + what + " but holds " +
               std::to_string((bytes.size() - at) / rec_size);
    return false;
  }
  return true;
}

void CopyName(char (&dst)[16], const uint8_t* src) {
  std::memcpy(dst, src, 16);
  dst[15] = 0;  // a name that fills its field is cut, never read past
}

}  // namespace

void UpperMapName(char (&name)[16]) {
  for (char& c : name) {
    if (c == 0) break;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

bool IsDungeonName(const char* name) {
  return name && name[0] == 'D';
}

std::string FieldText(const char* field, size_t size) {
  return std::string(field, strnlen(field, size));
}

void SetField(char (&field)[16], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

std::optional<MapFileData> ParseMapFile(std::span<const uint8_t> bytes, std::string* error) {
  MapFileData map;
  if (bytes.size() < kMapHeaderSize) {
    if (error) *error = "is shorter than its 32-byte header";
    return std::nullopt;
  }
  CopyName(map.Header.MapName, bytes.data());
  CopyName(map.Header.FloorName, bytes.data() + 16);
  size_t at = kMapHeaderSize;
  uint32_t n = 0;
  if (!TakeCount(bytes, at, kTexRecSize, "textures", n, error)) return std::nullopt;
  for (uint32_t i = 0; i < n; ++i, at += kTexRecSize) {
    const uint8_t* p = bytes.data() + at;
    TexRec t;
    t.Id = LoadI32(p);
    t.Width = LoadU32(p + 4);
    t.Height = LoadU32(p + 8);
    CopyName(t.Name, p + 12);
    map.Textures.push_back(t);
  }
  if (!TakeCount(bytes, at, kObjRecSize, "objects", n, error)) return std::nullopt;
  for (uint32_t i = 0; i < n; ++i, at += kObjRecSize) {
    const uint8_t* p = bytes.data() + at;
    ObjRec o;
    o.Id = LoadI32(p);
    o.TexIndex = LoadI32(p + 4);
    o.X = LoadF32(p + 8);
    o.Y = LoadF32(p + 12);
    o.Z = LoadF32(p + 16);
    o.Width = LoadI32(p + 20);
    o.High = LoadI32(p + 24);
    o.Left = LoadI32(p + 28);
    o.Top = LoadI32(p + 32);
    o.Right = LoadI32(p + 36);
    o.Bottom = LoadI32(p + 40);
    o.Kind = LoadI32(p + 44);
    for (int k = 0; k < 4; ++k) o.Line[k] = LoadF32(p + 48 + 4 * k);
    o.W = LoadF32(p + 64);
    map.Objects.push_back(o);
  }
  if (!TakeCount(bytes, at, kEffRecSize, "effects", n, error)) return std::nullopt;
  for (uint32_t i = 0; i < n; ++i, at += kEffRecSize) {
    const uint8_t* p = bytes.data() + at;
    EffRec e;
    CopyName(e.Name, p + 8);
    e.X = LoadF32(p + 24);
    e.Y = LoadF32(p + 28);
    e.Z = LoadF32(p + 32);
    e.Action = LoadI32(p + 40);
    e.Dir = LoadI32(p + 44);
    e.Speed = LoadI32(p + 48);
    e.Type = LoadI32(p + 52);
    map.Effects.push_back(e);
  }
  return map;
}

std::vector<uint8_t> BuildMapFile(const MapFileData& map) {
  Writer w;
  w.Bytes(map.Header.MapName, 16);
  w.Bytes(map.Header.FloorName, 16);
  w.U32(static_cast<uint32_t>(map.Textures.size()));
  for (const TexRec& t : map.Textures) {
    w.I32(t.Id);
    w.U32(t.Width);
    w.U32(t.Height);
    w.Bytes(t.Name, 16);
    w.U32(0);
  }
  w.U32(static_cast<uint32_t>(map.Objects.size()));
  for (const ObjRec& o : map.Objects) {
    w.I32(o.Id);
    w.I32(o.TexIndex);
    w.F32(o.X);
    w.F32(o.Y);
    w.F32(o.Z);
    w.I32(o.Width);
    w.I32(o.High);
    w.I32(o.Left);
    w.I32(o.Top);
    w.I32(o.Right);
    w.I32(o.Bottom);
    w.I32(o.Kind);
    for (float v : o.Line) w.F32(v);
    w.F32(o.W);
    w.Zero(40);
  }
  w.U32(static_cast<uint32_t>(map.Effects.size()));
  for (const EffRec& e : map.Effects) {
    w.Zero(8);
    w.Bytes(e.Name, 16);
    w.F32(e.X);
    w.F32(e.Y);
    w.F32(e.Z);
    w.Zero(4);
    w.I32(e.Action);
    w.I32(e.Dir);
    w.I32(e.Speed);
    w.I32(e.Type);
    w.Zero(64);
  }
  return std::move(w.out);
}

std::optional<std::vector<NpcRec>> ParseNpcFile(std::span<const uint8_t> bytes,
                                                std::string* error) {
  size_t at = 0;
  uint32_t n = 0;
  if (!TakeCount(bytes, at, kNpcRecSize, "characters", n, error)) return std::nullopt;
  std::vector<NpcRec> people;
  people.reserve(n);
  for (uint32_t i = 0; i < n; ++i, at += kNpcRecSize) {
    const uint8_t* p = bytes.data() + at;
    NpcRec r;
    r.Id = LoadI32(p);
    CopyName(r.Name, p + 16);
    r.X = LoadF32(p + 32);
    r.Y = LoadF32(p + 36);
    r.Z = LoadF32(p + 40);
    r.Action = LoadI32(p + 48);
    r.Dir = LoadI32(p + 52);
    people.push_back(r);
  }
  return people;
}

std::vector<uint8_t> BuildNpcFile(std::span<const NpcRec> people) {
  Writer w;
  w.U32(static_cast<uint32_t>(people.size()));
  for (const NpcRec& r : people) {
    w.I32(r.Id);
    w.Zero(12);
    w.Bytes(r.Name, 16);
    w.F32(r.X);
    w.F32(r.Y);
    w.F32(r.Z);
    w.Zero(4);
    w.I32(r.Action);
    w.I32(r.Dir);
    w.Zero(64);
  }
  return std::move(w.out);
}

std::optional<M16Directory> ParseM16Directory(std::span<const uint8_t> head, uint64_t file_size,
                                              std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (head.size() < kM16HeaderSize) return fail("is shorter than its 28-byte header");
  M16Directory d;
  const uint8_t* p = head.data();
  d.Header = {LoadU32(p),      LoadU32(p + 4),  LoadU32(p + 8), LoadU32(p + 12),
              LoadU32(p + 16), LoadU32(p + 20), LoadU32(p + 24)};
  const M16Header& h = d.Header;
  if (h.TileCols == 0 || h.TileRows == 0 || h.TileCols > 4096 || h.TileRows > 4096 ||
      h.TileCount != h.TileCols * h.TileRows)
    return fail("has " + std::to_string(h.TileCount) + " tiles for a grid of " +
                std::to_string(h.TileCols) + " x " + std::to_string(h.TileRows));
  if (h.MapWidth == 0 || h.MapHeight == 0 || h.MapWidth > 1u << 20 || h.MapHeight > 1u << 20)
    return fail("has a map size of " + std::to_string(h.MapWidth) + " x " +
                std::to_string(h.MapHeight));
  if (BytesPerPixel(h.Format) != 2) return fail("names pixel format " + std::to_string(h.Format));
  if (head.size() - kM16HeaderSize < static_cast<uint64_t>(h.TileCount) * kM16TileSize)
    return fail("ends inside its tile directory");
  d.Tiles.resize(h.TileCount);
  for (uint32_t i = 0; i < h.TileCount; ++i) {
    const uint8_t* t = p + kM16HeaderSize + i * kM16TileSize;
    d.Tiles[i] = {LoadU32(t), LoadU32(t + 4), LoadU32(t + 8), LoadU32(t + 12)};
    if (static_cast<uint64_t>(d.Tiles[i].Offset) + d.Tiles[i].Size > file_size)
      return fail("tile " + std::to_string(i) + " lies past the end of the file");
  }
  const M16Tile& t0 = d.Tiles[0];
  if (t0.Width == 0 || t0.Height == 0 || t0.Width > 4096 || t0.Height > 4096)
    return fail("has tiles of " + std::to_string(t0.Width) + " x " + std::to_string(t0.Height));
  return d;
}

std::vector<uint8_t> BuildMT16(uint32_t map_w, uint32_t map_h, uint32_t cols, uint32_t rows,
                               uint32_t tile_w, uint32_t tile_h, uint32_t format,
                               const std::vector<std::vector<uint8_t>>& tiles) {
  Writer w;
  w.U32(map_w);
  w.U32(map_h);
  w.U32(cols);
  w.U32(rows);
  w.U32(cols * rows);
  w.U32(0);
  w.U32(format);
  uint32_t offset = static_cast<uint32_t>(kM16HeaderSize + tiles.size() * kM16TileSize);
  for (const auto& t : tiles) {
    w.U32(tile_w);
    w.U32(tile_h);
    w.U32(static_cast<uint32_t>(t.size()));
    w.U32(offset);
    offset += static_cast<uint32_t>(t.size());
  }
  for (const auto& t : tiles) w.out.insert(w.out.end(), t.begin(), t.end());
  return std::move(w.out);
}

std::optional<std::vector<uint32_t>> ParseMif(std::span<const uint8_t> bytes, size_t cells) {
  if (bytes.size() != cells * 4) return std::nullopt;
  std::vector<uint32_t> grid(cells);
  for (size_t i = 0; i < cells; ++i) grid[i] = LoadU32(bytes.data() + 4 * i);
  return grid;
}

std::vector<uint8_t> BuildMif(std::span<const uint32_t> grid) {
  std::vector<uint8_t> out(grid.size() * 4);
  for (size_t i = 0; i < grid.size(); ++i) StoreU32(out.data() + 4 * i, grid[i]);
  return out;
}
