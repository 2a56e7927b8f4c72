// The page's font lookup. A browser has no fontconfig: scripts/web.sh asks the host's fontconfig
// for the families the game can ask for, packs their files under /fonts and lists them there, one
// a line: "family<TAB>file<TAB>face index". The page then draws with the very files the native
// build draws with.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/FontFind.h"

namespace platform {

namespace {

constexpr const char* kFontTable = "/fonts/fonts.list";

struct Listed {
  std::string file;
  int index = 0;
};

struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

const std::map<std::string, Listed, NoCase>& FontTable() {
  static std::map<std::string, Listed, NoCase> table;
  static std::once_flag once;
  std::call_once(once, [] {
    std::ifstream in(kFontTable);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string family, file, index;
      if (std::getline(fields, family, '\t') && std::getline(fields, file, '\t') &&
          std::getline(fields, index))
        table.emplace(family, Listed{file, std::atoi(index.c_str())});
    }
  });
  return table;
}

// Whether the face can draw the character, as fontconfig's character set says natively.
bool Draws(const Listed& listed, uint32_t codepoint) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool draws = false;
  if (FT_Init_FreeType(&library) == 0) {
    if (FT_New_Face(library, listed.file.c_str(), listed.index, &face) == 0) {
      draws = codepoint == 0 || FT_Get_Char_Index(face, codepoint) != 0;
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
  }
  return draws;
}

}  // namespace

bool FindFont(const std::string& family, uint32_t must_draw, bool alone, std::string* file,
              int* index, std::string* found) {
  const auto& table = FontTable();
  const std::vector<std::string> candidates = FontCandidates(family);
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (alone && i > 0) break;
    auto it = table.find(candidates[i]);
    if (candidates[i].empty() || it == table.end()) continue;
    if (must_draw != 0 && !Draws(it->second, i == 0 ? must_draw : kMingProbe)) continue;
    *file = it->second.file;
    *index = it->second.index;
    *found = it->first;
    return true;
  }
  return false;
}

}  // namespace platform
