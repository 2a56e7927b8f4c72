// The browser's key names, kept apart from the page's host so that the table is checked by the
// native tests as well.
#include <cstring>

#include "platform/KeyCodes.h"
#include "platform/WebHost.h"

namespace platform {

uint8_t DirectInputCodeForDom(const char* dom_code) {
  if (!dom_code) return 0;
#define MERIDIAN_KEY_DOM(name, code, sdl, dom) \
  if (std::strcmp(dom_code, #dom) == 0) return code;
  MERIDIAN_KEY_CODES(MERIDIAN_KEY_DOM)
#undef MERIDIAN_KEY_DOM
  return 0;
}

}  // namespace platform
