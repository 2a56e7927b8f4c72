#pragma once
// Code page 950 (Big5) as Windows reads it: ASCII below 0x80, two-byte characters with a lead
// byte 0x81–0xFE and a trail byte 0x40–0x7E or 0xA1–0xFE. The user-defined ranges
// (0x8140–0xA0FE, 0xFA40–0xFEFE) map to the private use area as Windows maps them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr uint32_t kReplacementChar = 0xFFFD;

inline bool IsBig5Lead(uint8_t c) {
  return c >= 0x81 && c <= 0xFE;
}
inline bool IsBig5Trail(uint8_t c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE);
}

// The character at s[0]: its code point and, in `used`, its length in bytes (1 or 2). A lone
// or invalid byte gives the replacement character and a length of 1, so the next byte is read
// as a character of its own; a well-formed pair with no character gives it with a length of 2.
uint32_t DecodeBig5(const uint8_t* s, size_t n, size_t* used);

// Builds the decoding table now rather than at the first character. It needs the C library's
// converter, which the dynamic loader brings in: done before another thread starts loading
// libraries, the first text never waits for that thread.
void PrepareBig5();

// Whole strings, both ways; characters Big5 lacks become '?' on the way in.
std::u32string Big5ToUtf32(std::string_view big5);
std::string Big5ToUtf8(std::string_view big5);
std::string Utf8ToBig5(std::string_view utf8);

}  // namespace platform
