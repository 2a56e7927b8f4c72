// Replay files of arbitrary bytes: read into steps, or refused with one line naming the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto replay =
      Replay::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", &error);
  if (!replay && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
  return 0;
}
