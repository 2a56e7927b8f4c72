#pragma once
// The words drawn into the demo's pictures, one row a language: the root's own (Traditional
// Chinese) and each language pack's. The generators paint every picture that holds words once a
// row from the same source, and a pack carries its own copy under Lang/<language>/.
#include <string_view>

namespace demo {

struct PictureWords {
  std::string_view language;  // "" for the root
  std::string_view face;      // the family the words are set in
  bool latin;                 // spaced as letters rather than as characters
  std::u32string_view subtitle;
  std::u32string_view to_town, to_title;  // the death screen's two choices
};

inline constexpr PictureWords kPictureWords[] = {
    {"", "AR PL UMing TW", false, U"子 午 線", U"回到城鎮", U"回到標題"},
    {"zh_CN", "AR PL UMing CN", false, U"子 午 线", U"回到城镇", U"回到标题"},
    {"en", "Liberation Serif", true, U"the meridian", U"Back to Town", U"Back to Title"},
};

}  // namespace demo
