#pragma once
// Where a font family's file is: fontconfig on the host, the page's own table in a browser.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A character every stand-in must have: 細, so that the stand-in draws Traditional Chinese.
constexpr uint32_t kMingProbe = 0x7D30;

// The family asked for, then the Traditional Chinese Ming faces that stand in for a missing one.
// scripts/web.sh packs the files of the same list for the page.
inline std::vector<std::string> FontCandidates(const std::string& family) {
  return {
      family,         "AR PL UMing TW", "AR PL UMing HK", "Noto Serif CJK TC", "Noto Sans CJK TC",
      "AR PL UKai TW"};
}

// The file (and face index in it) of the first candidate that is installed and can draw
// must_draw (0: any; the stand-ins: kMingProbe), with the family name found; false when none
// is. With `alone`, only the family itself is tried.
bool FindFont(const std::string& family, uint32_t must_draw, bool alone, std::string* file,
              int* index, std::string* found);

}  // namespace platform
