#pragma once
// One typeface at one pixel size and weight, with its glyphs cached: after a glyph's first use,
// asking for it again allocates nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct Glyph {
  int16_t left = 0;     // from the pen position to the bitmap's left edge
  int16_t top = 0;      // from the baseline up to the bitmap's top edge
  int16_t advance = 0;  // pen advance in pixels
  uint16_t width = 0, height = 0;
  const uint8_t* alpha = nullptr;  // width × height coverage, 0–255
};

struct FontRequest {
  std::string family;  // UTF-8
  int pixel_height = 16;
  int pixel_width = 0;  // 0: as the height asks
  int weight = 400;
  bool italic = false;
  // A character the face must have: a face that lacks it is passed over for the stand-ins.
  uint32_t must_draw = 0x7D30;  // 細: Traditional Chinese
  // Families asked in turn for a character the face lacks, before its own replacement box.
  std::vector<std::string> fallbacks = {};
};

// The Traditional Chinese Ming faces, best first: what stands in for a missing family, and where
// a pack's face finds the Chinese characters it lacks.
extern const char* const kMingFamilies[4];

class FontFace {
 public:
  // The face fontconfig finds for the family, or a Traditional Chinese Ming face when the family
  // is not installed or lacks the request's must_draw character; null (with the reason) when
  // there is none.
  static std::unique_ptr<FontFace> Open(const FontRequest& request, std::string* error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const Glyph& GlyphFor(uint32_t codepoint);
  // Whether the face itself (not a fallback) has a glyph for the character.
  bool Has(uint32_t codepoint) const;
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }  // positive, below the baseline
  int LineHeight() const { return ascent_ + descent_; }
  int UnderlineOffset() const { return underline_offset_; }  // below the baseline
  int UnderlineThickness() const { return underline_thickness_; }
  const std::string& File() const { return file_; }
  const std::string& FamilyName() const { return family_; }

 private:
  FontFace() = default;
  const Glyph& Render(uint32_t codepoint);
  // The first fallback that has the character, opened at this face's size when first needed.
  FontFace* FallbackFor(uint32_t codepoint);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<uint32_t, Glyph> cache_;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t block_used_ = 0;
  int ascent_ = 0, descent_ = 0, underline_offset_ = 1, underline_thickness_ = 1;
  bool bold_ = false, italic_ = false;
  std::string file_, family_;
  FontRequest request_;
  std::vector<std::unique_ptr<FontFace>> fallbacks_;  // null where the family is not installed
  bool fallbacks_opened_ = false;
};

}  // namespace platform
