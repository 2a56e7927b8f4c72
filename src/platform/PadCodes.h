#pragma once
// The game pad's buttons and axes by SDL's game controller names (what a replay file's pad lines
// use). Their numbers are SDL's own, so that the window host passes them through unchanged; the
// game code sees only these names.
#include <cstdint>
#include <optional>
#include <string_view>

// PAD_BUTTON(name, number, SDL_CONTROLLER_BUTTON_ name): the names are those of SDL's
// controller mappings ("dpup"), in capitals
#define MERIDIAN_PAD_BUTTONS(PAD_BUTTON)       \
  PAD_BUTTON(A, 0, A)                          \
  PAD_BUTTON(B, 1, B)                          \
  PAD_BUTTON(X, 2, X)                          \
  PAD_BUTTON(Y, 3, Y)                          \
  PAD_BUTTON(BACK, 4, BACK)                    \
  PAD_BUTTON(GUIDE, 5, GUIDE)                  \
  PAD_BUTTON(START, 6, START)                  \
  PAD_BUTTON(LEFTSTICK, 7, LEFTSTICK)          \
  PAD_BUTTON(RIGHTSTICK, 8, RIGHTSTICK)        \
  PAD_BUTTON(LEFTSHOULDER, 9, LEFTSHOULDER)    \
  PAD_BUTTON(RIGHTSHOULDER, 10, RIGHTSHOULDER) \
  PAD_BUTTON(DPUP, 11, DPAD_UP)                \
  PAD_BUTTON(DPDOWN, 12, DPAD_DOWN)            \
  PAD_BUTTON(DPLEFT, 13, DPAD_LEFT)            \
  PAD_BUTTON(DPRIGHT, 14, DPAD_RIGHT)

// PAD_AXIS(name, number)
#define MERIDIAN_PAD_AXES(PAD_AXIS) \
  PAD_AXIS(LEFTX, 0)                \
  PAD_AXIS(LEFTY, 1)                \
  PAD_AXIS(RIGHTX, 2)               \
  PAD_AXIS(RIGHTY, 3)               \
  PAD_AXIS(TRIGGERLEFT, 4)          \
  PAD_AXIS(TRIGGERRIGHT, 5)

namespace platform {

#define MERIDIAN_PAD_ENUM(name, number, ...) k##name = number,
enum class PadButton : uint8_t { MERIDIAN_PAD_BUTTONS(MERIDIAN_PAD_ENUM) };
enum class PadAxis : uint8_t { MERIDIAN_PAD_AXES(MERIDIAN_PAD_ENUM) };
#undef MERIDIAN_PAD_ENUM

constexpr int kPadButtonCount = 15;
constexpr int kPadAxisCount = 6;
// An axis reads -32768 to 32767; a trigger 0 to 32767.
constexpr int kPadAxisMin = -32768, kPadAxisMax = 32767;

// By name, as SDL spells it ("A", "LEFTSHOULDER", "LEFTX"); nullopt for an unknown name.
std::optional<PadButton> PadButtonByName(std::string_view name);
std::optional<PadAxis> PadAxisByName(std::string_view name);
const char* PadButtonName(PadButton b);
const char* PadAxisName(PadAxis a);

}  // namespace platform
