#pragma once
#include <string>
#include <utility>
#include <vector>

#include "media/Encoder.h"

namespace demo {
// The six movies, by file name under the media root.
std::vector<MovieSpec> DemoMovies();
// The music tracks "00.Mp3" (title), "01.Mp3" (town) and "02.Mp3" (dungeon).
std::vector<std::pair<std::string, platform::Pcm>> DemoTunes();
}  // namespace demo
