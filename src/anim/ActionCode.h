#pragma once
// The action names and codes shared by animation files, actors, effects and scripts.
#include <cstdint>
#include <vector>

struct ActionCodeRow {
  int32_t Code;
  char Name[16];
};

// Every row in order, ending with "END" (code −1).
const std::vector<ActionCodeRow>& ActionCodeTable();
// The code of the first row with that name (any letter case) before "END", or −1.
int ActionCodeOf(const char* name);

// The codes the engine itself shows or tests. Animation files and scripts see the same numbers.
enum ActionCodeName : int32_t {
  ACT_NONE = 0,
  ACT_BWALK = 1,
  ACT_BRUN = 2,
  ACT_BSTAND = 3,
  ACT_DEAD = 4,
  ACT_POWER = 5,
  ACT_PICK_UP = 6,
  ACT_HIT = 8,
  ACT_BACTION = 9,
  ACT_KNOCK_BACK = 13,
  ACT_BLOCK = 14,
  ACT_TSTAND = 15,
  ACT_TWALK = 16,
  ACT_TRUN = 17,
  ACT_TTURN = 18,
  ACT_BTURN = 19,
  ACT_TACTION = 20,
  ACT_TTALK = 21,
  ACT_JUMP = 22,
  ACT_BOXCLOSE = 401,
  ACT_BOXOPEN = 402,
  ACT_BOXANM = 403,
  ACT_BOX001 = 411,
};
// Numbered families: ATTACK00-40, MAGIC00-20 and EFFECT00-20 count from their base, HIT001-020,
// OBJ001-020 and FIREWALL001-020 from their base + 1.
enum ActionFamily : int32_t {
  ACT_ATTACK = 100,
  ACT_MAGIC = 200,
  ACT_EFFECT = 300,
  ACT_HIT_SPARK = 500,
  ACT_OBJ = 600,
  ACT_FIREWALL = 700,
};
