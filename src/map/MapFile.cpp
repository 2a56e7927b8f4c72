/*
 * Reads and writes a map's files as little-endian bytes. Each record type has one field table that
 * ReadRecord and WriteRecord both walk, checked at compile time by FieldsFit. ReadList and
 * WriteList put a 32-bit count before a list, and TakeCount checks that count against the bytes
 * left before any record is read. The floor directory, the cell grid and the name helpers stand
 * beside them.
 */
#include "map/MapFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/D3DTypes.h"
#include "platform/Endian.h"

using namespace platform;

namespace {

// Appends little-endian fields to a growing file.
struct Writer {
  std::vector<uint8_t> out;
  void U32(uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    out.insert(out.end(), b, b + 4);
  }
};

// One field of a record as the file lays it out: `size` bytes at `at` in the record, held at
// byte `member` of the record struct. Numbers are little-endian 32-bit words (int, unsigned or
// float alike, `size` / 4 of them); a name is a 16-byte field whose last byte is cut when read,
// so a name that fills its field is never read past. The reader and the writer of a record both
// go by its one list, so neither can move a field the other does not.
struct RecField {
  // at is the field's byte offset in the file record and member its offset in the struct; the two
  // differ where the file leaves gaps.
  uint32_t at;
  size_t member;
  uint32_t size;
  bool name;
};
// sizeof of the member gives the byte length, so an array such as ObjRec's float Line[4] is one
// field of 16 bytes, read as four words.
#define WORDS(T, m, at)                     \
  RecField {                                \
    at, offsetof(T, m), sizeof(T::m), false \
  }
#define NAME(T, m, at)                     \
  RecField {                               \
    at, offsetof(T, m), sizeof(T::m), true \
  }

constexpr std::array kHeaderFields = {NAME(MapHeader, MapName, 0), NAME(MapHeader, FloorName, 16)};
constexpr std::array kTexFields = {WORDS(TexRec, Id, 0), WORDS(TexRec, Width, 4),
                                   WORDS(TexRec, Height, 8), NAME(TexRec, Name, 12)};
// Line covers bytes 48 to 63 and W ends at 68; the 40 bytes from 68 to 107 are skipped on read and
// written as zero.
constexpr std::array kObjFields = {
    WORDS(ObjRec, Id, 0),     WORDS(ObjRec, TexIndex, 4), WORDS(ObjRec, X, 8),
    WORDS(ObjRec, Y, 12),     WORDS(ObjRec, Z, 16),       WORDS(ObjRec, Width, 20),
    WORDS(ObjRec, High, 24),  WORDS(ObjRec, Left, 28),    WORDS(ObjRec, Top, 32),
    WORDS(ObjRec, Right, 36), WORDS(ObjRec, Bottom, 40),  WORDS(ObjRec, Kind, 44),
    WORDS(ObjRec, Line, 48),  WORDS(ObjRec, W, 64)};
constexpr std::array kEffFields = {NAME(EffRec, Name, 8),     WORDS(EffRec, X, 24),
                                   WORDS(EffRec, Y, 28),      WORDS(EffRec, Z, 32),
                                   WORDS(EffRec, Action, 40), WORDS(EffRec, Dir, 44),
                                   WORDS(EffRec, Speed, 48),  WORDS(EffRec, Type, 52)};
// The name starts at 16, so bytes 4 to 15 carry no field, nor do 44 to 47 and 56 to 119.
constexpr std::array kNpcFields = {
    WORDS(NpcRec, Id, 0), NAME(NpcRec, Name, 16),    WORDS(NpcRec, X, 32),  WORDS(NpcRec, Y, 36),
    WORDS(NpcRec, Z, 40), WORDS(NpcRec, Action, 48), WORDS(NpcRec, Dir, 52)};
#undef WORDS
#undef NAME

// Every field inside its record, words of 4 bytes, names of 16, and no two fields overlapping.
template <size_t N>
constexpr bool FieldsFit(const std::array<RecField, N>& fields, size_t rec_size) {
  for (size_t i = 0; i < N; ++i) {
    const RecField& f = fields[i];
    // A field fails when it runs past the record, when a name is not 16 bytes, or when a word
    // field is not a multiple of 4 bytes.
    if (f.at + f.size > rec_size || (f.name ? f.size != 16 : f.size % 4 != 0)) return false;
    // Half-open ranges overlap when each starts before the other ends: [12,28) meets [24,28) but
    // not [28,32).
    for (size_t j = 0; j < i; ++j)
      if (f.at < fields[j].at + fields[j].size && fields[j].at < f.at + f.size) return false;
  }
  return true;
}
static_assert(FieldsFit(kHeaderFields, kMapHeaderSize));
static_assert(FieldsFit(kTexFields, kTexRecSize));
static_assert(FieldsFit(kObjFields, kObjRecSize));
static_assert(FieldsFit(kEffFields, kEffRecSize));
static_assert(FieldsFit(kNpcFields, kNpcRecSize));

template <class T, size_t N>
T ReadRecord(const uint8_t* p, const std::array<RecField, N>& fields) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
  T r;
  auto* base = reinterpret_cast<unsigned char*>(&r);
  for (const RecField& f : fields) {
    if (f.name) {
      std::memcpy(base + f.member, p + f.at, f.size);
      // A name that fills all 16 bytes keeps only its first 15.
      base[f.member + f.size - 1] = 0;
      continue;
    }
    for (uint32_t k = 0; k < f.size; k += 4) {
      const uint32_t v = LoadU32(p + f.at + k);
      // Each word goes in by its bit pattern, so floats and ints travel the same way.
      std::memcpy(base + f.member + k, &v, 4);
    }
  }
  return r;
}

