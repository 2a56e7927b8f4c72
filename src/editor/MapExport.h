#pragma once
// The picture of a whole map: every floor tile at its place, then every static object in draw
// order, cut at all four edges of the picture; written as a 16-bit 5-6-5 Windows bitmap.
#include <cstdint>
#include <string>
#include <vector>

class TMAP;

namespace editor {

// A pixel of a 16- or 32-bit texture format as 5-6-5, and whether it is transparent there (the
// alpha bit or nibble is 0; formats without alpha: the whole value is 0).
uint16_t To565(uint32_t pixel, uint32_t format, bool* transparent);

// The map's picture, MapWidth × MapHeight pixels, row after row from the top; empty (with the
// reason) when the floor cannot be read.
std::vector<uint16_t> RenderMapPicture(TMAP& map, std::string* error);

// A bottom-up 16-bit bitmap with the 5-6-5 masks.
std::vector<uint8_t> BuildBmp565(int width, int height, const std::vector<uint16_t>& pixels);

}  // namespace editor
