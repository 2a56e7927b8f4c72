/*
 * Reads language-pack manifests and chooses which pack a GameFiles serves. ParsePackManifest turns
 * Pack.ini text into a LanguagePack; FindPacks applies it to every folder under <root>/Lang to
 * list the choices, and SelectLanguage applies it to the one folder PackFolder names and hands the
 * result to GameFiles::SetLanguagePack. The root's own language is never read from disk: FindPacks
 * builds its entry in place and SelectLanguage clears the pack for it.
 */
#include "platform/LanguagePack.h"

#include <algorithm>

#include "platform/GameFiles.h"

namespace platform {

namespace {
// Also drops a trailing '\r', so a manifest with CRLF line ends reads like one with LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}
}  // namespace

bool ValidLanguageName(std::string_view language) {
  // Without '/', '\\' or '.', an accepted name joined by PackFolder stays a single folder name
  // under Lang/.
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
    // Only the first '=' splits, so "Font=A=B" gives the value "A=B"; a key given twice keeps its
    // last value.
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
    } else if (key == "LatinFont") {
      pack.latin_font = value;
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

std::vector<LanguagePack> FindPacks(const std::filesystem::path& root) {
  LanguagePack own;
  own.language = kRootLanguage;
  own.name = "繁體中文";
  own.encoding = TextEncoding::kBig5;
  own.font = "AR PL UMing TW";
  std::vector<LanguagePack> packs;
  std::error_code ec;
  // The error_code form yields no entries, instead of throwing, when Lang/ is missing or
  // unreadable.
  for (const auto& entry : std::filesystem::directory_iterator(root / "Lang", ec)) {
    std::string error;
    auto text = ReadFileBytes(entry.path() / "Pack.ini", &error);
    if (!text) continue;
    auto pack = ParsePackManifest(std::string(text->begin(), text->end()), &error);
    // A pack must name its own folder and not the root's language, so each listed pack is the one
    // SelectLanguage finds at PackFolder(root, language).
    if (!pack || pack->language == kRootLanguage ||
        pack->language != entry.path().filename().string())
      continue;
    pack->folder = entry.path();
    if (pack->name.empty()) pack->name = pack->language;
    packs.push_back(std::move(*pack));
  }
  // Directory order is the disk's: the choice is offered the same way on every machine.
  std::sort(packs.begin(), packs.end(),
            [](const auto& a, const auto& b) { return a.language < b.language; });
  // The root's entry goes in after sorting so that it always comes first.
  packs.insert(packs.begin(), std::move(own));
  return packs;
}

bool SelectLanguage(GameFiles& files, std::string_view language, std::string* error) {
  if (language.empty() || language == kRootLanguage) {
    files.SetLanguagePack({});
    return true;
  }
  const std::filesystem::path folder = PackFolder(files.Root(), language);
  std::string why;
  auto text = ReadFileBytes(folder / "Pack.ini", &why);
  std::optional<LanguagePack> pack;
  if (text) pack = ParsePackManifest(std::string(text->begin(), text->end()), &why);
  if (!pack) {
    if (error)
      *error = "no language pack \"" + std::string(language) +
               "\": " + (text ? (folder / "Pack.ini").string() + ": " : std::string()) + why;
    return false;
  }
  pack->folder = folder;
  files.SetLanguagePack(std::move(*pack));
  return true;
}

}  // namespace platform
