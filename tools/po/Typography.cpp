/*
 * Checks a Big5 text for typography faults, each returned as one sentence, with quoted text
 * converted to UTF-8. A first pass decodes the characters one by one and flags ASCII commas or
 * colons that have a wide character beside them. A second pass cuts the text into lines with the
 * platform's line breaker at the box width. It then checks each line start against closing
 * punctuation and each page boundary against the previous line's ending.
 */
#include "tools/po/Typography.h"

#include <cstdint>

#include "platform/TextBreak.h"

namespace tools {
namespace {

using platform::TextEncoding;

bool Wide(uint32_t cp) {
  return platform::CodepointColumns(cp) == 2;
}

// The last character of a line, as a code point (0 for an empty line).
uint32_t LastChar(std::string_view line) {
  uint32_t cp = 0;
  // Big5 characters are one or two bytes, so the last character is found only by decoding from the
  // start; cp keeps the last one decoded.
  for (size_t i = 0; i < line.size();) i += platform::CharBytes(TextEncoding::kBig5, line, i, &cp);
  return cp;
}

uint32_t FirstChar(std::string_view line) {
  uint32_t cp = 0;
  if (!line.empty()) platform::CharBytes(TextEncoding::kBig5, line, 0, &cp);
  return cp;
}

std::string Utf8(std::string_view big5) {
  return platform::GameTextToUtf8(TextEncoding::kBig5, big5);
}

}  // namespace

std::vector<std::string> TypographyFaults(std::string_view text, TextBox box) {
  std::vector<std::string> faults;
  // Half-width marks among Chinese: the character before or after them is wide.
  uint32_t before = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = platform::CharBytes(TextEncoding::kBig5, text, i, &cp);
    if (cp == ',' || cp == ':') {
      uint32_t after = 0;
      size_t j = i + n;
      while (j < text.size() && text[j] == ' ') ++j;
      if (j < text.size()) platform::CharBytes(TextEncoding::kBig5, text, j, &after);
      if (Wide(before) || Wide(after))
        faults.push_back(std::string("a half-width \"") + static_cast<char>(cp) +
                         "\" in Chinese text: use the full-width " +
                         (cp == ',' ? "\xEF\xBC\x8C" : "\xEF\xBC\x9A"));
    }
    before = cp;
    i += n;
  }
  // The lines as the game cuts them.
  std::vector<std::string_view> lines;
  for (std::string_view rest = text; !rest.empty();) {
    size_t next = 0;
    const size_t n = platform::BreakLine(TextEncoding::kBig5, rest, box.width, rest.size(), &next);
    lines.push_back(rest.substr(0, n));
    // Stopping when next is 0 or past the end keeps a breaker that makes no progress from looping
    // forever.
    if (next == 0 || next > rest.size()) break;
    rest.remove_prefix(next);
  }
  for (size_t k = 1; k < lines.size(); ++k) {
    // Line k opens a page when k is a multiple of page_lines: with 4 lines a page, k = 4 is the
    // fifth line, the first of page two.
    const bool page = box.page_lines > 0 && k % static_cast<size_t>(box.page_lines) == 0;
    if (platform::IsClosing(FirstChar(lines[k])))
      faults.push_back(std::string(page ? "page" : "line") + " " + std::to_string(k + 1) +
                       " starts with punctuation: \"" + Utf8(lines[k]) + "\"");
    else if (page && !platform::IsClosing(LastChar(lines[k - 1])))
      faults.push_back("a page break inside a phrase: \"" + Utf8(lines[k - 1]) + " / " +
                       Utf8(lines[k]) + "\"");
  }
  return faults;
}

}  // namespace tools
