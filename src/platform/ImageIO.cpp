#include "platform/ImageIO.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <vector>

#include "platform/GameFiles.h"

namespace platform {

std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) {
    if (error) *error = "empty or oversized image";
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!rgba) {
    if (error) *error = std::string("cannot decode image: ") + stbi_failure_reason();
    return std::nullopt;
  }
  Image img;
  img.width = w;
  img.height = h;
  img.argb.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < img.argb.size(); ++i) {
    const unsigned char* p = rgba + 4 * i;
    img.argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
  stbi_image_free(rgba);
  return img;
}

uint16_t PackPixel16(uint32_t format, uint32_t argb) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  switch (format) {
    case 23:
      return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    case 24:
      return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    case 25:
      return static_cast<uint16_t>((a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 |
                                   (b >> 3));
    case 26:
      return static_cast<uint16_t>((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    case 30:
      return static_cast<uint16_t>(0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    default:
      return 0;
  }
}

bool WritePng(const std::filesystem::path& path, const uint32_t* argb, int width, int height,
              int pitch, bool opaque, std::string* error) {
  if (!argb || width <= 0 || height <= 0 || pitch < width) {
    if (error) *error = "\"" + path.string() + "\": nothing to write";
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * pitch;
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      out[4 * x + 0] = static_cast<uint8_t>(p >> 16);
      out[4 * x + 1] = static_cast<uint8_t>(p >> 8);
      out[4 * x + 2] = static_cast<uint8_t>(p);
      out[4 * x + 3] = opaque ? 255 : static_cast<uint8_t>(p >> 24);
    }
  }
  std::vector<uint8_t> png;
  auto sink = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4) ||
      png.empty()) {
    if (error) *error = "\"" + path.string() + "\": PNG encoding failed";
    return false;
  }
  return WriteFileAtomic(path, png, error);
}

}  // namespace platform
