/*
 * Keeps the window and its key buffer from DInputInit, so that key reads, flushes, bindings and
 * the pad all go through one place; each returns nothing or the defaults before init and after
 * release.
 */
#include "map/Keyboard.h"

namespace {
platform::KeyBuffer* g_keyboard = nullptr;
platform::Host* g_window = nullptr;
}  // namespace

int DInputInit(platform::Host* window) {
  if (!window) return 0;
  g_window = window;
  g_keyboard = &window->Keys();
  g_keyboard->Clear();
  return 1;
}

void DInputRelease() {
  g_keyboard = nullptr;
  g_window = nullptr;
}

void FlushKeyboard() {
  if (g_keyboard) g_keyboard->Clear();
}

size_t ReadKeyboard(platform::KeyEvent* out, size_t max) {
  return g_keyboard ? g_keyboard->Read(out, max) : 0;
}

const platform::Controls& GameControls() {
  // A static default set keeps the returned reference valid when there is no window.
  static const platform::Controls defaults;
  return g_window ? g_window->Bindings() : defaults;
}

platform::PadState* GamePad() {
  return g_window ? &g_window->Pad() : nullptr;
}
