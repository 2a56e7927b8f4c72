/*
 * Keeps the language packs offered on the title screen, laid out as a row of equal boxes that ends
 * at kLanguageRight, and tracks which one is current. A new choice is reported only when it
 * changes.
 */
#include "ui/LanguageRow.h"

namespace title {

LanguageRow::LanguageRow(std::vector<platform::LanguagePack> choices, const std::string& current)
    : choices_(std::move(choices)) {
  // An empty current name means the root language. If two packs share a language, the later one is
  // chosen.
  const std::string& wanted = current.empty() ? std::string(platform::kRootLanguage) : current;
  for (int i = 0; i < Count(); ++i)
    if (Choice(i).language == wanted) current_ = i;
}

platform::RECT LanguageRow::BoxOf(int i) const {
  // With three choices, box 0 starts at kLanguageRight - 3 * kLanguageWidth and box 2 ends at
  // kLanguageRight.
  const int left = kLanguageRight - kLanguageWidth * (Count() - i);
  return platform::RECT{left, kLanguageTop, left + kLanguageWidth, kLanguageTop + kLanguageHeight};
}

int LanguageRow::At(int x, int y) const {
  // A single pack offers no box to click.
  if (Count() < 2) return -1;
  for (int i = 0; i < Count(); ++i) {
    const platform::RECT r = BoxOf(i);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

std::string LanguageRow::Select(int i) {
  if (i < 0 || i >= Count() || i == current_) return {};
  current_ = i;
  return Choice(i).language;
}

}  // namespace title