// Appends one record of `rec_size` bytes; bytes no field describes are written as zero.
template <class T, size_t N>
void WriteRecord(Writer& w, const T& r, size_t rec_size, const std::array<RecField, N>& fields) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>);
  const size_t start = w.out.size();
  // Zero-filling first is what leaves the bytes between fields zero.
  w.out.resize(start + rec_size, 0);
  uint8_t* p = w.out.data() + start;
  const auto* base = reinterpret_cast<const unsigned char*>(&r);
  for (const RecField& f : fields) {
    if (f.name) {
      std::memcpy(p + f.at, base + f.member, f.size);
      continue;
    }
    for (uint32_t k = 0; k < f.size; k += 4) {
      uint32_t v;
      std::memcpy(&v, base + f.member + k, 4);
      StoreU32(p + f.at + k, v);
    }
  }
}

// Reads a count and checks that the records it promises are there.
bool TakeCount(std::span<const uint8_t> bytes, size_t& at, size_t rec_size, const char* what,
               uint32_t& count, std::string* error) {
  // at never passes the end here, since every earlier list advanced it only over records its count
  // proved present, so the subtraction cannot wrap.
  if (bytes.size() - at < 4) {
    if (error) *error = std::string("ends before its ") + what + " count";
    return false;
  }
  count = LoadU32(bytes.data() + at);
  at += 4;
  // Dividing instead of multiplying keeps a huge count from overflowing: with 100 bytes left and
  // 32-byte records, 3 fit, so a count of 4 fails.
  if (count > (bytes.size() - at) / rec_size) {
    if (error)
      *error = std::string("promises ") + std::to_string(count) + " " + what + " but holds " +
               std::to_string((bytes.size() - at) / rec_size);
    return false;
  }
  return true;
}

// A counted list of records: the count, then the records one after another.
template <class T, size_t N>
bool ReadList(std::span<const uint8_t> bytes, size_t& at, size_t rec_size,
              const std::array<RecField, N>& fields, const char* what, std::vector<T>& out,
              std::string* error) {
  uint32_t n = 0;
  if (!TakeCount(bytes, at, rec_size, what, n, error)) return false;
  // The reserve is bounded by the checked count, so a damaged count cannot ask for more than the
  // bytes could fill.
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i, at += rec_size)
    out.push_back(ReadRecord<T>(bytes.data() + at, fields));
  return true;
}

template <class T, size_t N>
void WriteList(Writer& w, std::span<const T> recs, size_t rec_size,
               const std::array<RecField, N>& fields) {
  w.U32(static_cast<uint32_t>(recs.size()));
  for (const T& r : recs) WriteRecord(w, r, rec_size, fields);
}

}  // namespace

