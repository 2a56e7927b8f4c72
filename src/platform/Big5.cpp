/*
 * Decodes Big5 text through a table built once from the C library's iconv, with one code point per
 * lead/trail pair and 0 for a pair with no character. The user-defined lead ranges skip iconv and
 * are computed straight into the private use area. Decoding walks one character at a time through
 * DecodeBig5, and UTF-8 output is encoded by hand from the decoded code points. Encoding to Big5
 * opens a fresh iconv converter on each call and writes '?' for every sequence it cannot convert.
 */
#include "platform/Big5.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <vector>

namespace platform {
namespace {

// Index of a trail byte among the 157 trail values of a lead byte.
int TrailIndex(uint8_t t) {
  // Trail bytes 0x40–0x7E map to 0–62 and 0xA1–0xFE map to 63–156. For example, 0xA1 gives 63, and
  // together the two ranges make the 157 trail positions.
  return t <= 0x7E ? t - 0x40 : t - 0xA1 + 63;
}

// Each lead byte owns a block of 157 consecutive code points. Lead 0xFA with trail 0x40 gives
// 0xE000, lead 0x8F with trail 0x40 gives 0xE311 + 157 = 0xE3AE, and lead 0x81 with trail 0xA1
// gives 0xEEB8 + 63. Any other lead returns 0.
uint32_t UserDefined(uint8_t lead, uint8_t trail) {
  const int t = TrailIndex(trail);
  if (lead >= 0xFA) return 0xE000 + (lead - 0xFA) * 157 + t;
  if (lead >= 0x8E && lead <= 0xA0) return 0xE311 + (lead - 0x8E) * 157 + t;
  if (lead >= 0x81 && lead <= 0x8D) return 0xEEB8 + (lead - 0x81) * 157 + t;
  return 0;
}

// Code points of every lead/trail pair, built once through the C library's converter.
const std::vector<uint32_t>& Table() {
  static const std::vector<uint32_t> table = [] {
    // 126 lead bytes (0x81–0xFE) times 157 trails; a 0 entry decodes to the replacement character.
    std::vector<uint32_t> t(126 * 157, 0);
    iconv_t cd = iconv_open("UTF-32LE", "BIG5");
    for (int lead = 0x81; lead <= 0xFE; ++lead)
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (!IsBig5Trail(static_cast<uint8_t>(trail))) continue;
        uint32_t& slot = t[(lead - 0x81) * 157 + TrailIndex(static_cast<uint8_t>(trail))];
        // Leads up to 0xA0 and from 0xFA on take the arithmetic mapping and never consult iconv.
        if ((lead <= 0xA0) || lead >= 0xFA) {
          slot = UserDefined(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
          continue;
        }
        // If the converter failed to open, the standard pairs stay 0.
        if (cd == reinterpret_cast<iconv_t>(-1)) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        uint8_t out[8] = {};
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 2, ol = sizeof out;
        // Resets the converter's shift state, so a pair that failed before cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Exactly 4 bytes consumed from the output means one UTF-32LE code unit, which is
        // assembled low byte first.
        if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 4)
          slot = static_cast<uint32_t>(out[0]) | out[1] << 8 | out[2] << 16 |
                 static_cast<uint32_t>(out[3]) << 24;
      }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return t;
  }();
  return table;
}

// Encodes one code point in 1 to 4 bytes. For example, U+4E2D is 3 bytes: 0xE4 from 0x4E2D >> 12,
// 0xB8 from the middle six bits 0x38, and 0xAD from the low six bits 0x2D.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void PrepareBig5() {
  Table();
}

uint32_t DecodeBig5(const uint8_t* s, size_t n, size_t* used) {
  *used = 1;
  // Empty input returns 0 with a length of 1.
  if (n == 0) return 0;
  const uint8_t c = s[0];
  if (c < 0x80) return c;
  // A lead byte at the end of the input, or one followed by a non-trail byte, consumes only
  // itself.
  if (!IsBig5Lead(c) || n < 2 || !IsBig5Trail(s[1])) return kReplacementChar;
  *used = 2;
  const uint32_t cp = Table()[(c - 0x81) * 157 + TrailIndex(s[1])];
  return cp ? cp : kReplacementChar;
}

std::u32string Big5ToUtf32(std::string_view big5) {
  std::u32string out;
  const auto* p = reinterpret_cast<const uint8_t*>(big5.data());
  // Each step advances by at least one byte, so the loop always ends.
  for (size_t i = 0; i < big5.size();) {
    size_t used = 1;
    out += static_cast<char32_t>(DecodeBig5(p + i, big5.size() - i, &used));
    i += used;
  }
  return out;
}

std::string Big5ToUtf8(std::string_view big5) {
  std::string out;
  for (const char32_t cp : Big5ToUtf32(big5)) AppendUtf8(out, cp);
  return out;
}

std::string Utf8ToBig5(std::string_view utf8) {
  iconv_t cd = iconv_open("BIG5", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  // The output starts at twice the input size plus 4 and is trimmed at the end.
  std::string in(utf8), out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size(), dst_left = out.size();
  while (src_left > 0) {
    // A successful call has consumed all the input; any error falls through to the replacement
    // path.
    if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
    // With no room left for the '?', conversion stops and keeps what it has.
    if (dst_left == 0) break;
    // A character Big5 lacks (or a broken sequence) becomes '?', one UTF-8 sequence at a time.
    *dst++ = '?';
    --dst_left;
    ++src;
    --src_left;
    // Skips the UTF-8 continuation bytes (10xxxxxx) of the sequence that was replaced.
    while (src_left > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
      ++src;
      --src_left;
    }
  }
  iconv_close(cd);
  // Drops the unused tail of the buffer.
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace platform
