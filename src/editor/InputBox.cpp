/*
 * Implements the input box. Open loads the starting text and limits and puts the range and Result
 * back to their defaults; each Char then edits Text or settles Result; Draw paints the box with
 * the prompt above the typed text. ParseBoundedInt is the one number check, used by Number and so
 * by Enter in a box that takes no text.
 */
#include "editor/InputBox.h"

#include "gfx/Draw.h"

namespace editor {

namespace {
constexpr uint32_t kBoxFill = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

// Both "" and "-" alone fail on the length check; "-0" reads as 0.
std::optional<int64_t> ParseBoundedInt(const std::string& text, int64_t min, int64_t max) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Ten digits hold every range the editor asks for; more could only overflow.
  if (i == text.size() || text.size() - i > 10) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

void InputBox::Open(std::string text, size_t max_length, bool allow_text, bool allow_digits) {
  Text = std::move(text);
  if (Text.size() > max_length) Text.resize(max_length);
  MaxLength = max_length;
  AllowText = allow_text;
  AllowDigits = allow_digits;
  // Open resets the range, so a caller that wants another one sets Min and Max after Open.
  Min = -99999999;
  Max = 99999999;
  Result = INPUT_OPEN;
}

std::optional<int64_t> InputBox::Number() const {
  return ParseBoundedInt(Text, Min, Max);
}

void InputBox::Char(uint32_t ch) {
  // Once confirmed or cancelled, the box ignores every character until it is opened again.
  if (Result != INPUT_OPEN) return;
  switch (ch) {
    case kCharEscape:
      Result = INPUT_CANCELLED;
      return;
    case kCharEnter:
      // A box that takes text confirms whatever it holds; a digits-only box stays open while its
      // text, such as "" or "-", is no number in [Min, Max].
      if (!AllowText && !Number()) return;
      Result = INPUT_CONFIRMED;
      return;
    case kCharBackspace:
      if (!Text.empty()) Text.pop_back();
      return;
    default:
      break;
  }
  // The length limit is checked after the control keys, so a full box can still be confirmed,
  // cancelled or shortened.
  if (Text.size() >= MaxLength) return;
  const bool digit = ch >= '0' && ch <= '9';
  const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
  bool take = false;
  // A numeric box takes neither spaces nor dots: its text must read as a number.
  if (ch == ' ' || ch == '.') take = AllowText;
  // A minus is taken only as the first character.
  if (AllowDigits && (digit || (ch == '-' && Text.empty()))) take = true;
  if (AllowText && letter) take = true;
  if (take) Text += static_cast<char>(ch);
}

void InputBox::Draw(platform::Font* font) const {
  DrawColourBox(kLeft, kTop, kRight - kLeft, kBottom - kTop, kBoxFill);
  if (!font) return;
  platform::RECT prompt{60, 200, 430, 240};
  font->DrawTextA(Prompt.c_str(), -1, &prompt,
                  platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE, kWhite);
  const std::string typed = Text + "& ";
  platform::RECT line{60, 240, 430, 280};
  font->DrawTextA(typed.c_str(), -1, &line,
                  platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE, kWhite);
}

}  // namespace editor
