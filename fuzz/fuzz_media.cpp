// The media open path with a damaged file: it must fail cleanly or decode, never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/meridian-fuzz-media-" + std::to_string(getpid()) + ".avi";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  auto m = platform::MediaFile::Open(path, &error);
  if (m) {
    std::vector<uint32_t> px;
    platform::Pcm pcm;
    double t = 0;
    for (int i = 0; i < 8 && m->NextFrame(32, 24, px, &t, &pcm); ++i) {
    }
  }
  return 0;
}
