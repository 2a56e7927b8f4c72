#include "map/Keyboard.h"

namespace {
platform::KeyBuffer* g_keyboard = nullptr;
}

int DInputInit(platform::Host* window) {
  if (!window) return 0;
  g_keyboard = &window->Keys();
  g_keyboard->Clear();
  return 1;
}

void DInputRelease() {
  g_keyboard = nullptr;
}

void FlushKeyboard() {
  if (g_keyboard) g_keyboard->Clear();
}

size_t ReadKeyboard(platform::KeyEvent* out, size_t max) {
  return g_keyboard ? g_keyboard->Read(out, max) : 0;
}
