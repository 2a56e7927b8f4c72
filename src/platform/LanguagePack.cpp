#include "platform/LanguagePack.h"

namespace platform {

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}
}  // namespace

bool ValidLanguageName(std::string_view language) {
  if (language.empty() || language.size() > 32) return false;
  for (char c : language)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-'))
      return false;
  return true;
}

std::optional<LanguagePack> ParsePackManifest(std::string_view text, std::string* error) {
  LanguagePack pack;
  bool have_encoding = false;
  int line_no = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + what;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++line_no;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("not a Key=value line");
    const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key == "Language") {
      if (!ValidLanguageName(value)) return fail("no usable language name");
      pack.language = value;
    } else if (key == "Name") {
      pack.name = value;
    } else if (key == "Encoding") {
      if (value == "UTF-8")
        pack.encoding = TextEncoding::kUtf8;
      else if (value == "Big5")
        pack.encoding = TextEncoding::kBig5;
      else
        return fail("encoding \"" + std::string(value) + "\" is neither UTF-8 nor Big5");
      have_encoding = true;
    } else if (key == "Font") {
      pack.font = value;
    } else if (key == "FontPackage") {
      pack.font_package = value;
    }
    // Keys of newer packs are passed over.
  }
  ++line_no;
  if (pack.language.empty()) return fail("no Language");
  if (!have_encoding) return fail("no Encoding");
  return pack;
}

std::filesystem::path PackFolder(const std::filesystem::path& root, std::string_view language) {
  return root / "Lang" / std::string(language);
}

}  // namespace platform
