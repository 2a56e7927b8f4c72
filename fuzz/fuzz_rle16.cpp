// RLE16 rows into a buffer of exactly the picture's size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Rle16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int width = 1 + data[0] % 64, height = 1 + data[1] % 16;
  std::vector<uint8_t> dest(static_cast<size_t>(width) * 2 * height);
  std::string error;
  DecodeRLE16(std::span(data + 2, size - 2), dest.data(), width, height, width * 2, &error);
  return 0;
}
