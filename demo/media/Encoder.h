#pragma once
// Writing the demo's movies and music with FFmpeg's encoders.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Mixer.h"

namespace demo {

struct MovieSpec {
  std::string path;  // .avi (MPEG-4 video, MP3 sound) or .mpg (MPEG-1 video, MP2 sound)
  int width = 800, height = 600;
  int fps = 25;
  int frames = 75;
  // Draws frame i into an ARGB buffer of width × height.
  std::function<void(int frame, std::vector<uint32_t>& argb)> draw;
  platform::Pcm sound;  // 22050 Hz stereo; may be empty
};

// Writes to `out_path`; the container follows the extension of desc.path.
bool EncodeMovie(const MovieSpec& desc, const std::string& out_path, std::string* error);
// An MP3 file (22050 Hz stereo) of the samples.
bool EncodeMp3(const std::string& path, const platform::Pcm& pcm, std::string* error);

}  // namespace demo
