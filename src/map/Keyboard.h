#pragma once
// The buffered system keyboard, read once a frame by the map object.
#include <cstddef>

#include "platform/Host.h"
#include "platform/Keyboard.h"

// 1 when the keyboard is ready, 0 when there is none (polling then does nothing).
int DInputInit(platform::Host* window);
void DInputRelease();
// Reads and discards the waiting events (while a text box has the keys).
void FlushKeyboard();
// Up to `max` waiting events, oldest first; 0 without a keyboard.
size_t ReadKeyboard(platform::KeyEvent* out, size_t max);
// The player's bindings (the defaults without a window).
const platform::Controls& GameControls();
// The game pad of the window; null without one.
platform::PadState* GamePad();
