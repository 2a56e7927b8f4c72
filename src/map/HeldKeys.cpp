/*
 * Maps key codes to held-key flags and sets or clears a flag from each event's state byte.
 */
#include "map/HeldKeys.h"

#include "platform/KeyCodes.h"

int* HeldKeys::Flag(uint8_t code) {
  switch (code) {
    // Both Controls share one flag, so releasing either clears it even while the other is still
    // held.
    case DIK_LCONTROL:
    case DIK_RCONTROL:
      return &Ctrl;
    case DIK_LSHIFT:
      return &LeftShift;
    case DIK_RSHIFT:
      return &RightShift;
    case DIK_UP:
      return &KeyUp;
    case DIK_LEFT:
      return &KeyLeft;
    case DIK_RIGHT:
      return &KeyRight;
    case DIK_DOWN:
      return &KeyDown;
    default:
      return nullptr;
  }
}

bool HeldKeys::Apply(const platform::KeyEvent& e) {
  int* held = Flag(e.code);
  if (!held) return false;
  *held = (e.data & 0x80) ? 1 : 0;
  return true;
}
