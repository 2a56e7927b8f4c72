/*
 * Streams a tiled floor from its file. Load reads only the header and tile directory and keeps the
 * file open. LoadWindow creates and fills a window of at most WindowSize × WindowSize tile
 * textures around the camera, and Draw, called each frame with the camera, slides that window a
 * row or column at a time by reusing the textures that left it. Load creates no textures, so
 * LoadWindow must run before the first Draw. Miniature reads every tile once to build an averaged
 * colour map.
 */
#include <algorithm>
#include <cstdio>

#include "map/FloorStream.h"

#include "gfx/Draw.h"
#include "gfx/Rle16.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/Mouse.h"

using namespace platform;

// Frees the textures and closes the file. Load calls it only after a new directory has parsed, so
// a failed load keeps the current floor.
void FloorStream::Release() {
  Tex.clear();
  if (File) std::fclose(File);
  File = nullptr;
  Dir = {};
  WindowCols = WindowRows = 0;
}

bool FloorStream::Load(const std::string& path) {
  auto resolved = GameRoot ? GameRoot->Resolve(path) : std::nullopt;
  if (!resolved) {
    platform::LogProblem("map: floor %s not found\n", path.c_str());
    return false;
  }
  std::string error;
  std::FILE* f = platform::OpenFileForReading(*resolved, &error);
  if (!f) {
    platform::LogProblem("map: floor %s\n", error.c_str());
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // The directory is all that is read now: header, then count × 16 bytes.
  std::vector<uint8_t> head(kM16HeaderSize);
  std::optional<M16Directory> dir;
  if (size > 0 && std::fread(head.data(), 1, head.size(), f) == head.size()) {
    const uint64_t count = LoadU32(head.data() + 16);
    // The count is capped at 1 << 24 so a damaged header cannot request a huge buffer; a count of
    // 100 wants kM16HeaderSize + 100 × kM16TileSize bytes. If that is more than the file holds, or
    // the read is short, only the header stays and ParseM16Directory gives the error.
    const uint64_t want = kM16HeaderSize + std::min<uint64_t>(count, 1u << 24) * kM16TileSize;
    if (want <= static_cast<uint64_t>(size)) {
      head.resize(want);
      if (std::fread(head.data() + kM16HeaderSize, 1, want - kM16HeaderSize, f) !=
          want - kM16HeaderSize)
        head.resize(kM16HeaderSize);
    }
    dir = ParseM16Directory(head, static_cast<uint64_t>(size), &error);
  } else {
    error = "is shorter than its 28-byte header";
  }
  if (!dir) {
    platform::LogProblem("map: floor %s %s\n", path.c_str(), error.c_str());
    std::fclose(f);
    return false;
  }
  Release();
  reported_ = false;
  // The stream now owns the open file, and Release closes it. Name is kept for messages.
  File = f;
  Name = path;
  Dir = std::move(*dir);
  MapWidth = static_cast<int>(Dir.Header.MapWidth);
  MapHeight = static_cast<int>(Dir.Header.MapHeight);
  TileCols = static_cast<int>(Dir.Header.TileCols);
  TileRows = static_cast<int>(Dir.Header.TileRows);
  TileCount = static_cast<int>(Dir.Header.TileCount);
  // All tiles are decoded at the first tile's size.
  TileWidth = static_cast<int>(Dir.Tiles[0].Width);
  TileHeight = static_cast<int>(Dir.Tiles[0].Height);
  WindowCols = std::min(TileCols, WindowSize);
  WindowRows = std::min(TileRows, WindowSize);
  Tex.resize(static_cast<size_t>(WindowCols) * WindowRows);
  return true;
}

// Decodes one tile into a texture. It seeks to the directory entry's offset (row-major, row ×
// TileCols + col), reads into a buffer reused between calls, and decodes the data as RLE16.
void FloorStream::FillSlot(Texture* slot, int col, int row) {
  // Tiles outside the floor are never read; the slot keeps its old picture, out of view.
  if (!slot || !File || col < 0 || row < 0 || col >= TileCols || row >= TileRows) return;
  const M16Tile& t = Dir.Tiles[static_cast<size_t>(row * TileCols + col)];
  std::vector<uint8_t>& buffer = tile_buffer_;
  buffer.resize(t.Size);
  if (std::fseek(File, static_cast<long>(t.Offset), SEEK_SET) != 0 ||
      std::fread(buffer.data(), 1, t.Size, File) != t.Size ||
      !FillRLE16Texture(buffer, TileWidth, TileHeight, slot)) {
    // Said once per floor: a damaged floor would otherwise repeat it every frame it scrolls.
    if (!reported_)
      platform::LogProblem("map: floor %s: tile %d,%d cannot be decoded\n", Name.c_str(), col, row);
    // Cleared only by Load, so each floor reports at most one bad tile.
    reported_ = true;
  }
}

// Averages the floor's colour over square blocks of cell × cell map pixels. It returns opaque ARGB
// values row-major and their grid size in *cols and *rows, which are 0 on failure; for example,
// MapWidth 1000 with cell 64 gives (1000 + 63) / 64 = 16 columns. Every tile is decoded through
// one scratch texture, so the whole file is read while the window's textures stay untouched.
std::vector<uint32_t> FloorStream::Miniature(int cell, int* cols, int* rows) {
  *cols = *rows = 0;
  if (!File || cell <= 0 || TileWidth <= 0 || TileHeight <= 0) return {};
  const int w = (MapWidth + cell - 1) / cell, h = (MapHeight + cell - 1) / cell;
  // Sums of red, green, blue and the count, per block.
  std::vector<uint32_t> sum(static_cast<size_t>(w) * h * 4, 0);
  std::unique_ptr<Texture> tile(Texture::Create(static_cast<uint32_t>(TileWidth),
                                                static_cast<uint32_t>(TileHeight),
                                                Dir.Header.Format, nullptr));
  if (!tile) return {};
  // Every fourth pixel of every fourth row is enough for a block's colour.
  constexpr int kStride = 4;
  for (int row = 0; row < TileRows; ++row)
    for (int col = 0; col < TileCols; ++col) {
      FillSlot(tile.get(), col, row);
      const uint32_t* px = tile->Argb();
      for (int y = 0; y < TileHeight; y += kStride)
        for (int x = 0; x < TileWidth; x += kStride) {
          const int mx = col * TileWidth + x, my = row * TileHeight + y;
          // Tiles that overhang the map's right or bottom edge add only their pixels inside the
          // map.
          if (mx >= MapWidth || my >= MapHeight) continue;
          const uint32_t p = px[static_cast<size_t>(y) * TileWidth + x];
          uint32_t* s = &sum[(static_cast<size_t>(my / cell) * w + mx / cell) * 4];
          s[0] += (p >> 16) & 255, s[1] += (p >> 8) & 255, s[2] += p & 255, s[3] += 1;
        }
    }
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0xFF000000u);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t* s = &sum[i * 4];
    // The channel averages are shifted back into place; a block that got no sample stays opaque
    // black.
    if (s[3]) out[i] = 0xFF000000u | (s[0] / s[3]) << 16 | (s[1] / s[3]) << 8 | s[2] / s[3];
  }
  *cols = w, *rows = h;
  return out;
}

