// The host's font lookup: fontconfig finds the file of a family.
#include "platform/FontFind.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace platform {

bool FindFont(const std::string& family, uint32_t must_draw, bool alone, std::string* file,
              int* index, std::string* found) {
  static std::once_flag init;
  std::call_once(init, [] { FcInit(); });
  const std::vector<std::string> candidates = FontCandidates(family);
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (alone && i > 0) break;
    const char* name = candidates[i].c_str();
    if (!*name) continue;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    // fontconfig answers with its closest font even for a family that is not installed, so the
    // match counts only if one of its family names equals the name asked for.
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) continue;
    FcChar8* fam = nullptr;
    FcChar8* path = nullptr;
    int idx = 0;
    FcCharSet* chars = nullptr;
    // A face may carry several family names ("DejaVu Serif" and "DejaVu Serif Condensed").
    bool named = false;
    for (int k = 0; !named && FcPatternGetString(match, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
      named = FcStrCmpIgnoreCase(fam, reinterpret_cast<const FcChar8*>(name)) == 0;
    bool ok = named && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
              FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
              (must_draw == 0 || FcCharSetHasChar(chars, i == 0 ? must_draw : kMingProbe));
    if (ok) {
      FcPatternGetInteger(match, FC_INDEX, 0, &idx);
      *file = reinterpret_cast<const char*>(path);
      *index = idx;
      *found = reinterpret_cast<const char*>(fam);
    }
    // fam and path point into the match, which is why they are copied into the outputs before it
    // is destroyed.
    FcPatternDestroy(match);
    if (ok) return true;
  }
  return false;
}

}  // namespace platform
