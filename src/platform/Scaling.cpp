/*
 * Parses and names scale modes, works out where the picture sits in an output by mode, and decides
 * whether that placement needs filtering.
 */
#include "platform/Scaling.h"

#include <algorithm>

namespace platform {

std::optional<ScaleMode> ParseScaleMode(std::string_view text) {
  if (text == "fit") return ScaleMode::kFit;
  if (text == "integer") return ScaleMode::kInteger;
  if (text == "stretch") return ScaleMode::kStretch;
  return std::nullopt;
}

const char* ScaleModeName(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::kInteger:
      return "integer";
    case ScaleMode::kStretch:
      return "stretch";
    case ScaleMode::kFit:
      break;
  }
  return "fit";
}

PresentRect PlacePicture(ScaleMode mode, int out_w, int out_h, int pic_w, int pic_h) {
  // Any non-positive size gives the empty rectangle.
  if (out_w <= 0 || out_h <= 0 || pic_w <= 0 || pic_h <= 0) return {};
  if (mode == ScaleMode::kStretch) return {0, 0, out_w, out_h};
  PresentRect r;
  // The largest whole factor that fits both axes: 1920 x 1080 with 800 x 600 gives min(2, 1) = 1,
  // so integer mode shows 800 x 600 at 560, 240.
  const int whole = std::min(out_w / pic_w, out_h / pic_h);
  if (mode == ScaleMode::kInteger && whole >= 1) {
    r.w = pic_w * whole;
    r.h = pic_h * whole;
  } else if (static_cast<long long>(out_w) * pic_h <= static_cast<long long>(out_h) * pic_w) {
    // Width-bound: full width, height by the aspect (integer arithmetic, no drift).
    r.w = out_w;
    r.h = static_cast<int>(static_cast<long long>(out_w) * pic_h / pic_w);
  } else {
    // Height-bound example: 1920 x 1080 gives h = 1080 and w = 1440, placed at x = 240.
    r.h = out_h;
    r.w = static_cast<int>(static_cast<long long>(out_h) * pic_w / pic_h);
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

bool SmoothScaling(ScaleMode, const PresentRect& rect, int pic_w, int pic_h) {
  // Sampling is smooth unless the rectangle is the same whole multiple on both axes; the mode is
  // not consulted.
  const bool whole = pic_w > 0 && pic_h > 0 && rect.w % pic_w == 0 && rect.h % pic_h == 0 &&
                     rect.w / pic_w == rect.h / pic_h;
  return !whole;
}

}  // namespace platform