// The window starts at the camera's tile, pulled back to stay inside the floor and never below 0.
// For example, with 20 columns, a window of 12 and the camera in column 15, WindowCol is 8.
// Missing textures are created here, then every slot is refilled.
void FloorStream::LoadWindow(int camera_x, int camera_y) {
  if (Tex.empty() || TileWidth <= 0 || TileHeight <= 0) return;
  WindowCol = camera_x / TileWidth;
  if (WindowCol + WindowSize >= TileCols) WindowCol = TileCols - WindowSize;
  if (WindowCol < 0) WindowCol = 0;
  WindowRow = camera_y / TileHeight;
  if (WindowRow + WindowSize >= TileRows) WindowRow = TileRows - WindowSize;
  if (WindowRow < 0) WindowRow = 0;
  for (int i = 0; i < WindowCols * WindowRows; ++i) {
    auto& slot = Tex[static_cast<size_t>(i)];
    if (!slot)
      slot.reset(Texture::Create(static_cast<uint32_t>(TileWidth),
                                 static_cast<uint32_t>(TileHeight), Dir.Header.Format, nullptr));
    FillSlot(slot.get(), i % WindowCols + WindowCol, i / WindowCols + WindowRow);
  }
}

// Steps the window one tile in each direction by moving texture ownership around, so only the row
// or column that enters is read from the file. Only the signs of dcol and drow matter.
void FloorStream::ShiftWindow(int dcol, int drow) {
  const int cols = WindowCols, rows = WindowRows;
  auto at = [&](int c, int r) -> std::unique_ptr<Texture>& {
    return Tex[static_cast<size_t>(r * cols + c)];
  };
  if (drow < 0) {
    --WindowRow;
    for (int c = 0; c < cols; ++c) {
      auto reused = std::move(at(c, rows - 1));
      for (int r = rows - 1; r > 0; --r) at(c, r) = std::move(at(c, r - 1));
      at(c, 0) = std::move(reused);
      FillSlot(at(c, 0).get(), WindowCol + c, WindowRow);
    }
  } else if (drow > 0) {
    ++WindowRow;
    for (int c = 0; c < cols; ++c) {
      auto reused = std::move(at(c, 0));
      for (int r = 0; r < rows - 1; ++r) at(c, r) = std::move(at(c, r + 1));
      at(c, rows - 1) = std::move(reused);
      FillSlot(at(c, rows - 1).get(), WindowCol + c, WindowRow + rows - 1);
    }
  }
  if (dcol < 0) {
    --WindowCol;
    for (int r = 0; r < rows; ++r) {
      auto reused = std::move(at(cols - 1, r));
      for (int c = cols - 1; c > 0; --c) at(c, r) = std::move(at(c - 1, r));
      at(0, r) = std::move(reused);
      FillSlot(at(0, r).get(), WindowCol, WindowRow + r);
    }
  } else if (dcol > 0) {
    ++WindowCol;
    for (int r = 0; r < rows; ++r) {
      auto reused = std::move(at(0, r));
      for (int c = 0; c < cols - 1; ++c) at(c, r) = std::move(at(c + 1, r));
      at(cols - 1, r) = std::move(reused);
      FillSlot(at(cols - 1, r).get(), WindowCol + cols - 1, WindowRow + r);
    }
  }
}

