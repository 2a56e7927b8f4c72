/*
 * Lists each key the game handles once, as an X-macro: each KEY row carries the DirectInput code
 * that the game and replay files use, the SDL scancode name and the browser's key code, and a user
 * passes its own four-parameter macro to MERIDIAN_KEY_CODES to expand every row. The rows run in
 * ascending code order; codes 0x01 through 0x53 are all present, followed by 0x57, 0x58 and a
 * sparse set of extended keys from 0x9C up to 0xD3, so every code fits the uint8_t the constants
 * use. Adding a row makes the key known to each expansion at once. Below, the table is expanded
 * once into the DIK_ constants.
 */
#pragma once
// The keys the game knows, by their DirectInput codes (what the game keys and the key events of
// a replay file use), each with the SDL scancode and the browser key code the windows map to it.
// The one table the window hosts and the game read.
#include <cstdint>

// KEY(DirectInput name without DIK_, code, SDL scancode name without SDL_SCANCODE_, the browser's
//     KeyboardEvent.code)
#define MERIDIAN_KEY_CODES(KEY)                    \
  KEY(ESCAPE, 0x01, ESCAPE, Escape)                \
  KEY(1, 0x02, 1, Digit1)                          \
  KEY(2, 0x03, 2, Digit2)                          \
  KEY(3, 0x04, 3, Digit3)                          \
  KEY(4, 0x05, 4, Digit4)                          \
  KEY(5, 0x06, 5, Digit5)                          \
  KEY(6, 0x07, 6, Digit6)                          \
  KEY(7, 0x08, 7, Digit7)                          \
  KEY(8, 0x09, 8, Digit8)                          \
  KEY(9, 0x0A, 9, Digit9)                          \
  KEY(0, 0x0B, 0, Digit0)                          \
  KEY(MINUS, 0x0C, MINUS, Minus)                   \
  KEY(EQUALS, 0x0D, EQUALS, Equal)                 \
  KEY(BACK, 0x0E, BACKSPACE, Backspace)            \
  KEY(TAB, 0x0F, TAB, Tab)                         \
  KEY(Q, 0x10, Q, KeyQ)                            \
  KEY(W, 0x11, W, KeyW)                            \
  KEY(E, 0x12, E, KeyE)                            \
  KEY(R, 0x13, R, KeyR)                            \
  KEY(T, 0x14, T, KeyT)                            \
  KEY(Y, 0x15, Y, KeyY)                            \
  KEY(U, 0x16, U, KeyU)                            \
  KEY(I, 0x17, I, KeyI)                            \
  KEY(O, 0x18, O, KeyO)                            \
  KEY(P, 0x19, P, KeyP)                            \
  KEY(LBRACKET, 0x1A, LEFTBRACKET, BracketLeft)    \
  KEY(RBRACKET, 0x1B, RIGHTBRACKET, BracketRight)  \
  KEY(RETURN, 0x1C, RETURN, Enter)                 \
  KEY(LCONTROL, 0x1D, LCTRL, ControlLeft)          \
  KEY(A, 0x1E, A, KeyA)                            \
  KEY(S, 0x1F, S, KeyS)                            \
  KEY(D, 0x20, D, KeyD)                            \
  KEY(F, 0x21, F, KeyF)                            \
  KEY(G, 0x22, G, KeyG)                            \
  KEY(H, 0x23, H, KeyH)                            \
  KEY(J, 0x24, J, KeyJ)                            \
  KEY(K, 0x25, K, KeyK)                            \
  KEY(L, 0x26, L, KeyL)                            \
  KEY(SEMICOLON, 0x27, SEMICOLON, Semicolon)       \
  KEY(APOSTROPHE, 0x28, APOSTROPHE, Quote)         \
  KEY(GRAVE, 0x29, GRAVE, Backquote)               \
  KEY(LSHIFT, 0x2A, LSHIFT, ShiftLeft)             \
  KEY(BACKSLASH, 0x2B, BACKSLASH, Backslash)       \
  KEY(Z, 0x2C, Z, KeyZ)                            \
  KEY(X, 0x2D, X, KeyX)                            \
  KEY(C, 0x2E, C, KeyC)                            \
  KEY(V, 0x2F, V, KeyV)                            \
  KEY(B, 0x30, B, KeyB)                            \
  KEY(N, 0x31, N, KeyN)                            \
  KEY(M, 0x32, M, KeyM)                            \
  KEY(COMMA, 0x33, COMMA, Comma)                   \
  KEY(PERIOD, 0x34, PERIOD, Period)                \
  KEY(SLASH, 0x35, SLASH, Slash)                   \
  KEY(RSHIFT, 0x36, RSHIFT, ShiftRight)            \
  KEY(MULTIPLY, 0x37, KP_MULTIPLY, NumpadMultiply) \
  KEY(LMENU, 0x38, LALT, AltLeft)                  \
  KEY(SPACE, 0x39, SPACE, Space)                   \
  KEY(CAPITAL, 0x3A, CAPSLOCK, CapsLock)           \
  KEY(F1, 0x3B, F1, F1)                            \
  KEY(F2, 0x3C, F2, F2)                            \
  KEY(F3, 0x3D, F3, F3)                            \
  KEY(F4, 0x3E, F4, F4)                            \
  KEY(F5, 0x3F, F5, F5)                            \
  KEY(F6, 0x40, F6, F6)                            \
  KEY(F7, 0x41, F7, F7)                            \
  KEY(F8, 0x42, F8, F8)                            \
  KEY(F9, 0x43, F9, F9)                            \
  KEY(F10, 0x44, F10, F10)                         \
  KEY(NUMLOCK, 0x45, NUMLOCKCLEAR, NumLock)        \
  KEY(SCROLL, 0x46, SCROLLLOCK, ScrollLock)        \
  KEY(NUMPAD7, 0x47, KP_7, Numpad7)                \
  KEY(NUMPAD8, 0x48, KP_8, Numpad8)                \
  KEY(NUMPAD9, 0x49, KP_9, Numpad9)                \
  KEY(SUBTRACT, 0x4A, KP_MINUS, NumpadSubtract)    \
  KEY(NUMPAD4, 0x4B, KP_4, Numpad4)                \
  KEY(NUMPAD5, 0x4C, KP_5, Numpad5)                \
  KEY(NUMPAD6, 0x4D, KP_6, Numpad6)                \
  KEY(ADD, 0x4E, KP_PLUS, NumpadAdd)               \
  KEY(NUMPAD1, 0x4F, KP_1, Numpad1)                \
  KEY(NUMPAD2, 0x50, KP_2, Numpad2)                \
  KEY(NUMPAD3, 0x51, KP_3, Numpad3)                \
  KEY(NUMPAD0, 0x52, KP_0, Numpad0)                \
  KEY(DECIMAL, 0x53, KP_PERIOD, NumpadDecimal)     \
  KEY(F11, 0x57, F11, F11)                         \
  KEY(F12, 0x58, F12, F12)                         \
  KEY(NUMPADENTER, 0x9C, KP_ENTER, NumpadEnter)    \
  KEY(RCONTROL, 0x9D, RCTRL, ControlRight)         \
  KEY(DIVIDE, 0xB5, KP_DIVIDE, NumpadDivide)       \
  KEY(RMENU, 0xB8, RALT, AltRight)                 \
  KEY(HOME, 0xC7, HOME, Home)                      \
  KEY(UP, 0xC8, UP, ArrowUp)                       \
  KEY(PRIOR, 0xC9, PAGEUP, PageUp)                 \
  KEY(LEFT, 0xCB, LEFT, ArrowLeft)                 \
  KEY(RIGHT, 0xCD, RIGHT, ArrowRight)              \
  KEY(END, 0xCF, END, End)                         \
  KEY(DOWN, 0xD0, DOWN, ArrowDown)                 \
  KEY(NEXT, 0xD1, PAGEDOWN, PageDown)              \
  KEY(INSERT, 0xD2, INSERT, Insert)                \
  KEY(DELETE, 0xD3, DELETE, Delete)

// Pastes the first column after DIK_ and ignores the SDL and browser columns: KEY(ESCAPE, 0x01,
// ESCAPE, Escape) becomes constexpr uint8_t DIK_ESCAPE = 0x01, and KEY(1, 0x02, 1, Digit1) becomes
// DIK_1, which is why a name made only of a digit works. Every expansion macro must take all four
// parameters even where it uses fewer, and the first-column names must stay distinct, or a
// constant would be defined twice.
#define MERIDIAN_KEY_CONSTANT(name, code, sdl, dom) constexpr uint8_t DIK_##name = code;
// Expands the whole table here, one constant per row, and the helper macro is undefined right
// after so its name is free for other expansions. The constants are constexpr at namespace scope
// and so const, which gives each including file its own copy with internal linkage and no clash
// between files.
MERIDIAN_KEY_CODES(MERIDIAN_KEY_CONSTANT)
#undef MERIDIAN_KEY_CONSTANT
