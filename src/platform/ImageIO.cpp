/*
 * Pictures in memory. DecodeImage sends 16-bit TGAs to a decoder of its own. It refuses other TGAs
 * whose pixel data falls short, and refuses any picture whose header claims a side over
 * kMaxImageSide. Everything else goes to stb_image and is converted from RGBA to ARGB. EncodeTga
 * writes raw or row-bounded RLE TGAs at 16 or 32 bits, packing 16-bit pixels with PackPixel16.
 * WritePng encodes through stb_image_write into memory, then hands the bytes to the atomic file
 * write.
 */
#include "platform/ImageIO.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <vector>

#include "platform/GameFiles.h"

namespace platform {

namespace {

// 16-bit true-colour TGA (types 2 and 10), which the general decoder reads without its alpha
// bit. The descriptor's attribute bits say whether bit 15 is alpha (A1R5G5B5) or unused.
std::optional<Image> DecodeTga16(std::span<const uint8_t> b, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Image> {
    if (error) *error = why;
    return std::nullopt;
  };
  // IsTga16 has already checked that the 18 header bytes exist and that there is no colour map, so
  // the pixels start after the id field.
  const size_t id_len = b[0];
  const int w = b[12] | b[13] << 8, h = b[14] | b[15] << 8;
  const bool rle = b[2] == 10;
  // The low four descriptor bits count alpha bits; any nonzero count makes bit 15 alpha.
  const bool has_alpha = (b[17] & 0x0F) >= 1;
  // Without bit 0x20 the rows are stored bottom row first and are flipped once decoding ends.
  const bool top_down = (b[17] & 0x20) != 0;
  if (w == 0 || h == 0) return fail("TGA of zero size");
  size_t pos = 18 + id_len;
  if (pos > b.size()) return fail("TGA header runs past the end of the file");
  Image img;
  img.width = w;
  img.height = h;
  img.argb.assign(static_cast<size_t>(w) * h, 0);
  const size_t count = img.argb.size();
  // Each 5-bit channel widens to 8 bits by repeating its top bits below: 31 gives 248|7 = 255, 16
  // gives 128|4 = 132, and 0 stays 0.
  auto expand = [&](uint16_t p) {
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, bl = p & 31;
    const uint32_t a = has_alpha ? ((p & 0x8000) ? 255u : 0u) : 255u;
    return a << 24 | ((r << 3) | (r >> 2)) << 16 | ((g << 3) | (g >> 2)) << 8 |
           ((bl << 3) | (bl >> 2));
  };
  // Reads one little-endian pixel, or nullopt when two bytes are not left; this is the only check
  // against cut-short data.
  auto pixel = [&](size_t at) -> std::optional<uint16_t> {
    if (at + 2 > b.size()) return std::nullopt;
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
  };
  size_t n = 0;
  while (n < count) {
    // Raw data is read as a stream of one-pixel literal packets. With RLE, a head of 0x83 means
    // four copies of the next pixel, and 0x03 means four stored pixels.
    size_t repeat = 1, literal = 1;
    bool run = false;
    if (rle) {
      if (pos >= b.size()) return fail("TGA pixel data ends early");
      const uint8_t head = b[pos++];
      run = (head & 0x80) != 0;
      (run ? repeat : literal) = (head & 0x7F) + 1u;
    }
    if (run) {
      const auto p = pixel(pos);
      if (!p) return fail("TGA pixel data ends early");
      pos += 2;
      // The n < count bound clips a packet that runs past the picture instead of writing beyond
      // argb.
      for (size_t k = 0; k < repeat && n < count; ++k) img.argb[n++] = expand(*p);
    } else {
      for (size_t k = 0; k < literal && n < count; ++k) {
        const auto p = pixel(pos);
        if (!p) return fail("TGA pixel data ends early");
        pos += 2;
        img.argb[n++] = expand(*p);
      }
    }
  }
  // Swaps row y with row h-1-y over the top half. For h = 3, rows 0 and 2 trade places and row 1
  // stays.
  if (!top_down)
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(img.argb.begin() + static_cast<ptrdiff_t>(y) * w,
                       img.argb.begin() + static_cast<ptrdiff_t>(y + 1) * w,
                       img.argb.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w);
  return img;
}

bool IsTga16(std::span<const uint8_t> b) {
  return b.size() >= 18 && b[1] == 0 && (b[2] == 2 || b[2] == 10) && (b[16] == 15 || b[16] == 16);
}

}  // namespace

std::vector<uint8_t> EncodeTga(const uint32_t* argb, int width, int height, bool sixteen_bit,
                               bool rle) {
  // The zeroed header gives no id field, no colour map and a zero origin.
  std::vector<uint8_t> out(18, 0);
  out[2] = rle ? 10 : 2;
  out[12] = static_cast<uint8_t>(width);
  out[13] = static_cast<uint8_t>(width >> 8);
  out[14] = static_cast<uint8_t>(height);
  out[15] = static_cast<uint8_t>(height >> 8);
  out[16] = sixteen_bit ? 16 : 32;
  // Top-down rows match the order in which the input rows are read below.
  out[17] = static_cast<uint8_t>((sixteen_bit ? 1 : 8) | 0x20);  // alpha bits, top-down rows
  auto put = [&](uint32_t p) {
    if (sixteen_bit) {
      // The 16-bit form uses format 25, whose bit 15 is set from alpha 128 up, stored
      // little-endian.
      const uint16_t v = PackPixel16(25, p);
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    } else {
      // An ARGB word is stored as the bytes B, G, R, A, the TGA order for 32-bit pixels.
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
      out.push_back(static_cast<uint8_t>(p >> 24));
    }
  };
  // In 16-bit mode pixels are compared after packing, so colours that differ only in dropped low
  // bits join one run.
  auto same = [&](uint32_t a, uint32_t b) {
    return sixteen_bit ? PackPixel16(25, a) == PackPixel16(25, b) : a == b;
  };
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * width;
    if (!rle) {
      for (int x = 0; x < width; ++x) put(row[x]);
      continue;
    }
    // Packets never cross a row, as TGA readers expect.
    int x = 0;
    while (x < width) {
      // A run counts equal neighbours up to 128, the most a 7-bit count plus one can carry.
      int run = 1;
      while (x + run < width && run < 128 && same(row[x + run], row[x])) ++run;
      // For the row A A A B C C, this emits 0x82 A, then the literal 0x00 B, then 0x81 C.
      if (run >= 2) {
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        put(row[x]);
        x += run;
        continue;
      }
      int lit = 1;
      // A literal stops just before two equal pixels, so they can start the next run.
      while (x + lit < width && lit < 128 &&
             !(x + lit + 1 < width && same(row[x + lit], row[x + lit + 1])))
        ++lit;
      out.push_back(static_cast<uint8_t>(lit - 1));
      for (int k = 0; k < lit; ++k) put(row[x + k]);
      x += lit;
    }
  }
  return out;
}

