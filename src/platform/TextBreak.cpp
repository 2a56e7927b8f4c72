#include "platform/TextBreak.h"

#include "platform/Big5.h"

namespace platform {

namespace {

// A well-formed UTF-8 sequence at text[i]; a stray byte reads as one replacement character.
size_t Utf8Char(std::string_view text, size_t i, uint32_t* cp) {
  const auto c = static_cast<uint8_t>(text[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > text.size()) {
    *cp = kReplacementChar;
    return 1;
  }
  uint32_t v = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (int k = 1; k < len; ++k) {
    const auto t = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
    if ((t & 0xC0) != 0x80) {
      *cp = kReplacementChar;
      return 1;
    }
    v = (v << 6) | (t & 0x3Fu);
  }
  *cp = v;
  return static_cast<size_t>(len);
}

}  // namespace

bool IsClosing(uint32_t cp) {
  switch (cp) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0x300D:
    case 0x300F:
    case 0xFF09:
    case 0x3009:
    case 0x300B:
    case 0x2026:
    case 0x2019:
    case 0x201D:
    case ',':
    case '.':
    case '!':
    case '?':
    case ':':
    case ';':
    case ')':
      return true;
    default:
      return false;
  }
}

size_t CharBytes(TextEncoding enc, std::string_view text, size_t i, uint32_t* codepoint) {
  uint32_t cp = 0;
  size_t n = 1;
  if (i >= text.size()) return 0;
  if (enc == TextEncoding::kUtf8) {
    n = Utf8Char(text, i, &cp);
  } else {
    cp = DecodeBig5(reinterpret_cast<const uint8_t*>(text.data()) + i, text.size() - i, &n);
  }
  if (codepoint) *codepoint = cp;
  return n;
}

int CodepointColumns(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                 (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                 (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                 (cp >= 0xFFE0 && cp <= 0xFFE6) || cp == 0x2026 || cp == 0x2014 ||
                 (cp >= 0x20000 && cp <= 0x3FFFD)
             ? 2
             : 1;
}

int TextColumns(TextEncoding enc, std::string_view text) {
  int cols = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = CharBytes(enc, text, i, &cp);
    if (cp != '\r' && cp != '\n')
      cols += enc == TextEncoding::kBig5 ? static_cast<int>(n) : CodepointColumns(cp);
    i += n;
  }
  return cols;
}

size_t BreakLine(TextEncoding enc, std::string_view text, int columns, size_t max_bytes,
                 size_t* next) {
  size_t i = 0;
  int used = 0;
  size_t space = 0;  // where the last space on the line stands (0: none yet)
  size_t last_start = 0;
  bool last_narrow = false;  // the last character on the line is a Latin letter or sign
  size_t word_start = 0;     // where the Latin word the line ends in begins
  while (i < text.size() && text[i] != '\r' && text[i] != '\n') {
    uint32_t cp = 0;
    const size_t n = CharBytes(enc, text, i, &cp);
    const int w = enc == TextEncoding::kBig5 ? static_cast<int>(n) : CodepointColumns(cp);
    if (used + w > columns || i + n > max_bytes) {
      if (enc == TextEncoding::kUtf8 && i > 0) {
        if (cp == ' ') {
          *next = i + 1;
          return i;
        }
        if (space > 0 && last_start == space) {  // a word would start at the edge
          *next = i;
          return space;
        }
        // Inside a word, or closing punctuation after one: the word moves down whole (after a
        // space, or after the Chinese character it follows).
        const bool in_word = last_narrow && (w == 1 || IsClosing(cp));
        if (in_word && word_start > 0) {
          const bool after_space = space > 0 && space + 1 == word_start;
          *next = word_start;
          return after_space ? space : word_start;
        }
        // Closing punctuation after a Chinese character takes the character down with it.
        if (!in_word && IsClosing(cp) && last_start > 0) {
          *next = last_start;
          return last_start;
        }
      }
      if (i == 0) {  // not even one character fits: take it anyway
        *next = n;
        return n;
      }
      *next = i;
      return i;
    }
    if (cp == ' ') space = i;
    if (cp != ' ' && w == 1 && !last_narrow) word_start = i;
    last_start = i;
    last_narrow = cp != ' ' && w == 1;
    used += w;
    i += n;
  }
  *next = i;
  return i;
}

std::string GameTextToUtf8(TextEncoding enc, std::string_view text) {
  return enc == TextEncoding::kUtf8 ? std::string(text) : Big5ToUtf8(text);
}

std::string Utf8ToGameText(TextEncoding enc, std::string_view utf8) {
  return enc == TextEncoding::kUtf8 ? std::string(utf8) : Utf8ToBig5(utf8);
}

}  // namespace platform
