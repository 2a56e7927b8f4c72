/*
 * Builds a Font by turning a LOGFONTA into a FontRequest and opening a FontFace, then lays out and
 * draws strings with it. Layout decodes the bytes into chars_ records of code point, advance and
 * width class, then splits them into lines_ and places each line in the rectangle. DrawTextA calls
 * Layout first and then reads both vectors to draw glyph masks and rule bars through the device.
 * Both vectors therefore hold only the most recent string.
 */
#include "platform/Font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/Big5.h"
#include "platform/Log.h"
#include "platform/TextBreak.h"

namespace platform {

HRESULT D3DXCreateFontIndirect(RenderDevice* device, const LOGFONTA* desc, Font** out,
                               const std::string& latin_face) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!device || !desc) return D3DERR_INVALIDCALL;
  FontRequest req;
  // One byte larger than lfFaceName and zero-filled, so the copied name ends in a zero even when
  // it fills all 32 bytes.
  char face[33] = {};
  std::memcpy(face, desc->lfFaceName, sizeof desc->lfFaceName);
  const bool utf8 = desc->lfCharSet == UTF8_CHARSET;
  req.family = utf8 ? std::string(face) : Big5ToUtf8(face);
  if (utf8) {
    // A UTF-8 face must draw 'A'; characters it lacks fall back to the Ming families, then to the
    // pack's Latin face when one is named.
    req.must_draw = 'A';
    req.fallbacks.assign(std::begin(kMingFamilies), std::end(kMingFamilies));
    if (!latin_face.empty()) req.fallbacks.push_back(latin_face);
  }
  // A negative height asks for the character height, a positive one for the cell height.
  req.pixel_height = desc->lfHeight == 0 ? 16 : std::abs(desc->lfHeight);
  req.pixel_width = std::abs(desc->lfWidth);
  req.weight = desc->lfWeight == 0 ? 400 : desc->lfWeight;
  req.italic = desc->lfItalic != 0;
  std::string error;
  auto f = FontFace::Open(req, &error);
  if (!f) {
    static bool told = false;
    if (!told) platform::LogProblem("meridian: text will not be drawn: %s\n", error.c_str());
    told = true;
    return E_OUTOFMEMORY;
  }
  *out = new Font(device, std::move(f), *desc);
  return D3D_OK;
}

Font::Font(RenderDevice* device, std::unique_ptr<FontFace> face, const LOGFONTA& desc)
    : DeviceResource(device), face_(std::move(face)), desc_(desc) {}

