// The floor: only a window of at most 12 × 12 tiles is kept as textures; tiles are read from
// the open floor file as the camera moves, at most one row and one column a frame, into the
// textures that scrolled out of view.
#include <algorithm>
#include <cstdio>

#include "anim/HumanAnm.h"
#include "gfx/Draw.h"
#include "gfx/Rle16.h"
#include "map/Map.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/Mouse.h"

using namespace platform;

// Frees the window's textures and closes the floor file. LoadM16Floor calls it only once a new
// directory has parsed, so a failed load keeps the old floor drawable.
void TMAP::ReleaseFloor() {
  FloorTex.clear();
  if (FloorFile) std::fclose(FloorFile);
  FloorFile = nullptr;
  Floor = {};
  WindowCols = WindowRows = 0;
}

// Resolves the path through GameRoot and reads only the header and tile directory. It keeps the
// file open so tiles can be read later as the camera moves.
bool TMAP::LoadM16Floor(const std::string& path) {
  auto resolved = GameRoot ? GameRoot->Resolve(path) : std::nullopt;
  if (!resolved) {
    std::fprintf(stderr, "map: floor %s not found\n", path.c_str());
    return false;
  }
  std::FILE* f = std::fopen(resolved->c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "map: cannot open floor %s\n", path.c_str());
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // The directory is all that is read now: header, then count × 16 bytes.
  std::vector<uint8_t> head(kM16HeaderSize);
  std::string error;
  std::optional<M16Directory> dir;
  if (size > 0 && std::fread(head.data(), 1, head.size(), f) == head.size()) {
    const uint64_t count = LoadU32(head.data() + 16);
    // The tile count from the header is capped at 1 << 24 so a damaged count cannot ask for a huge
    // buffer; a count of 100 wants kM16HeaderSize + 100 × kM16TileSize bytes. If that is more than
    // the file holds, or the read comes up short, only the header is kept and ParseM16Directory
    // reports the error.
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
    std::fprintf(stderr, "map: floor %s %s\n", path.c_str(), error.c_str());
    std::fclose(f);
    return false;
  }
  ReleaseFloor();
  floor_reported_ = false;
  // The open file now belongs to the map and is closed by ReleaseFloor.
  FloorFile = f;
  Floor = std::move(*dir);
  MapWidth = static_cast<int>(Floor.Header.MapWidth);
  MapHeight = static_cast<int>(Floor.Header.MapHeight);
  TileCols = static_cast<int>(Floor.Header.TileCols);
  TileRows = static_cast<int>(Floor.Header.TileRows);
  TileCount = static_cast<int>(Floor.Header.TileCount);
  TileWidth = static_cast<int>(Floor.Tiles[0].Width);
  TileHeight = static_cast<int>(Floor.Tiles[0].Height);
  // WindowSize caps the textures kept. For example, a floor of 40 × 8 tiles with a WindowSize of
  // 12 gives a 12 × 8 window.
  WindowCols = std::min(TileCols, WindowSize);
  WindowRows = std::min(TileRows, WindowSize);
  FloorTex.resize(static_cast<size_t>(WindowCols) * WindowRows);
  Load2Texture();
  return true;
}

// Decodes one floor tile into a window texture. It seeks to the tile's offset from the directory
// (row-major, row × TileCols + col), reads the tile into a buffer reused between calls, and
// decodes the RLE16 data into the slot.
void TMAP::FillSlot(Texture* slot, int col, int row) {
  // Tiles outside the floor are never read; the slot keeps its old picture, out of view.
  if (!slot || !FloorFile || col < 0 || row < 0 || col >= TileCols || row >= TileRows) return;
  const M16Tile& t = Floor.Tiles[static_cast<size_t>(row * TileCols + col)];
  std::vector<uint8_t>& buffer = tile_buffer_;
  buffer.resize(t.Size);
  if (std::fseek(FloorFile, static_cast<long>(t.Offset), SEEK_SET) != 0 ||
      std::fread(buffer.data(), 1, t.Size, FloorFile) != t.Size ||
      !FillRLE16Texture(buffer, TileWidth, TileHeight, slot)) {
    // Said once per floor: a damaged floor would otherwise repeat it every frame it scrolls.
    if (!floor_reported_)
      std::fprintf(stderr, "map: floor %s: tile %d,%d cannot be decoded\n",
                   FieldText(Header.FloorName).c_str(), col, row);
    floor_reported_ = true;
  }
}

