#pragma once
// Writing pictures for screenshots and tools.
#include <cstdint>
#include <filesystem>
#include <string>

#include <optional>
#include <span>
#include <vector>

namespace platform {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // ARGB8888, row after row
};

// The largest side of a decoded picture.
constexpr int kMaxImageSide = 8192;
// Decodes a TGA (with alpha, RLE too), PNG, BMP or JPEG held in memory; a picture that says it is
// larger than kMaxImageSide a side is refused before it is decoded.
std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, std::string* error);

// A TGA file of the pixels: 32-bit with 8 alpha bits, or 16-bit A1R5G5B5; rows top-down; with
// `rle` run-length coded (packets within a row).
std::vector<uint8_t> EncodeTga(const uint32_t* argb, int width, int height, bool sixteen_bit,
                               bool rle);

// ARGB8888 to a texture format, as the image loader stores pixels: channels truncated,
// one-bit alpha set from 128 up.
uint16_t PackPixel16(uint32_t format, uint32_t argb);

// Writes ARGB8888 pixels (pitch in pixels) as an RGBA PNG. With `opaque` the alpha channel is
// written as 255 everywhere: a screenshot shows what the screen shows.
bool WritePng(const std::filesystem::path& path, const uint32_t* argb, int width, int height,
              int pitch, bool opaque, std::string* error);

}  // namespace platform
