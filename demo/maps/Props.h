#pragma once
// The demo's map objects, drawn as the game's three-quarter view shows them: the ground plane
// seen at the same slant as the figures, walls rising straight up the screen. Each picture
// knows where its footprint lies, so the map builder can block the right cells, bake the right
// shadow into the floor and give the object the draw keys that put figures behind or in front.
// Which objects exist, and with what sizes, colours and seeds, is the catalogue's
// (demo/catalogue/Props.txt); how each kind is drawn is TownProps.cpp's and DungeonProps.cpp's.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

struct PropArt {
  std::string name;  // texture name (Data\Map\Obj\<name>.T16), at most 15 characters
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  // The footprint on the ground, in picture pixels: its top-left corner and size in cells.
  int foot_x = 0, foot_y = 0, foot_w = 1, foot_h = 1;
  int kind = 0;  // 0 ordinary, 1 with a dividing line along the front of the footprint, 2 flat
  // Cells of the footprint that block walking, relative to its top-left; empty: all of them.
  std::vector<std::pair<int, int>> blocked;
  bool blocks = true;
  // The shadow it casts on the floor: an ellipse (centre relative to the footprint's top-left,
  // in pixels, radii) darkening the ground by `shadow`.
  float shadow_cx = 0, shadow_cy = 0, shadow_rx = 0, shadow_ry = 0, shadow = 0;
};

// Draws every object the catalogue file `path` names. False, with "Props.txt:LINE: reason"
// messages in `errors`, when a line is wrong; the sound lines are still drawn.
bool LoadProps(const std::filesystem::path& path, std::vector<PropArt>& out,
               std::vector<std::string>& errors);
const PropArt* FindProp(const std::vector<PropArt>& props, const std::string& name);

}  // namespace demo
