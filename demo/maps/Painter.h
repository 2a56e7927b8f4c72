#pragma once
// The painter of the demo's maps: the floor of a map source painted per pixel and stored as
// MT16 tiles, and the object pictures stored as T16 files.
#include <cstdint>
#include <vector>

#include "maps/MapSource.h"
#include "maps/Props.h"

namespace demo {

// The R5G6B5 floor: ground per pixel, boundaries between soft grounds broken up by noise,
// then the shadows of the objects.
std::vector<uint16_t> PaintFloor(const Source& s);
// The MT16 file of a painted floor w × h pixels.
std::vector<uint8_t> FloorFile(const std::vector<uint16_t>& px, int w, int h);
// Object pictures are 1-5-5-5: a hard edge and 32 levels a channel, dithered.
std::vector<uint8_t> PropFile(const PropArt& p);

}  // namespace demo
