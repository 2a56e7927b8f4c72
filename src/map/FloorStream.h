#pragma once
// The floor of a map: only a window of at most 12 × 12 tiles is kept as textures; tiles are read
// from the open floor file as the camera moves, at most one row and one column a frame, into the
// textures that scrolled out of view.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "map/MapFile.h"
#include "platform/Texture.h"

class FloorStream {
 public:
  FloorStream() = default;
  ~FloorStream() { Release(); }
  FloorStream(const FloorStream&) = delete;
  FloorStream& operator=(const FloorStream&) = delete;

  // Opens an .MT16 floor and reads its directory; a missing or damaged floor is reported and
  // leaves the stream as it was: false.
  bool Load(const std::string& path);
  void Release();
  // Fills every slot of the window around the camera.
  void LoadWindow(int camera_x, int camera_y);
  // Draws the tiles in view, shifting the window by a row or a column first when the camera
  // has moved past its edge.
  void Draw(int camera_x, int camera_y);
  bool Loaded() const { return File != nullptr; }
  // The whole floor shrunk to one ARGB pixel per `cell` × `cell` block (the area map's picture),
  // row after row, `cols` × `rows`; empty when no floor is loaded. Reads every tile once.
  std::vector<uint32_t> Miniature(int cell, int* cols, int* rows);

  M16Directory Dir;
  std::FILE* File = nullptr;
  std::vector<std::unique_ptr<platform::Texture>> Tex;
  int MapWidth = 0, MapHeight = 0;
  int TileCols = 0, TileRows = 0, TileCount = 0;
  int TileWidth = 0, TileHeight = 0;
  int WindowCols = 0, WindowRows = 0;
  int WindowCol = 0, WindowRow = 0;
  int WindowSize = 12;
  // The name damaged tiles are reported under.
  std::string Name;

 private:
  void FillSlot(platform::Texture* slot, int col, int row);
  void ShiftWindow(int dcol, int drow);
  std::vector<uint8_t> tile_buffer_;  // one tile's RLE16 bytes, reused
  bool reported_ = false;
};

// The camera that keeps the hero at (400, 350) of the view while the map allows.
struct CameraPos {
  int X = 0, Y = 0;
};
CameraPos CameraOnHero(float hero_x, float hero_y, int map_width, int map_height);
