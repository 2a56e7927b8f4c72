#pragma once
// Movies and music files through FFmpeg: video frames as ARGB pictures at their presentation
// times, sound as 16-bit stereo at the mixer's rate. Decoding runs on the game thread, a piece
// at a time; only the mixer plays on the audio thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Mixer.h"

namespace platform {

// Starts loading the media module on a thread of its own, while the game starts: the title's
// music then opens without waiting for FFmpeg's libraries. Optional; the first Open loads it.
void PreloadMedia();
// Whether opening a file would start at once: the module is loaded (or known to be missing),
// or no load is under way and the first Open will make it. Never waits.
bool MediaModuleReady();

class MediaFile {
 public:
  // Null, with the reason, when the file cannot be opened or holds no stream we can decode.
  // Only the containers the engine plays are read (AVI, MPEG program stream or elementary video,
  // MP3, WAV), and only from local files: a playlist or a reference to other files is refused
  // rather than followed out of the game root.
  // Sound comes out at `rate` frames a second.
  static std::unique_ptr<MediaFile> Open(const std::string& path, std::string* error,
                                         int rate = Mixer::kDeviceRate);
  ~MediaFile();
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;

  bool HasVideo() const;
  bool HasAudio() const;
  int Width() const;
  int Height() const;

  // Reads on until the next video frame is decoded, scaled to out_w × out_h into `argb`, with
  // its time in seconds; sound met on the way is appended to `pcm`. False at the end.
  bool NextFrame(int out_w, int out_h, std::vector<uint32_t>& argb, double* seconds, Pcm* pcm);
  // Back to the first frame and the first sound, without opening the file again. False when the
  // container cannot seek there.
  bool Rewind();
  // Sound only (music clips): decodes on until at least `frames` more frames are appended to
  // `pcm` or the file ends, skipping video. False once the end is reached and nothing more
  // came; Rewind starts it again.
  bool DecodeAudio(Pcm& pcm, size_t frames);
  // The whole sound of the file.
  bool DecodeAllAudio(Pcm& pcm, std::string* error);
  // Why the file stopped short of what it declares or held data that would not decode, in
  // words that follow the file's name; empty while nothing is wrong. Known once it is read to
  // where the fault lies, at the latest at its end.
  std::string Damage() const;

 private:
  MediaFile();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
