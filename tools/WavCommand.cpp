// wav info: what a sound file holds and how the bank will play it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/Wave.h"
#include "platform/GameFiles.h"
#include "tools/Commands.h"

namespace tools {

// Reads the header and prints format and length, then decodes the samples for the peak; a file
// whose header reads but whose samples do not still fails, after the first two lines are printed.
int WavCommand(const std::vector<std::string>& args) {
  static const char kHelp[] =
      "usage: meridian-tool wav info FILE\n"
      "Prints the format, the length and the peak level. The sound bank plays 22050 Hz 16-bit\n"
      "stereo PCM; other PCM rates, sizes and channel counts are converted when loaded.\n";
  if (args.empty() || args[0] == "--help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? kBadUsage : kDone;
  }
  if (args[0] != "info" || args.size() != 2) {
    std::fputs(kHelp, stderr);
    return kBadUsage;
  }
  std::string error;
  auto bytes = platform::ReadFileBytes(args[1], &error);
  if (!bytes) return Fail(kBadInput, error);
  auto info = ReadWaveInfo(*bytes, &error);
  if (!info) return Fail(kBadInput, args[1] + ": " + error);
  std::printf("format: %s (tag %u), %u Hz, %u-bit, %u channel%s\n",
              info->format_tag == 1 ? "PCM" : "not PCM", info->format_tag, info->rate, info->bits,
              info->channels, info->channels == 1 ? "" : "s");
  // A rate of 0 prints 0.000 s instead of dividing by zero.
  std::printf("length: %u frames, %.3f s\n", info->frames,
              info->rate ? static_cast<double>(info->frames) / info->rate : 0.0);
  auto pcm = DecodeWave(*bytes, &error);
  if (!pcm) return Fail(kBadInput, args[1] + ": " + error);
  int peak = 0;
  // The peak is the largest absolute sample, so -32768 gives 32768.
  for (int16_t s : *pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // dBFS is taken against 32768: a peak of 16384 prints -6.0, and silence, whose logarithm would
  // be minus infinity, prints -96.0.
  std::printf("peak: %d (%.1f dBFS)\n", peak, peak ? 20.0 * std::log10(peak / 32768.0) : -96.0);
  // Only 22050 Hz, 16-bit, two channels counts as native.
  const bool native = info->rate == 22050 && info->bits == 16 && info->channels == 2;
  std::printf("bank: %s\n",
              native ? "plays as it is" : "converted to 22050 Hz 16-bit stereo on load");
  return kDone;
}

}  // namespace tools
