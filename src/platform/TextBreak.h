#pragma once
// The game's texts are Big5 bytes in the root and UTF-8 in a language pack; what a character is,
// how wide it counts and where a line may break depend on which. Widths are counted in columns:
// a Chinese character is two (as its two Big5 bytes always were), a Latin letter one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class TextEncoding { kBig5, kUtf8 };

// The length in bytes of the character at text[i] (at least 1), and its code point.
size_t CharBytes(TextEncoding enc, std::string_view text, size_t i, uint32_t* codepoint = nullptr);
// Columns a code point takes: 2 for the wide scripts (CJK and its punctuation), else 1.
int CodepointColumns(uint32_t codepoint);
// Columns of a whole text (up to its end, line feeds counting nothing).
int TextColumns(TextEncoding enc, std::string_view text);

// Punctuation that closes a phrase (Chinese and Latin): it never begins a line.
bool IsClosing(uint32_t codepoint);

// One line cut from the start of `text`, which ends at a CR or LF or the text's end: at most
// `columns` columns and `max_bytes` bytes. Returns the bytes that go on the line; *next is where
// the following line starts. Big5 lines take whole characters as they come (the game's own
// texts are laid out for it). UTF-8 lines break at the last space when a word would pass the
// edge (a word longer than the line is cut), between two Chinese characters anywhere, and never
// leave closing punctuation to start the next line: it takes the character or word before it
// down with it.
size_t BreakLine(TextEncoding enc, std::string_view text, int columns, size_t max_bytes,
                 size_t* next);

// Game text as UTF-8, whichever encoding it is in.
std::string GameTextToUtf8(TextEncoding enc, std::string_view text);
// The engine's own UTF-8 words in the encoding the game's texts are read in, so that they are
// drawn by the same faces: Big5 for the root, unchanged for a pack.
std::string Utf8ToGameText(TextEncoding enc, std::string_view utf8);

}  // namespace platform
