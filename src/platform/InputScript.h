#pragma once
// Recorded input for headless runs: one event a line, "FRAME kind args", delivered before the
// frame of that number runs. Kinds: move X Y, ldown X Y, lup X Y, rdown X Y, rup X Y,
// wheel DELTA, key CODE down|up (DirectInput key codes), char C (one character, or a byte as a
// decimal or 0x number), pad BUTTON down|up and axis NAME VALUE (SDL's game controller names:
// A, START, DPUP, LEFTX, TRIGGERLEFT...; an axis keeps its value until its next line). Blank
// lines and lines starting with '#' are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct InputEvent {
  enum class Kind { kMove, kLDown, kLUp, kRDown, kRUp, kWheel, kKey, kChar, kPad, kAxis };
  uint32_t frame = 0;
  Kind kind = Kind::kMove;
  int x = 0, y = 0;   // mouse position; wheel delta in x; axis value in x
  int code = 0;       // key code, character byte, pad button or axis number
  bool down = false;  // keys and pad buttons
};

// Events sorted by frame (stable). On the first bad line: nullopt and "NAME:LINE: reason".
std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text,
                                                        std::string_view source_name,
                                                        std::string* error);

}  // namespace platform
