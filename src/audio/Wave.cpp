/*
 * Reads RIFF WAVE bytes into their format fields and data span, converts PCM to interleaved 16-bit
 * stereo at a requested rate, and writes such samples back with a 44-byte header. ReadWaveInfo
 * walks the chunk list, taking the first fmt and the first data chunk; DecodeWave validates what
 * it returns, then either copies the bytes through unchanged or resamples by linear interpolation.
 * EncodeWave writes a fixed header whatever rate the samples were made at.
 */
#include "audio/Wave.h"

#include "platform/Endian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::LoadU16;
using platform::LoadU32;

std::optional<WaveInfo> ReadWaveInfo(std::span<const uint8_t> f, std::string* error,
                                     std::span<const uint8_t>* data) {
  auto fail = [&](const char* why) -> std::optional<WaveInfo> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Twelve bytes hold the RIFF tag, its size and the WAVE form type.
  if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 ||
      std::memcmp(f.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");
  // The RIFF size may claim more than the file holds; only what is there is walked.
  const size_t end = std::min<size_t>(f.size(), 8 + static_cast<size_t>(LoadU32(f.data() + 4)));
  WaveInfo info;
  bool have_fmt = false, have_data = false;
  size_t pos = 12;
  // The walk ends once both chunks are found, so later chunks are never looked at; pos + 8 <= end
  // keeps a whole chunk header in range.
  while (pos + 8 <= end && !(have_fmt && have_data)) {
    const uint8_t* h = f.data() + pos;
    const uint32_t size = LoadU32(h + 4);
    const size_t body = pos + 8;
    if (std::memcmp(h, "fmt ", 4) == 0 && !have_fmt) {
      // Only tag, channels, rate and bits are taken; the stored byte rate and block align are
      // skipped and the block is recomputed below.
      if (size < 16 || body + 16 > end) return fail("format chunk too short");
      info.format_tag = LoadU16(f.data() + body);
      info.channels = LoadU16(f.data() + body + 2);
      info.rate = LoadU32(f.data() + body + 4);
      info.bits = LoadU16(f.data() + body + 14);
      have_fmt = true;
    } else if (std::memcmp(h, "data", 4) == 0 && !have_data) {
      // The data chunk is measured against the whole file, not the RIFF end, so it may reach past
      // the RIFF's claimed size while the file holds it.
      if (body + size > f.size()) return fail("data chunk runs past the end of the file");
      info.data_bytes = size;
      if (data) *data = f.subspan(body, size);
      have_data = true;
    }
    // Chunks are padded to an even length.
    pos = body + size + (size & 1);
  }
  if (!have_fmt) return fail("no format chunk");
  if (!have_data) return fail("no data chunk");
  // Bits round up to whole bytes: 12-bit mono gives a block of 2. A trailing partial frame is
  // dropped, and zero channels give zero frames.
  const uint32_t block = info.channels * ((info.bits + 7u) / 8u);
  info.frames = block ? info.data_bytes / block : 0;
  return info;
}

std::optional<platform::Pcm> DecodeWave(std::span<const uint8_t> file, std::string* error,
                                        int rate) {
  std::span<const uint8_t> data;
  auto info = ReadWaveInfo(file, error, &data);
  if (!info) return std::nullopt;
  auto fail = [&](const std::string& why) -> std::optional<platform::Pcm> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (info->format_tag != 1)
    return fail("not PCM (format " + std::to_string(info->format_tag) + ")");
  // ReadWaveInfo accepts any channel count, zero included; this is where it is limited.
  if (info->channels == 0 || info->channels > 8) return fail("bad channel count");
  if (info->bits != 8 && info->bits != 16 && info->bits != 24 && info->bits != 32)
    return fail("unsupported sample size " + std::to_string(info->bits));
  if (info->rate < 1000 || info->rate > 192000) return fail("bad sample rate");
  const size_t bytes = info->bits / 8u;
  const size_t block = bytes * info->channels;
  const size_t frames = info->frames;
  if (rate < platform::Mixer::kMinRate || rate > platform::Mixer::kMaxRate)
    return fail("bad output rate " + std::to_string(rate));
  // Frames * 4 bytes are exactly two 16-bit samples per frame, so the data goes in as it is.
  if (info->rate == static_cast<uint32_t>(rate) && info->bits == 16 && info->channels == 2) {
    platform::Pcm pcm(frames * 2);
    // An empty data chunk has no bytes to copy from (its span may hold no pointer at all).
    if (frames) std::memcpy(pcm.data(), data.data(), frames * 4);
    return pcm;
  }
  auto sample = [&](size_t frame, unsigned ch) -> float {
    const uint8_t* p = data.data() + frame * block + ch * bytes;
    switch (info->bits) {
      case 8:
        // 8-bit samples are unsigned, with 128 as silence.
        return (p[0] - 128) / 128.0f;
      case 16:
        return static_cast<int16_t>(LoadU16(p)) / 32768.0f;
      case 24:
        // The three bytes fill the top of an int32 so the sign lands on bit 31, then it is scaled
        // like a 32-bit sample.
        return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | p[1] << 16 |
                                    static_cast<uint32_t>(p[2]) << 24) /
               2147483648.0f;
      default:
        return static_cast<int32_t>(LoadU32(p)) / 2147483648.0f;
    }
  };
  // Linear interpolation to the output rate; mono is heard on both sides, more channels keep two.
  const double step = static_cast<double>(info->rate) / rate;
  // The last output position stays within the source: 5 frames at step 2 give floor(4 / 2) + 1 = 3
  // outputs, at t = 0, 2 and 4.
  const size_t out_frames = frames ? static_cast<size_t>(std::floor((frames - 1) / step)) + 1 : 0;
  platform::Pcm pcm(out_frames * 2);
  for (size_t i = 0; i < out_frames; ++i) {
    const double t = i * step;
    const size_t a = std::min(static_cast<size_t>(t), frames - 1);
    // At the last source frame b equals a, so it is interpolated with itself.
    const size_t b = std::min(a + 1, frames - 1);
    const float w = static_cast<float>(t - static_cast<double>(a));
    for (unsigned ch = 0; ch < 2; ++ch) {
      // Mono feeds both sides from channel 0; with three or more channels only the first two are
      // used.
      const unsigned src = info->channels == 1 ? 0 : ch;
      const float v = sample(a, src) * (1 - w) + sample(b, src) * w;
      pcm[2 * i + ch] =
          static_cast<int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
    }
  }
  return pcm;
}

std::vector<uint8_t> EncodeWave(const platform::Pcm& pcm) {
  // Two bytes for each int16 sample.
  const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
  std::vector<uint8_t> out(44 + data);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(out.data(), "RIFF", 4);
  // 36 counts the WAVE tag, the 24-byte format chunk and the data chunk's 8-byte header.
  put32(4, 36 + data);
  std::memcpy(out.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 2);
  // Always 22050 Hz, 88200 bytes a second and 4-byte frames, whatever rate the samples were made
  // at.
  put32(24, 22050);
  put32(28, 22050 * 4);
  put16(32, 4);
  put16(34, 16);
  std::memcpy(out.data() + 36, "data", 4);
  put32(40, data);
  // An empty sound writes only the header.
  if (data) std::memcpy(out.data() + 44, pcm.data(), data);
  return out;
}
