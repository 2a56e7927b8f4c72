#pragma once
// RIFF/WAVE files into 16-bit stereo at the mixer's rate (the game's files are 22050 Hz 16-bit
// stereo). Every chunk length is checked; PCM of other rates, sample sizes (8, 16, 24, 32 bits)
// and channel counts is converted on load, and files already in the wanted format are taken as
// they are.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Mixer.h"

struct WaveInfo {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint32_t data_bytes = 0;
  uint32_t frames = 0;  // in the file's own rate
};

// Reads the format and data chunks without converting; nullopt with the reason when the file
// is not a RIFF WAVE, lacks a chunk, or a chunk runs past the end.
std::optional<WaveInfo> ReadWaveInfo(std::span<const uint8_t> file, std::string* error,
                                     std::span<const uint8_t>* data = nullptr);

// The sound as 16-bit stereo at `rate` frames a second (the mixer's output rate when the bank
// loads it, so that it is converted once); nullopt with the reason for anything but PCM.
std::optional<platform::Pcm> DecodeWave(std::span<const uint8_t> file, std::string* error,
                                        int rate = platform::Mixer::kRate);

// A 22050 Hz 16-bit stereo WAV file of the samples (the demo's and the tools' writer).
std::vector<uint8_t> EncodeWave(const platform::Pcm& pcm);