namespace {
// Whether the pixel data of a TGA (of any depth; the 16-bit ones have their own decoder) covers
// its picture: the general decoder reads past the end as black, so a file cut short would be
// drawn with no word. "" when it does or when the bytes are no TGA.
std::string TgaDataProblem(std::span<const uint8_t> b) {
  constexpr size_t kHeader = 18;
  // A colour-map flag above 1 is taken as not a TGA, and the bytes are left to the general
  // decoder.
  if (b.size() < kHeader || b[1] > 1) return {};
  const uint8_t type = b[2];
  // These are the raw types 1 to 3 and their RLE forms 9 to 11.
  const bool rle = type == 9 || type == 10 || type == 11;
  if (!rle && type != 1 && type != 2 && type != 3) return {};
  const size_t map_entries = b[5] | b[6] << 8, map_bits = b[7];
  const size_t w = b[12] | b[13] << 8, h = b[14] | b[15] << 8, bits = b[16];
  // Depths that are not whole bytes (such as 15) are not checked here.
  if (w == 0 || h == 0 || bits == 0 || bits % 8 != 0) return {};
  const size_t pixel = bits / 8;
  // Skips the header, the id field and any colour map. For example, 256 entries of 24 bits take
  // 768 bytes.
  size_t pos = kHeader + b[0] + (b[1] ? map_entries * ((map_bits + 7) / 8) : 0);
  const size_t want = w * h;
  size_t got = 0;
  if (!rle) {
    got = pos <= b.size() ? (b.size() - pos) / pixel : 0;
  } else {
    while (got < want && pos < b.size()) {
      const uint8_t packet = b[pos++];
      const size_t count = (packet & 0x7F) + 1;
      const size_t bytes = packet & 0x80 ? pixel : count * pixel;
      // A packet cut short ends the count without adding its pixels.
      if (pos + bytes > b.size()) break;
      pos += bytes;
      got += count;
    }
  }
  // The last packet may run past the picture, so `got` can exceed `want` and still counts as
  // covering it.
  if (got >= want) return {};
  return std::string(rle ? "RLE " : "") + "TGA pixel data ends early: " + std::to_string(got) +
         " of its " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
}
}  // namespace

std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  if (IsTga16(bytes)) return DecodeTga16(bytes, error);
  if (std::string problem = TgaDataProblem(bytes); !problem.empty()) {
    if (error) *error = problem;
    return std::nullopt;
  }
  // stb takes the length as an int, so anything larger is refused before the casts below.
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) {
    if (error) *error = "empty or oversized image";
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  // A header may promise any size; what it promises is checked before anything is decoded, so a
  // damaged picture cannot ask for gigabytes. No picture of the game comes near the limit.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) &&
      (w > kMaxImageSide || h > kMaxImageSide)) {
    if (error)
      *error = "says it is " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels, more than the " + std::to_string(kMaxImageSide) +
               " a side pictures may be";
    return std::nullopt;
  }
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
    // RGBA bytes are reassembled into one ARGB word.
    img.argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
  stbi_image_free(rgba);
  return img;
}

uint16_t PackPixel16(uint32_t format, uint32_t argb) {
  // Channels are truncated by dropping low bits, so 0xFF becomes 31 in five bits and 0x07 becomes
  // 0.
  const uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  switch (format) {
    // 23 packs 5-6-5 with no alpha; 24 packs 5-5-5 with bit 15 always set; 25 sets bit 15 from
    // alpha 128 up; 26 is 4-4-4-4; 30 is 4-4-4 with an all-ones top nibble. For example, 25 turns
    // 0x80FF0000 into 0xFC00. Any other format gives 0.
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
  // Rows are read `pitch` pixels apart, so a pitch below the width would overlap them.
  if (!argb || width <= 0 || height <= 0 || pitch < width) {
    if (error) *error = "\"" + path.string() + "\": nothing to write";
    return false;
  }
  // Rows are packed tightly, width * 4 bytes apart, which drops any pitch padding.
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
  // Each chunk stb produces is appended, so the whole PNG sits in memory for the atomic write.
  auto sink = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  // An encoder that reports success but produced nothing also counts as a failure.
  if (!stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4) ||
      png.empty()) {
    if (error) *error = "\"" + path.string() + "\": PNG encoding failed";
    return false;
  }
  return WriteFileAtomic(path, png, error);
}

}  // namespace platform
