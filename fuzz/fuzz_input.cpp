// --input lines of arbitrary bytes: read into events in frame order, or refused with one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto events = platform::ParseInputScript(
      std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", &error);
  if (!events) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  for (size_t i = 1; i < events->size(); ++i)
    if ((*events)[i].frame < (*events)[i - 1].frame) std::abort();
  return 0;
}
