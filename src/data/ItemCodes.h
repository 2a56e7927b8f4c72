#pragma once
// The item type codes the engine treats apart from what the item table says of them. Every
// other item is what its row makes it; these few carry a rule of their own.
#include <cstdint>

// The purse: its tooltip adds the gold carried, and it is never used.
constexpr int32_t kPurseType = 1001;
// The portal scroll: its use is the town portal, and it is never used up.
constexpr int32_t kPortalScrollType = 2010;
// The items that always go to bag cell 1, whether or not it is free (and are not taken when it
// is not).
constexpr int32_t kFirstCellOneType = 1013;
constexpr int32_t kLastCellOneType = 1017;
constexpr bool AlwaysInCellOne(int32_t type_code) {
  return type_code >= kFirstCellOneType && type_code <= kLastCellOneType;
}
