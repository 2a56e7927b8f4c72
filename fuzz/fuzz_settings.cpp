// The kept settings (settings.ini) of arbitrary bytes: read, and what is read written and read
// back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto read =
      platform::ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!read) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const auto again = platform::ParseSettings(platform::FormatSettings(*read), &error);
  if (!again || !(*again == *read)) std::abort();
  return 0;
}
