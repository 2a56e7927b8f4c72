#pragma once
// How the 800 x 600 picture fills a window of another size.
#include <optional>
#include <string_view>

namespace platform {

enum class ScaleMode {
  kFit,      // as large as fits, aspect kept, black bars around (the default)
  kInteger,  // a whole multiple of the picture for sharp pixels; fit when the window is smaller
  kStretch,  // the whole window, aspect ignored
};

std::optional<ScaleMode> ParseScaleMode(std::string_view text);
const char* ScaleModeName(ScaleMode mode);

struct PresentRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PresentRect&) const = default;
};

// Where the picture goes in an output of out_w x out_h; empty when the output is.
PresentRect PlacePicture(ScaleMode mode, int out_w, int out_h, int pic_w, int pic_h);

// Whole multiples are drawn with nearest-pixel sampling (sharp); any other size (integer mode
// in a window smaller than the picture included) with linear filtering, which keeps uneven
// pixel widths from showing.
bool SmoothScaling(ScaleMode mode, const PresentRect& rect, int pic_w, int pic_h);

}  // namespace platform
