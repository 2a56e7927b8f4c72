#pragma once
// The editor's vertical menu: items 200 × 40 pixels stacked from a corner, the one under the
// mouse lit. The owner runs the hovered item on the left button's release.
#include <string>
#include <vector>

#include "platform/Font.h"

namespace editor {

class MenuList {
 public:
  static constexpr int kItemWidth = 200;
  static constexpr int kItemHeight = 40;

  MenuList(int x, int y) : X(x), Y(y) {}
  // Labels are Big5.
  void Add(std::string label) { Items.push_back(std::move(label)); }
  // The item whose rectangle holds the point, or −1.
  int ItemAt(int mx, int my) const;
  // Draws the items and updates Hover from the mouse.
  void Draw(platform::Font* font, int mx, int my);

  std::vector<std::string> Items;
  int X = 0, Y = 0;
  int Hover = -1;
};

}  // namespace editor
