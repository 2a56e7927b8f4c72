/*
 * Builds, on first use, one table of action names and their codes and looks codes up by name. The
 * table holds the named codes 0 to 22, six numbered families, four box codes, and then an "END"
 * row with code −1. The lookup compares names case-folded and returns the first match, so a name
 * listed twice resolves to its lower row.
 */
#include "anim/ActionCode.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/GameFiles.h"

const std::vector<ActionCodeRow>& ActionCodeTable() {
  // The lambda runs only on the first call; each later call returns the same static table.
  static const std::vector<ActionCodeRow> table = [] {
    std::vector<ActionCodeRow> t;
    auto add = [&](int code, const std::string& name) {
      ActionCodeRow r{code, {}};
      // Names longer than 15 characters are cut so that Name stays terminated.
      std::snprintf(r.Name, sizeof r.Name, "%s", name.c_str());
      t.push_back(r);
    };
    const char* named[] = {"NONE",    "BWALK",      "BRUN",    "BSTAND",  "DEAD",  "POWER",
                           "PICK_UP", "KNOK_BACK",  "HIT",     "BACTION", "PRAY",  "SIT",
                           "TIE",     "KNOCK_BACK", "BLOCK",   "TSTAND",  "TWALK", "TRUN",
                           "TTURN",   "BTURN",      "TACTION", "TTALK",   "JUMP"};
    for (int i = 0; i <= 22; ++i) add(i, named[i]);
    auto family = [&](int base, const char* prefix, int from, int to, int width) {
      for (int n = from; n <= to; ++n) {
        char num[8];
        // The number is zero-padded to the family's width. For example, width 2 and n = 5 give
        // "05", so ATTACK05 gets code 105, and HIT007 gets 507.
        std::snprintf(num, sizeof num, "%0*d", width, n);
        add(base + n, std::string(prefix) + num);
      }
    };
    family(100, "ATTACK", 0, 40, 2);
    family(200, "MAGIC", 0, 20, 2);
    family(300, "EFFECT", 0, 20, 2);
    add(401, "BOXCLOSE");
    add(402, "BOXOPEN");
    add(403, "BOXANM");
    add(411, "BOX001");
    family(500, "HIT", 1, 20, 3);
    family(600, "OBJ", 1, 20, 3);
    family(700, "FIREWALL", 1, 20, 3);
    add(-1, "END");
    return t;
  }();
  return table;
}

int ActionCodeOf(const char* name) {
  if (!name) return -1;
  const std::string key = platform::FoldCase(name);
  for (const auto& row : ActionCodeTable()) {
    // The search stops at the "END" sentinel, so its −1 can never be returned as a found code.
    if (std::strcmp(row.Name, "END") == 0) break;
    if (platform::FoldCase(row.Name) == key) return row.Code;
  }
  return -1;
}