void UpperMapName(char (&name)[16]) {
  // Stops at the first NUL and changes only ASCII a to z; bytes from 0x80 up stay as they are.
  for (char& c : name) {
    if (c == 0) break;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

bool IsDungeonName(const char* name) {
  // Case matters: only an upper-case D at the start counts, and a null name is no dungeon.
  return name && name[0] == 'D';
}

std::string FieldText(const char* field, size_t size) {
  // strnlen stops at size, so a field with no NUL yields all its bytes without reading past.
  return std::string(field, strnlen(field, size));
}

void SetField(char (&field)[16], const std::string& text) {
  std::memset(field, 0, sizeof field);
  // At most 15 bytes are copied and the rest stays zero, so the field always ends in NUL.
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

std::optional<MapFileData> ParseMapFile(std::span<const uint8_t> bytes, std::string* error) {
  MapFileData map;
  if (bytes.size() < kMapHeaderSize) {
    if (error) *error = "is shorter than its 32-byte header";
    return std::nullopt;
  }
  // Byte 15 of each name is forced to NUL whatever the file holds.
  map.Header = ReadRecord<MapHeader>(bytes.data(), kHeaderFields);
  size_t at = kMapHeaderSize;
  // The lists must follow in this order, each starting where the one before ended; bytes after the
  // effects are not looked at.
  if (!ReadList(bytes, at, kTexRecSize, kTexFields, "textures", map.Textures, error) ||
      !ReadList(bytes, at, kObjRecSize, kObjFields, "objects", map.Objects, error) ||
      !ReadList(bytes, at, kEffRecSize, kEffFields, "effects", map.Effects, error))
    return std::nullopt;
  return map;
}

std::vector<uint8_t> BuildMapFile(const MapFileData& map) {
  Writer w;
  WriteRecord(w, map.Header, kMapHeaderSize, kHeaderFields);
  WriteList<TexRec>(w, map.Textures, kTexRecSize, kTexFields);
  WriteList<ObjRec>(w, map.Objects, kObjRecSize, kObjFields);
  WriteList<EffRec>(w, map.Effects, kEffRecSize, kEffFields);
  return std::move(w.out);
}

std::optional<std::vector<NpcRec>> ParseNpcFile(std::span<const uint8_t> bytes,
                                                std::string* error) {
  size_t at = 0;
  std::vector<NpcRec> people;
  if (!ReadList(bytes, at, kNpcRecSize, kNpcFields, "characters", people, error))
    return std::nullopt;
  return people;
}

std::vector<uint8_t> BuildNpcFile(std::span<const NpcRec> people) {
  Writer w;
  WriteList(w, people, kNpcRecSize, kNpcFields);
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
  // The 4096 caps bound the product at 16,777,216, so cols × rows cannot overflow 32 bits before
  // it is compared with TileCount.
  if (h.TileCols == 0 || h.TileRows == 0 || h.TileCols > 4096 || h.TileRows > 4096 ||
      h.TileCount != h.TileCols * h.TileRows)
    return fail("has " + std::to_string(h.TileCount) + " tiles for a grid of " +
                std::to_string(h.TileCols) + " x " + std::to_string(h.TileRows));
  if (h.MapWidth == 0 || h.MapHeight == 0 || h.MapWidth > 1u << 20 || h.MapHeight > 1u << 20)
    return fail("has a map size of " + std::to_string(h.MapWidth) + " x " +
                std::to_string(h.MapHeight));
  if (BytesPerPixel(h.Format) != 2) return fail("names pixel format " + std::to_string(h.Format));
  // The product is taken in 64 bits; with 100 tiles the directory needs 1,600 bytes after the
  // 28-byte header.
  if (head.size() - kM16HeaderSize < static_cast<uint64_t>(h.TileCount) * kM16TileSize)
    return fail("ends inside its tile directory");
  d.Tiles.resize(h.TileCount);
  for (uint32_t i = 0; i < h.TileCount; ++i) {
    const uint8_t* t = p + kM16HeaderSize + i * kM16TileSize;
    d.Tiles[i] = {LoadU32(t), LoadU32(t + 4), LoadU32(t + 8), LoadU32(t + 12)};
    // Offset plus size is summed in 64 bits, so a large offset and size cannot wrap to a small
    // number and pass.
    if (static_cast<uint64_t>(d.Tiles[i].Offset) + d.Tiles[i].Size > file_size)
      return fail("tile " + std::to_string(i) + " lies past the end of the file");
  }
  // Tile 0 exists since columns and rows are at least 1; only its size is checked.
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
  // Tile data starts right after the header and directory: with 2 tiles at 28 + 32 = 60, so tiles
  // of 10 and 20 bytes sit at 60 and 70.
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
  // A 100 × 80 grid of 8,000 cells takes exactly 32,000 bytes; any other length is refused whole.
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
