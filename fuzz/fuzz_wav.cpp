// The WAV reader: any bytes, decoded and converted.
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto pcm = DecodeWave(std::span(data, size), &error);
  if (pcm && pcm->size() % 2 != 0) __builtin_trap();  // always whole stereo frames
  return 0;
}
