// A whole .T16 file through the header check and into a texture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "gfx/Rle16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto img = ParseT16(std::span(data, size), &error);
  if (!img) return 0;
  // Keep pictures small so that the fuzzer spends its time on the rows, not on allocation.
  if (static_cast<uint64_t>(img->width) * img->height > 1u << 20) return 0;
  const uint32_t format = platform::BytesPerPixel(img->format) == 2 ? img->format : 23u;
  std::unique_ptr<platform::Texture> t(CreateRLE16Texture(img->rows, static_cast<int>(img->width),
                                                          static_cast<int>(img->height), format));
  return 0;
}