void FloorStream::Draw(int camera_x, int camera_y) {
  if (Tex.empty() || TileWidth <= 0 || TileHeight <= 0) return;
  // A floor no wider (or higher) than the window is held whole in that direction and never
  // scrolls there.
  const bool scroll_c = TileCols > WindowCols, scroll_r = TileRows > WindowRows;
  int c = camera_x / TileWidth - WindowCol;
  int r = camera_y / TileHeight - WindowRow;
  // The camera jumped (a teleport, the first frame after a map change): reload around it rather
  // than crawl there a tile a frame.
  if ((scroll_c && (c < -1 || c > WindowCols - 7)) ||
      (scroll_r && (r < -1 || r > WindowRows - 5))) {
    LoadWindow(camera_x, camera_y);
    c = camera_x / TileWidth - WindowCol;
    r = camera_y / TileHeight - WindowRow;
  }
  if (scroll_r && r < 0 && WindowRow > 0) {
    ShiftWindow(0, -1);
    ++r;
  }
  // With 12 window columns, any c above 5 was reloaded above, so a right shift happens only at c =
  // 5 and leaves c = 4; rows reload past r = 7. Left and upward steps follow a camera one tile
  // before the window.
  if (scroll_c && c < 0 && WindowCol > 0) {
    ShiftWindow(-1, 0);
    ++c;
  } else if (scroll_c && c + 7 >= WindowCols && WindowCol + WindowCols < TileCols) {
    ShiftWindow(1, 0);
    --c;
  }
  // Drawing starts at the camera's tile, shifted left and up by the camera's remainder within a
  // tile. A row ends after the tile that crosses x = 800, and the loop ends after the row that
  // crosses y = 600. Slots with a negative window index are left unpainted.
  int row = r;
  int y = -(camera_y % TileHeight);
  bool bottom_reached = false;
  while (row < WindowRows) {
    if (row >= 0) {
      int col = c;
      int x = -(camera_x % TileWidth);
      while (col < WindowCols) {
        if (col >= 0)
          DrawSprite(static_cast<float>(x), static_cast<float>(y),
                     Tex[static_cast<size_t>(row * WindowCols + col)].get(), nullptr, 0xFFFFFFFFu);
        const bool past = x + TileWidth > 800;
        x += TileWidth;
        ++col;
        if (past) break;
      }
    }
    const bool past = y + TileHeight > 600;
    y += TileHeight;
    ++row;
    if (past) {
      bottom_reached = true;
      break;
    }
  }
  // Rows ran out before the screen's bottom, so the window steps down one row, which shows from
  // the next frame. Downward steps happen only here.
  if (!bottom_reached && scroll_r && WindowRow + WindowRows < TileRows) ShiftWindow(0, 1);
}

// Centres the hero at (400, 350) of an 800 × 600 view, clamped to the map. For example, map_width
// 2000 and hero_x 1900 give 1500; since 1500 + 800 ≥ 1996, X = 1196.
CameraPos CameraOnHero(float hero_x, float hero_y, int map_width, int map_height) {
  CameraPos c;
  c.X = static_cast<int>(hero_x - 400);
  if (c.X < 0)
    c.X = 0;
  else if (c.X + 800 >= map_width - 4)
    c.X = map_width - 804;
  c.Y = static_cast<int>(hero_y - 350);
  if (c.Y < 0)
    c.Y = 0;
  else if (c.Y + 600 >= map_height - 4)
    c.Y = map_height - 604;
  return c;
}