const std::vector<TextLine>& Font::Layout(const char* text, int count, const RECT& rect,
                                          uint32_t format) {
  chars_.clear();
  lines_.clear();
  if (!text) return lines_;
  const size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  const TextEncoding enc =
      desc_.lfCharSet == UTF8_CHARSET ? TextEncoding::kUtf8 : TextEncoding::kBig5;
  const bool single = format & DT_SINGLELINE;
  for (size_t i = 0; i < n;) {
    uint32_t cp = 0;
    const size_t used = CharBytes(enc, std::string_view(text + i, n - i), 0, &cp);
    i += used;
    // A decoded zero code point ends the string early, even inside an explicit count.
    if (cp == 0) break;
    if (cp == '\r') continue;
    if (cp == '\n') {
      // With DT_SINGLELINE, line feeds are dropped and the text runs on; otherwise each one stays
      // as a zero-width marker that ends a line.
      if (!single) chars_.push_back({'\n', 0, false});
      continue;
    }
    if (cp == '\t') cp = ' ';
    chars_.push_back({cp, face_->GlyphFor(cp).advance, CodepointColumns(cp) == 2});
  }

  // Lines: at line feeds, and with word wrap where the next character would pass the right
  // edge: after the last space, or between two characters of which one is Chinese, or (for a
  // word longer than the line) before the character that does not fit.
  const bool wrap = (format & DT_WORDBREAK) && !single;
  const int max_width = std::max(0, static_cast<int>(rect.right - rect.left));
  // brk is the last break point in the current line (-1 for none), and brk_width is the line's
  // width up to it. brk_next is where the next line starts: past a space, or at the Chinese
  // character itself.
  int begin = 0, width = 0, brk = -1, brk_width = 0, brk_next = 0;
  auto finish = [&](int end, int w, int next) {
    lines_.push_back({begin, end, w, 0, 0});
    begin = next;
    brk = -1;
  };
  for (int i = 0; i < static_cast<int>(chars_.size()); ++i) {
    const Char& c = chars_[static_cast<size_t>(i)];
    if (c.cp == '\n') {
      finish(i, width, i + 1);
      width = 0;
      continue;
    }
    if (wrap && i > begin) {
      const Char& prev = chars_[static_cast<size_t>(i - 1)];
      if (c.cp == ' ') {
        brk = i, brk_width = width, brk_next = i + 1;
      } else if ((c.wide || prev.wide) && !IsClosing(c.cp)) {
        // Between Chinese characters, but closing punctuation stays with what it closes.
        if (prev.cp != ' ') brk = i, brk_width = width, brk_next = i;
      }
      if (width + c.advance > max_width && c.cp != ' ') {
        // Example with 10-pixel characters, max_width 100 and "aaaa bbbbbbb": the space at 4
        // becomes the break point, and the b at 10 overflows. Line [0,4) ends at width 40; the
        // next line starts at 5 with 50 recounted, then 60.
        if (brk > begin) {
          // Start the new line after the break; recount its width.
          const int next = brk_next;
          finish(brk, brk_width, next);
          width = 0;
          for (int k = next; k < i; ++k) width += chars_[static_cast<size_t>(k)].advance;
        } else {
          // With no break point, the line ends before the character that does not fit. A lone
          // character wider than the line still gets its own line, since a line's first character
          // is never tested.
          finish(i, width, i);
          width = 0;
        }
      }
    }
    if (!(wrap && i == begin && c.cp == ' ' && !lines_.empty()))
      width += c.advance;
    else
      begin = i + 1;  // a wrapped line does not start with a space
  }
  // The last line is always added, so an empty string lays out as one empty line of width 0.
  lines_.push_back({begin, static_cast<int>(chars_.size()), width, 0, 0});
  // Spaces where a line was broken do not count towards its width.
  for (auto& l : lines_)
    while (l.end > l.begin && chars_[static_cast<size_t>(l.end - 1)].cp == ' ') {
      l.width -= chars_[static_cast<size_t>(l.end - 1)].advance;
      --l.end;
    }

  const int line_h = face_->LineHeight();
  const int total = line_h * static_cast<int>(lines_.size());
  int y = rect.top;
  if (format & DT_VCENTER) {
    // Integer centring: a 100-pixel rectangle with three 20-pixel lines starts them at top + 20;
    // text taller than the rectangle starts above its top.
    y = rect.top + (rect.bottom - rect.top - total) / 2;
  } else if (format & DT_BOTTOM) {
    y = rect.bottom - total;
  }
  for (auto& l : lines_) {
    l.x = rect.left;
    if (format & DT_CENTER) {
      l.x = rect.left + (max_width - l.width) / 2;
    } else if (format & DT_RIGHT) {
      l.x = rect.right - l.width;
    }
    l.y = y;
    y += line_h;
  }
  return lines_;
}

int Font::DrawTextA(const char* text, int count, RECT* rect, uint32_t format, uint32_t colour) {
  if (!rect || !text) return 0;
  const auto& lines = Layout(text, count, *rect, format);
  const int height = face_->LineHeight() * static_cast<int>(lines.size());
  // Only right and bottom change; left and top stay, and no device is needed.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  // Without a device, or when lost, nothing is drawn and 0 is returned instead of the height.
  if (!device_ || lost_) return 0;
  RECT clip = *rect;
  if (format & DT_NOCLIP) clip = RECT{-100000, -100000, 100000, 100000};
  const int ascent = face_->Ascent();
  for (const auto& l : lines) {
    int pen = l.x;
    const int baseline = l.y + ascent;
    for (int i = l.begin; i < l.end; ++i) {
      const Char& c = chars_[static_cast<size_t>(i)];
      const Glyph& g = face_->GlyphFor(c.cp);
      // Glyphs with no mask, such as a space, only move the pen.
      if (g.alpha)
        device_->DrawMask(g.alpha, g.width, g.height, pen + g.left, baseline - g.top, colour, clip);
      pen += c.advance;
    }
    static const uint8_t kSolid[4096] = {255, 255, 255, 255, 255, 255, 255, 255,
                                         255, 255, 255, 255, 255, 255, 255, 255};
    // Each bar row is drawn in pieces of at most 16 pixels, the filled start of kSolid, so a
    // 40-pixel line takes 16, 16 and 8.
    auto bar = [&](int yy, int thickness) {
      // Rules are drawn as solid masks one row at a time, within the width of the line.
      for (int t = 0; t < thickness; ++t)
        for (int x = 0; x < l.width; x += 16)
          device_->DrawMask(kSolid, std::min(16, l.width - x), 1, l.x + x, yy + t, colour, clip);
    };
    if (desc_.lfUnderline) bar(baseline + face_->UnderlineOffset(), face_->UnderlineThickness());
    if (desc_.lfStrikeOut) bar(baseline - ascent / 3, face_->UnderlineThickness());
  }
  return height;
}

}  // namespace platform
