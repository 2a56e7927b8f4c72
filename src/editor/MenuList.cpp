/*
 * Hit-tests and draws the vertical menu. Items stack downward from (X, Y) in rows of kItemHeight.
 * Each draw first recomputes Hover, so the lit item always matches the mouse of the frame being
 * drawn.
 */
#include "editor/MenuList.h"

#include "gfx/Draw.h"

namespace editor {

namespace {
constexpr uint32_t kItemBack = 0x800000AFu;
constexpr uint32_t kItemLit = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

int MenuList::ItemAt(int mx, int my) const {
  // my < Y is refused before dividing, because integer division truncates toward zero and would
  // put points just above the menu into row 0.
  if (mx < X || mx >= X + kItemWidth || my < Y) return -1;
  // With Y = 100 and my = 185, the row is 85 / 40 = 2, the third item; a row past the last item
  // gives −1.
  const int i = (my - Y) / kItemHeight;
  return i < static_cast<int>(Items.size()) ? i : -1;
}

void MenuList::Draw(platform::Font* font, int mx, int my) {
  Hover = ItemAt(mx, my);
  for (size_t i = 0; i < Items.size(); ++i) {
    const int top = Y + static_cast<int>(i) * kItemHeight;
    DrawColourBox(static_cast<float>(X + 2), static_cast<float>(top + 2), kItemWidth - 4,
                  kItemHeight - 4, static_cast<int>(i) == Hover ? kItemLit : kItemBack);
    platform::RECT r{X, top, X + kItemWidth, top + kItemHeight};
    if (font)
      font->DrawTextA(Items[i].c_str(), -1, &r,
                      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE, kWhite);
  }
}

}  // namespace editor
