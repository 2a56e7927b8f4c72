#pragma once
// What MediaFile asks of the media module: the module holds FFmpeg and is loaded by MediaFile
// with the first movie or music, so that a start-up loads none of FFmpeg's libraries.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Mixer.h"

namespace platform {

class MediaDecoder {
 public:
  virtual ~MediaDecoder() = default;
  virtual bool HasVideo() const = 0;
  virtual bool HasAudio() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool NextFrame(int out_w, int out_h, std::vector<uint32_t>& argb, double* seconds,
                         Pcm* pcm) = 0;
  virtual bool Rewind() = 0;
  virtual bool DecodeAudio(Pcm& pcm, size_t frames) = 0;
  virtual std::string Damage() const = 0;
};

// The module's one entry: a decoder for the file, or null with the reason.
using OpenMediaFn = MediaDecoder* (*)(const std::string& path, std::string* error, int rate);
constexpr char kOpenMediaSymbol[] = "MeridianOpenMedia";

}  // namespace platform
