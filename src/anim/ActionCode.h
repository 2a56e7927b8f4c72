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
