#pragma once
// The pictures of the items and of the panels that show them: the four icon sheets
// "Itemicon11/22/23/12" (by size kind), the ground sheet "SItem" (by table position), the item
// panel "ItemPanel" and the shop "Shop".
#include <vector>

#include "art/PanelArt.h"

namespace demo {

// `types`: the item table's type codes in table order.
std::vector<PanelPicture> DrawItemArt(const std::vector<int>& types);

}  // namespace demo
