#pragma once
// RLE16: rows of 16-bit pixels as packets of little-endian words. A word with bit 15 set is a
// run (the next word repeated w & 0x7FFF times); otherwise a literal (the next w words). A row is
// done when exactly `width` pixels are written; the next row's packets follow at once. The
// ".T16" picture file is a 36-byte header (width at 4, height at 8, format at 16) and the rows.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/D3DTypes.h"
#include "platform/Texture.h"

constexpr size_t kT16HeaderSize = 36;

// Decodes `height` rows of `width` pixels into dest (row starts `pitch` bytes apart). False, with
// the reason, when a packet runs past its row or the data ends first; pixels of the bad row and
// after are left as they were. `consumed` receives the bytes used.
bool DecodeRLE16(std::span<const uint8_t> rows, uint8_t* dest, int width, int height, int pitch,
                 std::string* error = nullptr, size_t* consumed = nullptr);

// Codes 16-bit pixels (row starts `pitch` pixels apart): runs of two or more equal pixels become
// run packets, the rest literals.
std::vector<uint8_t> EncodeRLE16(const uint16_t* pixels, int width, int height, int pitch);

struct T16Image {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  std::span<const uint8_t> rows;
};
// The header of a .T16 file, checked: sides 1 to 4096, a 16-bit format.
std::optional<T16Image> ParseT16(std::span<const uint8_t> file, std::string* error);
std::vector<uint8_t> BuildT16(uint32_t width, uint32_t height, uint32_t format,
                              std::span<const uint8_t> rows);

// A new texture from a .T16 file of the archive or the disk; format 0 takes the header's. Null
// (with one message naming the file when it exists but is bad) on failure. Damaged rows end the
// decoding with one message; the rows before them are kept and the rest stays transparent.
platform::Texture* LoadRLE16Texture(const char* path, int* width_out, int* height_out,
                                    uint32_t format);
// A new texture of the size filled from the rows; rows after damaged ones stay transparent.
platform::Texture* CreateRLE16Texture(std::span<const uint8_t> rows, int width, int height,
                                      uint32_t format);
bool FillRLE16Texture(std::span<const uint8_t> rows, int width, int height,
                      platform::Texture* texture);
// `image` is a whole record with width at 4, height at 8 and rows at 36.
bool FillRLE16Surface(std::span<const uint8_t> image, platform::Texture* surface, int* width_out,
                      int* height_out);
bool FillRLE16SurfaceRows(std::span<const uint8_t> rows, int width, int height,
                          platform::Texture* surface);

// Copies a rectangle of one 16-bit surface to (x, y) of another: 1-5-5-5 sources skip black,
// 4-4-4-4 sources copy only fully opaque pixels, converted to the destination's layout.
void CopySurfaceRect(platform::Texture* src, const platform::RECT& rect, platform::Texture* dst,
                     int x, int y);

// Makes every `step`-th row and column (step − 1, 2 step − 1, …) fully transparent.
void DrawGridLines(platform::Texture* texture, int width, int height, int step);
