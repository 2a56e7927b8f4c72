#pragma once
// The title's choice of language: the languages the game root offers, each written in its own
// name and face, in a row at the top right of the title picture. A click on one selects it; the
// title then reads its texts and pictures again from that language's pack.
#include <string>
#include <vector>

#include "platform/D3DTypes.h"
#include "platform/LanguagePack.h"

namespace title {

constexpr int kLanguageTop = 10;
constexpr int kLanguageHeight = 24;
constexpr int kLanguageWidth = 92;
constexpr int kLanguageRight = 790;  // the row's right edge

class LanguageRow {
 public:
  LanguageRow() = default;
  // `current`: the language the run reads ("" or the root's own for no pack).
  LanguageRow(std::vector<platform::LanguagePack> choices, const std::string& current);

  int Count() const { return static_cast<int>(choices_.size()); }
  const platform::LanguagePack& Choice(int i) const { return choices_[static_cast<size_t>(i)]; }
  int Current() const { return current_; }
  // The box of choice i, right edge excluded.
  platform::RECT BoxOf(int i) const;
  // The choice under the point, −1 for none. A root offering only itself shows no row.
  int At(int x, int y) const;
  // A click on choice i: the language to select, "" when it is the current one already.
  std::string Select(int i);

 private:
  std::vector<platform::LanguagePack> choices_;
  int current_ = 0;
};

}  // namespace title
