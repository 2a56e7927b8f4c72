#pragma once
// Whole animation files in memory, both ways: the pictures of every action, direction and frame,
// as modders and the demo builder make them, and the bytes of the file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AnmImage {
  int32_t OffsetX = 0, OffsetY = 0;  // top-left in the 800 × 600 canvas, foot point (400, 350)
  int Width = 0, Height = 0;
  std::vector<uint32_t> Argb;
};

struct AnmAction {
  int32_t Code = 0;
  std::string Name;
  std::vector<std::vector<AnmImage>> Dirs;     // body frames per direction (0 upwards)
  std::vector<std::vector<AnmImage>> Shadows;  // shadow frames per direction (may be empty)
};

struct AnmFileSpec {
  uint32_t BodyWidth = 0, BodyHeight = 0, ShadowWidth = 0, ShadowHeight = 0;
  bool Rle16 = true;  // frames as RLE16 A4R4G4B4 images; otherwise 32-bit TGA files
  std::vector<AnmAction> Actions;
};

// The file's bytes. Fails for more than 16 directions, 255 frames in a direction, names of 16
// bytes or more, frames larger than the receiving texture, or a file over 2 GiB.
std::optional<std::vector<uint8_t>> BuildAnm(const AnmFileSpec& desc, std::string* error);

// Every picture of a file; damaged records, blocks and frames are left out and described in
// `problems`. A damaged header (too short, or more action records than the file can hold) gives
// nullopt with its one problem.
std::optional<AnmFileSpec> ReadAnm(std::span<const uint8_t> file,
                                   std::vector<std::string>* problems);
