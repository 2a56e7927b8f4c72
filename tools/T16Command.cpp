// t16 decode | encode: the run-length coded 16-bit pictures of maps and objects.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "gfx/Rle16.h"
#include "platform/GameFiles.h"
#include "platform/ImageIO.h"
#include "platform/Texture.h"
#include "tools/Commands.h"

namespace tools {
namespace {

// Printed to stdout on --help and to stderr for missing or wrong arguments.
const char kHelp[] =
    "usage: meridian-tool t16 decode IN.T16 OUT.png\n"
    "       meridian-tool t16 encode IN.png OUT.T16 --format N\n"
    "A .T16 file is a 36-byte header (width, height, 16-bit pixel format) and RLE16 rows.\n"
    "Formats: 23 R5G6B5, 24 X1R5G5B5, 25 A1R5G5B5, 26 A4R4G4B4, 30 X4R4G4B4. Encoding keeps\n"
    "the top bits of each channel; pictures with soft edges suit 26, hard-edged ones 25.\n";

}  // namespace

// Each verb needs its exact argument count; anything else prints the help to stderr and returns
// kBadUsage.
int T16Command(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? kBadUsage : kDone;
  }
  std::string error;
  if (args[0] == "decode" && args.size() == 3) {
    auto bytes = platform::ReadFileBytes(args[1], &error);
    if (!bytes) return Fail(kBadInput, error);
    auto img = ParseT16(*bytes, &error);
    if (!img) return Fail(kBadInput, args[1] + ": " + error);
    // Only formats of 2 bytes a pixel are decoded; a header naming any other format is refused
    // here.
    if (platform::BytesPerPixel(img->format) != 2)
      return Fail(kBadInput,
                  args[1] + ": format " + std::to_string(img->format) + " is not a 16-bit format");
    // width is widened to size_t before the multiply, so the pixel count of a large header cannot
    // overflow 32-bit arithmetic.
    std::vector<uint16_t> px(static_cast<size_t>(img->width) * img->height);
    // The row pitch given to DecodeRLE16 is width * 2 bytes, one uint16_t a pixel, so rows are
    // packed with no padding.
    if (!DecodeRLE16(img->rows, reinterpret_cast<uint8_t*>(px.data()), static_cast<int>(img->width),
                     static_cast<int>(img->height), static_cast<int>(img->width) * 2, &error))
      return Fail(kBadInput, args[1] + ": " + error);
    std::vector<uint32_t> argb(px.size());
    // Each 16-bit pixel is expanded to 32-bit ARGB by the header's format before the PNG is
    // written.
    for (size_t i = 0; i < px.size(); ++i) argb[i] = platform::ExpandPixel16(img->format, px[i]);
    if (!platform::WritePng(args[2], argb.data(), static_cast<int>(img->width),
                            static_cast<int>(img->height), static_cast<int>(img->width), false,
                            &error))
      return Fail(kBadInput, error);
    return kDone;
  }
  if (args[0] == "encode" && args.size() == 5 && args[3] == "--format") {
    uint32_t format = 0;
    const std::string& f = args[4];
    auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), format);
    // The whole argument must be a number naming a 2-byte format; "26x" or a 32-bit format is a
    // usage error.
    if (ec != std::errc() || p != f.data() + f.size() || platform::BytesPerPixel(format) != 2)
      return Fail(kBadUsage, "--format takes 23, 24, 25, 26 or 30, not \"" + f + "\"");
    auto bytes = platform::ReadFileBytes(args[1], &error);
    if (!bytes) return Fail(kBadInput, error);
    auto img = platform::DecodeImage(*bytes, &error);
    if (!img) return Fail(kBadInput, args[1] + ": " + error);
    // Checked before any pixel is packed, so an oversized picture fails with no work done.
    if (img->width > 4096 || img->height > 4096)
      return Fail(kBadInput, args[1] + ": pictures are limited to 4096 x 4096");
    std::vector<uint16_t> px(img->argb.size());
    // PackPixel16 cuts each channel for the chosen format, pixel by pixel; the row stride passed
    // on is the width in pixels.
    for (size_t i = 0; i < px.size(); ++i) px[i] = platform::PackPixel16(format, img->argb[i]);
    const auto rows = EncodeRLE16(px.data(), img->width, img->height, img->width);
    const auto file = BuildT16(static_cast<uint32_t>(img->width),
                               static_cast<uint32_t>(img->height), format, rows);
    if (!platform::WriteFileAtomic(args[2], file, &error)) return Fail(kBadInput, error);
    return kDone;
  }
  std::fputs(kHelp, stderr);
  return kBadUsage;
}

}  // namespace tools
