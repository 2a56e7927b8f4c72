// Animation files: the whole reader, every frame decoded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "anim/AnmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  auto desc = ReadAnm(std::span(data, size), &problems);
  // Any description that reads must give each frame exactly Width × Height pixels, the product
  // taken in size_t; a mismatch traps.
  if (desc)
    for (const auto& a : desc->Actions)
      for (const auto& d : a.Dirs)
        for (const auto& f : d)
          if (f.Argb.size() != static_cast<size_t>(f.Width) * static_cast<size_t>(f.Height))
            __builtin_trap();
  return 0;
}
