#pragma once
// The typography of a Chinese text as the game will cut it: what a reader trips over when the
// text is laid out in its window. Shared by `scp lint` and its tests.
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// How a text is laid out: bytes a line (Big5, two a character) and lines a page (0: one long
// scrolled page).
struct TextBox {
  int width = 22;
  int page_lines = 0;
};
// The talk window: four lines of 22 bytes, a click turns the page.
inline constexpr TextBox kTalkBox{22, 4};
// The scroll window: lines of 36 bytes under a scroll bar.
inline constexpr TextBox kScrollBox{36, 0};
// The quest log: lines of 30 bytes.
inline constexpr TextBox kQuestBox{30, 0};

// What is wrong with the Big5 text `text` in `box`, one sentence a fault, empty when nothing:
// a half-width comma or colon next to a Chinese character, a line or page that starts with
// closing punctuation, and a page that ends inside a phrase (a page must end where a phrase
// does, after closing punctuation).
std::vector<std::string> TypographyFaults(std::string_view text, TextBox box);

}  // namespace tools
