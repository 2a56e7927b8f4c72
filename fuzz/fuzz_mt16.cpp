// A floor file: the header and tile directory checked against the file, then every tile
// decoded into a texture of tile 0's size, as the floor window does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "gfx/Rle16.h"
#include "map/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  std::string error;
  auto dir = ParseM16Directory(file, size, &error);
  if (!dir) return 0;
  const M16Tile& t0 = dir->Tiles[0];
  if (static_cast<uint64_t>(t0.Width) * t0.Height > 1u << 16) return 0;
  std::unique_ptr<platform::Texture> tex(
      platform::Texture::Create(t0.Width, t0.Height, dir->Header.Format, nullptr));
  if (!tex) return 0;
  for (size_t i = 0; i < dir->Tiles.size() && i < 64; ++i) {
    const M16Tile& t = dir->Tiles[i];
    FillRLE16Texture(file.subspan(t.Offset, t.Size), static_cast<int>(t0.Width),
                     static_cast<int>(t0.Height), tex.get());
  }
  return 0;
}
