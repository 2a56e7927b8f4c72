// The map files read from bytes: .Map, .NPC and .Mif (the first byte picks which), and a
// written-back .Map read again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "map/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  std::string error;
  switch (data[0] % 3) {
    case 0:
      if (auto map = ParseMapFile(rest, &error)) {
        const auto again = BuildMapFile(*map);
        auto back = ParseMapFile(again, &error);
        if (!back || BuildMapFile(*back) != again) std::abort();
      }
      break;
    case 1:
      if (auto people = ParseNpcFile(rest, &error)) {
        const auto again = BuildNpcFile(*people);
        if (!ParseNpcFile(again, &error)) std::abort();
      }
      break;
    default:
      if (auto grid = ParseMif(rest, rest.size() / 4))
        if (BuildMif(*grid).size() != rest.size() / 4 * 4) std::abort();
      break;
  }
  return 0;
}
