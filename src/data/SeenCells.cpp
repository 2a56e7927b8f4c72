/*
 * Keeps, for each map, a grid with one byte per cell recording which cells have been seen, and
 * turns a whole set of such grids into a packed file and back. Fit sizes a grid, Mark sets a
 * clipped rectangle of cells, and Fraction measures how much of the grid is set. BuildSeenFile
 * writes a header followed by one block per map, with each cell as one bit. ParseSeenFile checks
 * every block before it replaces the caller's maps, and it files each map under its upper-cased
 * key.
 */
#include "data/SeenCells.h"

#include <algorithm>
#include <cstring>

#include "platform/Endian.h"

using platform::LoadU16;
using platform::LoadU32;
using platform::StoreU32;

namespace {

// ParseSeenFile compares these four bytes with memcmp, so no terminating NUL is written or
// expected.
constexpr char kMagic[4] = {'S', 'E', 'E', 'N'};
// BuildSeenFile skips any name this long or longer, so each stored name keeps at least one NUL pad
// byte.
constexpr size_t kNameSize = 16;
constexpr size_t kHeaderSize = 8;
// Each map block starts with the name field and then two u16 sizes; the cell bits follow right
// after.
constexpr size_t kMapHeadSize = kNameSize + 4;
// A map of the game is at most 4096 cells a side; more is a damaged file, not a big map.
constexpr int kMaxSide = 4096;

// Writes the low byte first, matching the order LoadU16 is expected to read back.
void StoreU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Rounds up to whole bytes: a 3 by 3 grid has 9 cells, and (9 + 7) / 8 gives 2 bytes.
size_t BitBytes(int cols, int rows) {
  return (static_cast<size_t>(cols) * static_cast<size_t>(rows) + 7) / 8;
}

}  // namespace

// Keeps the marks only when both the size and the cell count already match; any other call clears
// every cell to unseen. Negative sizes are clamped to 0.
void SeenCells::Fit(int cols, int rows) {
  if (cols == Cols && rows == Rows && Cells.size() == static_cast<size_t>(cols) * rows) return;
  Cols = std::max(cols, 0);
  Rows = std::max(rows, 0);
  Cells.assign(static_cast<size_t>(Cols) * static_cast<size_t>(Rows), 0);
}

bool SeenCells::Mark(int left, int top, int right, int bottom) {
  // Clips the rectangle to the grid. A rectangle wholly outside the grid, or any rectangle on an
  // empty grid where Cols - 1 is -1, ends with right < left or bottom < top, so neither loop runs
  // and the result is false.
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, Cols - 1), bottom = std::min(bottom, Rows - 1);
  bool fresh = false;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      uint8_t& c =
          Cells[static_cast<size_t>(y) * static_cast<size_t>(Cols) + static_cast<size_t>(x)];
      // The result is true as soon as any cell in the rectangle was still 0 before this call.
      fresh |= c == 0;
      c = 1;
    }
  return fresh;
}

double SeenCells::Fraction() const {
  // An empty grid gives 0 and never reaches the division by zero.
  if (Cells.empty()) return 0;
  // Only bytes equal to 1 count as seen; Mark and ParseSeenFile only ever store 0 or 1.
  return static_cast<double>(std::count(Cells.begin(), Cells.end(), uint8_t{1})) /
         static_cast<double>(Cells.size());
}

std::string SeenKey(const std::string& map_name) {
  std::string key = map_name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::string SeenFileName(int hero_index) {
  // Hero 1 gets the Falcon file, and every other index gets the Panda file.
  return hero_index == 1 ? "Save\\Falcon\\Seen.dat" : "Save\\Panda\\Seen.dat";
}

std::vector<uint8_t> BuildSeenFile(const SeenMaps& maps) {
  std::vector<uint8_t> out(kHeaderSize);
  std::memcpy(out.data(), kMagic, 4);
  uint32_t count = 0;
  // Maps that are skipped here are left out of the count as well, so the file stays
  // self-consistent.
  for (const auto& [name, seen] : maps) {
    if (name.size() >= kNameSize || seen.Cols <= 0 || seen.Rows <= 0 || seen.Cols > kMaxSide ||
        seen.Rows > kMaxSide)
      continue;
    const size_t at = out.size();
    // resize zero-fills the new bytes, so unused name bytes are NULs and every bit starts clear. A
    // 10 by 10 map needs 100 bits, which is 13 bytes, so its block is 20 + 13 = 33 bytes.
    out.resize(at + kMapHeadSize + BitBytes(seen.Cols, seen.Rows), 0);
    std::memcpy(out.data() + at, name.data(), name.size());
    StoreU16(out.data() + at + kNameSize, static_cast<uint16_t>(seen.Cols));
    StoreU16(out.data() + at + kNameSize + 2, static_cast<uint16_t>(seen.Rows));
    for (size_t i = 0; i < seen.Cells.size(); ++i)
      if (seen.Cells[i]) out[at + kMapHeadSize + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    ++count;
  }
  // The count is written last because the skipped maps are only known once the loop has finished.
  StoreU32(out.data() + 4, count);
  return out;
}

bool ParseSeenFile(std::span<const uint8_t> bytes, SeenMaps& maps, std::string* error) {
  // The message is stored only when the caller passed an error string; either way the result is
  // false.
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return fail("is no seen-cells file");
  // The count read from the file is not trusted; each map is checked against the bytes that
  // remain.
  const uint32_t count = LoadU32(bytes.data() + 4);
  SeenMaps read;
  size_t at = kHeaderSize;
  for (uint32_t m = 0; m < count; ++m) {
    // at never exceeds bytes.size(), so this subtraction cannot wrap.
    if (bytes.size() - at < kMapHeadSize)
      return fail("ends inside map " + std::to_string(m + 1) + " of " + std::to_string(count));
    const char* name = reinterpret_cast<const char*>(bytes.data() + at);
    // The name ends at the first NUL or after 16 bytes, whichever comes first.
    const std::string key(name, strnlen(name, kNameSize));
    const int cols = LoadU16(bytes.data() + at + kNameSize);
    const int rows = LoadU16(bytes.data() + at + kNameSize + 2);
    if (key.empty() || cols <= 0 || rows <= 0 || cols > kMaxSide || rows > kMaxSide)
      return fail("names a map of no size at byte " + std::to_string(at));
    const size_t bits = BitBytes(cols, rows);
    // The header check above guarantees that at + kMapHeadSize is within bounds, so this
    // difference cannot wrap either.
    if (bytes.size() - at - kMapHeadSize < bits) return fail("cuts the cells of " + key + " short");
    // Two names that differ only in case land on the same entry, and the later block's cells
    // replace the earlier one's.
    SeenCells& seen = read[SeenKey(key)];
    seen.Fit(cols, rows);
    const uint8_t* b = bytes.data() + at + kMapHeadSize;
    // Reverses the packing done in BuildSeenFile: bit i % 8 of byte i / 8 becomes cell i.
    for (size_t i = 0; i < seen.Cells.size(); ++i) seen.Cells[i] = (b[i / 8] >> (i % 8)) & 1u;
    at += kMapHeadSize + bits;
  }
  // Trailing bytes after the last counted map make the whole file fail.
  if (at != bytes.size()) return fail("has bytes past its last map");
  // The caller's maps change only here, after every block has parsed.
  maps = std::move(read);
  return true;
}
