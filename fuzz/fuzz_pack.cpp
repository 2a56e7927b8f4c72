// The archive directory: any bytes, any claimed file size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/ResourcePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first eight bytes choose the archive's size; the rest is its directory (padded).
  uint64_t file_size = 0;
  if (size >= 8) {
    std::memcpy(&file_size, data, 8);
    data += 8;
    size -= 8;
  }
  std::vector<uint8_t> dir(data, data + size);
  if (dir.size() < kPackDirectorySize && (file_size & 1)) dir.resize(kPackDirectorySize, 0);
  std::vector<std::string> problems;
  auto entries = ParsePackDirectory(dir, file_size % (1ull << 33), &problems);
  if (entries)
    for (const auto& e : *entries)
      if (static_cast<uint64_t>(e.offset) + e.size > file_size % (1ull << 33)) __builtin_trap();
  return 0;
}
