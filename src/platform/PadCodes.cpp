/*
 * Converts pad button and axis names to their enum values and back by expanding the
 * MERIDIAN_PAD_BUTTONS and MERIDIAN_PAD_AXES lists into one comparison or case per entry, so an
 * entry added to a list is handled here without further edits.
 */
#include "platform/PadCodes.h"

namespace platform {

// The name must match an entry's stringized name exactly, case included; any other name gives
// nullopt.
std::optional<PadButton> PadButtonByName(std::string_view name) {
#define MERIDIAN_PAD_BY_NAME(n, number, sdl) \
  if (name == #n) return PadButton::k##n;
  MERIDIAN_PAD_BUTTONS(MERIDIAN_PAD_BY_NAME)
#undef MERIDIAN_PAD_BY_NAME
  return std::nullopt;
}

std::optional<PadAxis> PadAxisByName(std::string_view name) {
#define MERIDIAN_AXIS_BY_NAME(n, number) \
  if (name == #n) return PadAxis::k##n;
  MERIDIAN_PAD_AXES(MERIDIAN_AXIS_BY_NAME)
#undef MERIDIAN_AXIS_BY_NAME
  return std::nullopt;
}

const char* PadButtonName(PadButton b) {
  switch (b) {
#define MERIDIAN_PAD_NAME(n, number, sdl) \
  case PadButton::k##n:                   \
    return #n;
    MERIDIAN_PAD_BUTTONS(MERIDIAN_PAD_NAME)
#undef MERIDIAN_PAD_NAME
  }
  // Reached only for a value with no entry in the list, such as one cast from an out-of-range
  // number.
  return "?";
}

const char* PadAxisName(PadAxis a) {
  switch (a) {
#define MERIDIAN_AXIS_NAME(n, number) \
  case PadAxis::k##n:                 \
    return #n;
    MERIDIAN_PAD_AXES(MERIDIAN_AXIS_NAME)
#undef MERIDIAN_AXIS_NAME
  }
  return "?";
}

}  // namespace platform
