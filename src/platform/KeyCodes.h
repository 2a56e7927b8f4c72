#pragma once
// The keys the game knows, by their DirectInput codes (what the game keys and the key events of
// a replay file use), each with the SDL scancode the window maps to it. The one table both the
// window host and the game read.
#include <cstdint>

// KEY(DirectInput name without DIK_, code, SDL scancode name without SDL_SCANCODE_)
#define MERIDIAN_KEY_CODES(KEY)     \
  KEY(ESCAPE, 0x01, ESCAPE)         \
  KEY(1, 0x02, 1)                   \
  KEY(2, 0x03, 2)                   \
  KEY(3, 0x04, 3)                   \
  KEY(4, 0x05, 4)                   \
  KEY(5, 0x06, 5)                   \
  KEY(6, 0x07, 6)                   \
  KEY(7, 0x08, 7)                   \
  KEY(8, 0x09, 8)                   \
  KEY(9, 0x0A, 9)                   \
  KEY(0, 0x0B, 0)                   \
  KEY(MINUS, 0x0C, MINUS)           \
  KEY(EQUALS, 0x0D, EQUALS)         \
  KEY(BACK, 0x0E, BACKSPACE)        \
  KEY(TAB, 0x0F, TAB)               \
  KEY(Q, 0x10, Q)                   \
  KEY(W, 0x11, W)                   \
  KEY(E, 0x12, E)                   \
  KEY(R, 0x13, R)                   \
  KEY(T, 0x14, T)                   \
  KEY(Y, 0x15, Y)                   \
  KEY(U, 0x16, U)                   \
  KEY(I, 0x17, I)                   \
  KEY(O, 0x18, O)                   \
  KEY(P, 0x19, P)                   \
  KEY(LBRACKET, 0x1A, LEFTBRACKET)  \
  KEY(RBRACKET, 0x1B, RIGHTBRACKET) \
  KEY(RETURN, 0x1C, RETURN)         \
  KEY(LCONTROL, 0x1D, LCTRL)        \
  KEY(A, 0x1E, A)                   \
  KEY(S, 0x1F, S)                   \
  KEY(D, 0x20, D)                   \
  KEY(F, 0x21, F)                   \
  KEY(G, 0x22, G)                   \
  KEY(H, 0x23, H)                   \
  KEY(J, 0x24, J)                   \
  KEY(K, 0x25, K)                   \
  KEY(L, 0x26, L)                   \
  KEY(SEMICOLON, 0x27, SEMICOLON)   \
  KEY(APOSTROPHE, 0x28, APOSTROPHE) \
  KEY(GRAVE, 0x29, GRAVE)           \
  KEY(LSHIFT, 0x2A, LSHIFT)         \
  KEY(BACKSLASH, 0x2B, BACKSLASH)   \
  KEY(Z, 0x2C, Z)                   \
  KEY(X, 0x2D, X)                   \
  KEY(C, 0x2E, C)                   \
  KEY(V, 0x2F, V)                   \
  KEY(B, 0x30, B)                   \
  KEY(N, 0x31, N)                   \
  KEY(M, 0x32, M)                   \
  KEY(COMMA, 0x33, COMMA)           \
  KEY(PERIOD, 0x34, PERIOD)         \
  KEY(SLASH, 0x35, SLASH)           \
  KEY(RSHIFT, 0x36, RSHIFT)         \
  KEY(MULTIPLY, 0x37, KP_MULTIPLY)  \
  KEY(LMENU, 0x38, LALT)            \
  KEY(SPACE, 0x39, SPACE)           \
  KEY(CAPITAL, 0x3A, CAPSLOCK)      \
  KEY(F1, 0x3B, F1)                 \
  KEY(F2, 0x3C, F2)                 \
  KEY(F3, 0x3D, F3)                 \
  KEY(F4, 0x3E, F4)                 \
  KEY(F5, 0x3F, F5)                 \
  KEY(F6, 0x40, F6)                 \
  KEY(F7, 0x41, F7)                 \
  KEY(F8, 0x42, F8)                 \
  KEY(F9, 0x43, F9)                 \
  KEY(F10, 0x44, F10)               \
  KEY(NUMLOCK, 0x45, NUMLOCKCLEAR)  \
  KEY(SCROLL, 0x46, SCROLLLOCK)     \
  KEY(NUMPAD7, 0x47, KP_7)          \
  KEY(NUMPAD8, 0x48, KP_8)          \
  KEY(NUMPAD9, 0x49, KP_9)          \
  KEY(SUBTRACT, 0x4A, KP_MINUS)     \
  KEY(NUMPAD4, 0x4B, KP_4)          \
  KEY(NUMPAD5, 0x4C, KP_5)          \
  KEY(NUMPAD6, 0x4D, KP_6)          \
  KEY(ADD, 0x4E, KP_PLUS)           \
  KEY(NUMPAD1, 0x4F, KP_1)          \
  KEY(NUMPAD2, 0x50, KP_2)          \
  KEY(NUMPAD3, 0x51, KP_3)          \
  KEY(NUMPAD0, 0x52, KP_0)          \
  KEY(DECIMAL, 0x53, KP_PERIOD)     \
  KEY(F11, 0x57, F11)               \
  KEY(F12, 0x58, F12)               \
  KEY(NUMPADENTER, 0x9C, KP_ENTER)  \
  KEY(RCONTROL, 0x9D, RCTRL)        \
  KEY(DIVIDE, 0xB5, KP_DIVIDE)      \
  KEY(RMENU, 0xB8, RALT)            \
  KEY(HOME, 0xC7, HOME)             \
  KEY(UP, 0xC8, UP)                 \
  KEY(PRIOR, 0xC9, PAGEUP)          \
  KEY(LEFT, 0xCB, LEFT)             \
  KEY(RIGHT, 0xCD, RIGHT)           \
  KEY(END, 0xCF, END)               \
  KEY(DOWN, 0xD0, DOWN)             \
  KEY(NEXT, 0xD1, PAGEDOWN)         \
  KEY(INSERT, 0xD2, INSERT)         \
  KEY(DELETE, 0xD3, DELETE)

#define MERIDIAN_KEY_CONSTANT(name, code, sdl) constexpr uint8_t DIK_##name = code;
MERIDIAN_KEY_CODES(MERIDIAN_KEY_CONSTANT)
#undef MERIDIAN_KEY_CONSTANT
