#pragma once
// The keys the game reads as held rather than pressed (Ctrl, the Shifts, the arrows): a press
// sets the flag and its release clears it.
#include <cstdint>

#include "platform/Keyboard.h"

struct HeldKeys {
  int LeftShift = 0, RightShift = 0, Ctrl = 0;
  int KeyUp = 0, KeyLeft = 0, KeyRight = 0, KeyDown = 0;

  // The flag a key code holds, or null for a key that is not held.
  int* Flag(uint8_t code);
  // Applies a held key's press or release: true when the event was one (and is used up).
  bool Apply(const platform::KeyEvent& e);
  bool Shift() const { return LeftShift || RightShift; }
};
