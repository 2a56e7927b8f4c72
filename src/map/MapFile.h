#pragma once
// The files of one map under Data\Map\: the .Map (header, object textures, static objects, map
// effects), the .NPC (people placed on it), the .MT16 floor (header, tile directory, RLE16 tiles)
// and the .Mif cell grid. Readers take bytes and check every count and offset against them;
// writers produce what the readers take back field for field.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr size_t kMapHeaderSize = 32;
constexpr size_t kTexRecSize = 32;
constexpr size_t kObjRecSize = 108;
constexpr size_t kEffRecSize = 120;
constexpr size_t kNpcRecSize = 120;
constexpr size_t kM16HeaderSize = 28;
constexpr size_t kM16TileSize = 16;
constexpr int kCellSize = 32;

struct MapHeader {
  char MapName[16] = {};
  char FloorName[16] = {};
};

struct TexRec {
  int32_t Id = 0;
  uint32_t Width = 0, Height = 0;
  char Name[16] = {};
};

struct ObjRec {
  int32_t Id = 0;
  int32_t TexIndex = 0;
  float X = 0, Y = 0, Z = 0;
  int32_t Width = 0, High = 0;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Kind = 0;  // 1 dividing line, 2 flat on the floor, other ordinary
  float Line[4] = {};
  float W = 0;
};

struct EffRec {
  char Name[16] = {};
  float X = 0, Y = 0, Z = 0;
  int32_t Action = 0, Dir = 0, Speed = 0, Type = 0;
};

struct NpcRec {
  int32_t Id = 0;
  char Name[16] = {};
  float X = 0, Y = 0, Z = 0;
  int32_t Action = 0, Dir = 0;
};

struct MapFileData {
  MapHeader Header;
  std::vector<TexRec> Textures;
  std::vector<ObjRec> Objects;
  std::vector<EffRec> Effects;
};

// Upper-cases a–z of a fixed name field in place (Big5 trail bytes are left alone).
void UpperMapName(char (&name)[16]);
// A map whose (upper-cased) name begins with D is a dungeon.
bool IsDungeonName(const char* name);
// The text of a fixed name field, up to its NUL or its end.
std::string FieldText(const char* field, size_t size = 16);
void SetField(char (&field)[16], const std::string& text);

std::optional<MapFileData> ParseMapFile(std::span<const uint8_t> bytes, std::string* error);
std::vector<uint8_t> BuildMapFile(const MapFileData& map);
std::optional<std::vector<NpcRec>> ParseNpcFile(std::span<const uint8_t> bytes, std::string* error);
std::vector<uint8_t> BuildNpcFile(std::span<const NpcRec> people);

struct M16Header {
  uint32_t MapWidth = 0, MapHeight = 0;
  uint32_t TileCols = 0, TileRows = 0, TileCount = 0;
  uint32_t Unused = 0;
  uint32_t Format = 0;
};
struct M16Tile {
  uint32_t Width = 0, Height = 0, Size = 0, Offset = 0;
};
struct M16Directory {
  M16Header Header;
  std::vector<M16Tile> Tiles;
};

// The header and directory at the start of a floor file of `file_size` bytes: the tile count
// must be columns × rows, every tile's data must lie inside the file, tile 0 must be 1 to 4096
// pixels a side and the format a 16-bit one. `head` may be longer than the directory.
std::optional<M16Directory> ParseM16Directory(std::span<const uint8_t> head, uint64_t file_size,
                                              std::string* error);
// A floor file from tiles of RLE16 rows (row-major, each of tile_w × tile_h pixels).
std::vector<uint8_t> BuildMT16(uint32_t map_w, uint32_t map_h, uint32_t cols, uint32_t rows,
                               uint32_t tile_w, uint32_t tile_h, uint32_t format,
                               const std::vector<std::vector<uint8_t>>& tiles);

// The .Mif grid is taken only when it holds exactly `cells` values.
std::optional<std::vector<uint32_t>> ParseMif(std::span<const uint8_t> bytes, size_t cells);
std::vector<uint8_t> BuildMif(std::span<const uint32_t> grid);

// The game-root name of a file of the map folder (Data\Map\<file>).
inline std::string MapPath(const std::string& file) {
  return "Data\\Map\\" + file;
}

// Fields of one cell value.
inline bool CellBlocked(uint32_t v) {
  return v & 1u;
}
inline int CellSound(uint32_t v) {
  return static_cast<int>((v >> 1) & 3u);
}
inline int CellDoor(uint32_t v) {
  return static_cast<int>((v >> 3) & 63u);
}
inline int CellRegion(uint32_t v) {
  return static_cast<int>((v >> 9) & 63u);
}
inline int CellEvent(uint32_t v) {
  return static_cast<int>((v >> 16) & 0x3FFFu);
}
inline uint32_t MakeCell(bool blocked, int sound, int door, int region, int event) {
  return (blocked ? 1u : 0u) | (static_cast<uint32_t>(sound) & 3u) << 1 |
         (static_cast<uint32_t>(door) & 63u) << 3 | (static_cast<uint32_t>(region) & 63u) << 9 |
         (static_cast<uint32_t>(event) & 0x3FFFu) << 16;
}
