#pragma once
// The editor's one-line input box for names and numbers. Characters arrive from the window's
// character messages; Escape cancels, Enter confirms (a numeric entry only inside its range),
// Backspace takes the last character back.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Font.h"

namespace editor {

enum InputResult : int { INPUT_OPEN = 0, INPUT_CANCELLED = -1, INPUT_CONFIRMED = -2 };

// The characters the window sends for the box's control keys.
constexpr uint32_t kCharBackspace = 8;
constexpr uint32_t kCharEnter = 13;
constexpr uint32_t kCharEscape = 27;

class InputBox {
 public:
  static constexpr int kLeft = 50, kTop = 200, kRight = 450, kBottom = 280;

  void Open(std::string text, size_t max_length, bool allow_text, bool allow_digits);
  void Char(uint32_t ch);
  void Draw(platform::Font* font) const;
  // A numeric entry read whole: an optional minus and 1 to 10 digits inside [Min, Max].
  std::optional<int64_t> Number() const;

  std::string Prompt;  // Big5
  std::string Text;
  size_t MaxLength = 0;
  bool AllowText = false;
  bool AllowDigits = false;
  int64_t Min = -99999999, Max = 99999999;
  int Result = INPUT_OPEN;
};

// Parses an optional minus and digits; nullopt for anything else, for more digits than any
// range here needs, or for a value outside [min, max].
std::optional<int64_t> ParseBoundedInt(const std::string& text, int64_t min, int64_t max);

}  // namespace editor