// Places the window so the camera's tile is its top-left, pulled back to keep it inside the floor.
// For example, with 20 columns, a window of 12 and the camera in column 15: 15 + 12 ≥ 20, so
// WindowCol = 8. With fewer columns than WindowSize the pulled-back value is negative and becomes
// 0. Missing textures are then created and every slot is refilled.
void TMAP::Load2Texture() {
  if (FloorTex.empty() || TileWidth <= 0 || TileHeight <= 0) return;
  WindowCol = CameraX / TileWidth;
  if (WindowCol + WindowSize >= TileCols) WindowCol = TileCols - WindowSize;
  if (WindowCol < 0) WindowCol = 0;
  WindowRow = CameraY / TileHeight;
  if (WindowRow + WindowSize >= TileRows) WindowRow = TileRows - WindowSize;
  if (WindowRow < 0) WindowRow = 0;
  for (int i = 0; i < WindowCols * WindowRows; ++i) {
    auto& slot = FloorTex[static_cast<size_t>(i)];
    if (!slot)
      slot.reset(Texture::Create(static_cast<uint32_t>(TileWidth),
                                 static_cast<uint32_t>(TileHeight), Floor.Header.Format, nullptr));
    FillSlot(slot.get(), i % WindowCols + WindowCol, i / WindowCols + WindowRow);
  }
}

// Moves the window one tile in each direction by moving texture ownership, not pixels. The row or
// column leaving one edge becomes the new opposite edge, and only it is refilled from the file.
// Only the signs of dcol and drow count.
void TMAP::ShiftWindow(int dcol, int drow) {
  const int cols = WindowCols, rows = WindowRows;
  auto at = [&](int c, int r) -> std::unique_ptr<Texture>& {
    return FloorTex[static_cast<size_t>(r * cols + c)];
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

void TMAP::DrawFloor() {
  if (FloorTex.empty() || TileWidth <= 0 || TileHeight <= 0) return;
  // A floor no wider (or higher) than the window is held whole in that direction and never
  // scrolls there.
  const bool scroll_c = TileCols > WindowCols, scroll_r = TileRows > WindowRows;
  // c and r are the camera's tile relative to the window's top-left; they are negative when the
  // camera has moved left of or above the window.
  int c = CameraX / TileWidth - WindowCol;
  int r = CameraY / TileHeight - WindowRow;
  // The camera jumped (a teleport, the first frame after a map change): reload around it rather
  // than crawl there a tile a frame.
  if ((scroll_c && (c < -1 || c > WindowCols - 7)) ||
      (scroll_r && (r < -1 || r > WindowRows - 5))) {
    Load2Texture();
    c = CameraX / TileWidth - WindowCol;
    r = CameraY / TileHeight - WindowRow;
  }
  if (scroll_r && r < 0 && WindowRow > 0) {
    ShiftWindow(0, -1);
    ++r;
  }
  // With 12 window columns, any c above 5 was reloaded above, so a right shift happens only at c =
  // 5 and leaves c = 4, keeping seven window columns right of the camera. Left and upward steps
  // follow a camera one tile before the window.
  if (scroll_c && c < 0 && WindowCol > 0) {
    ShiftWindow(-1, 0);
    ++c;
  } else if (scroll_c && c + 7 >= WindowCols && WindowCol + WindowCols < TileCols) {
    ShiftWindow(1, 0);
    --c;
  }
  // Drawing starts at the camera's tile, shifted left and up by the camera's remainder within a
  // tile, so a partial first tile shows. A row ends after the tile that crosses x = 800, and the
  // loop ends after the row that crosses y = 600. Slots with a negative window index are left
  // unpainted.
  int row = r;
  int y = -(CameraY % TileHeight);
  bool bottom_reached = false;
  while (row < WindowRows) {
    if (row >= 0) {
      int col = c;
      int x = -(CameraX % TileWidth);
      while (col < WindowCols) {
        if (col >= 0)
          DrawSprite(static_cast<float>(x), static_cast<float>(y),
                     FloorTex[static_cast<size_t>(row * WindowCols + col)].get(), nullptr,
                     0xFFFFFFFFu);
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
  // The window ran out of rows before the screen's bottom, so it moves one row down, which shows
  // from the next frame. Downward steps happen only here.
  if (!bottom_reached && scroll_r && WindowRow + WindowRows < TileRows) ShiftWindow(0, 1);
}

// Puts ViewMan at (400, 350) in the 800 × 600 view, clamped to the map. For example, MapWidth 2000
// and PosX 1900 give 1500; since 1500 + 800 ≥ 1996, CameraX = 1196. The mouse's map position is
// updated even with no ViewMan.
void TMAP::FollowHero() {
  if (ViewMan) {
    CameraX = static_cast<int>(ViewMan->PosX - 400);
    if (CameraX < 0)
      CameraX = 0;
    else if (CameraX + 800 >= MapWidth - 4)
      CameraX = MapWidth - 804;
    CameraY = static_cast<int>(ViewMan->PosY - 350);
    if (CameraY < 0)
      CameraY = 0;
    else if (CameraY + 600 >= MapHeight - 4)
      CameraY = MapHeight - 604;
  }
  MouseMapX = CameraX + MouseX;
  MouseMapY = CameraY + MouseY;
}
