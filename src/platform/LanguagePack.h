#pragma once
// A language pack: a folder Lang/<language>/ inside the game root holding the text files that
// differ from the root's, with their texts in UTF-8, and a manifest Pack.ini that names the
// language, the encoding of its texts and the font face they are drawn in:
//
//   Language=en
//   Name=English
//   Encoding=UTF-8
//   Font=Liberation Serif
//   LatinFont=DejaVu Serif
//   FontPackage=fonts-dejavu-core
//
// The root's own language (zh_TW, Big5) needs no pack.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextBreak.h"

namespace platform {

struct LanguagePack {
  std::string language;  // "en", "zh_CN"
  std::string name;      // as the language calls itself
  TextEncoding encoding = TextEncoding::kUtf8;
  std::string font;          // a fontconfig family, UTF-8
  std::string font_package;  // the Debian package that brings it
  std::string latin_font;    // drawn where neither the face nor the Ming face has a glyph
  std::filesystem::path folder;
};

// The language the root itself is written in: selecting it selects no pack.
constexpr std::string_view kRootLanguage = "zh_TW";

// A language name as --lang and settings.ini give it: letters, digits, '_' and '-'.
bool ValidLanguageName(std::string_view language);

// The manifest's text read; nullopt with "line N: what" when a line is not "Key=value" or the
// encoding or language is missing or unknown.
std::optional<LanguagePack> ParsePackManifest(std::string_view text, std::string* error);

// The folder a language's pack lives in: <root>/Lang/<language>.
std::filesystem::path PackFolder(const std::filesystem::path& root, std::string_view language);

// The languages a root offers, by language name: its own first (no folder), then each pack
// under Lang/ whose manifest reads.
std::vector<LanguagePack> FindPacks(const std::filesystem::path& root);

class GameFiles;
// Reads the language's pack over the root (the root's own language, or "", reads none): what
// --lang, settings.ini and the title's choice do. False, with the reason, when the pack is
// missing or its manifest does not read; the files keep their language then.
bool SelectLanguage(GameFiles& files, std::string_view language, std::string* error);

}  // namespace platform
