/*
 * Works out what a shop sells, draws the shop's half of the panel, and carries out buying and
 * selling. The entries in each item's Shop list decide both sides: ShopStock picks the items the
 * shop sells when the panel is built, and Buys checks what the counter takes. Draw and ControlAt
 * share one six-column grid of stock cells. Selected marks the entry that Buy takes; Buy and Sell
 * both go through AddItem and trace the items and gold that moved.
 */
#include "ui/ShopPanel.h"

#include <algorithm>
#include <cstdio>

#include "anim/HumanAnm.h"
#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/Font.h"
#include "gfx/Texture.h"
#include "ui/ItemPanel.h"

using platform::RECT;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

void Sheet(const platform::Texture* t, int left, int top, int right, int bottom, int x, int y) {
  if (!t) return;
  const RECT r{left, top, right, bottom};
  DrawSprite(static_cast<float>(x), static_cast<float>(y), t, &r, kWhite);
}

bool Inside(int x, int y, int x0, int y0, int x1, int y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// An entry holds the shop number below 1000 and its kind above that, and kind 1 or 3 means the
// shop sells the item. Example: 3007 is kind 3 at shop 7.
bool Sells(const ItemRec& r, int shop) {
  for (int32_t e : r.Shop)
    if (e % 1000 == shop && (e / 1000 == 1 || e / 1000 == 3)) return true;
  return false;
}

}  // namespace

std::vector<int32_t> ShopStock(int shop) {
  std::vector<int32_t> stock;
  // Items are taken in table order and collection stops at kMaxStock, so items further down a full
  // shop's list are never offered.
  for (size_t i = 0; i < Data.Items.size() && stock.size() < kMaxStock; ++i)
    if (Sells(Data.Items[i], shop)) stock.push_back(static_cast<int32_t>(i));
  return stock;
}

// Stock is filled from the item table once, here, at construction.
ShopPanel::ShopPanel(GameSession& game, int number, int title)
    : Number(number), Title(title), Stock(ShopStock(number)), game_(game) {
  LoadTexture(&art_, "Data\\Panel\\Shop.tga", platform::D3DFMT_A1R5G5B5);
}

ShopPanel::~ShopPanel() {
  ReleaseTexture(&art_);
}

int ShopPanel::ControlAt(int x, int y) const {
  // Buy and close are tested before the stock cells, so they win where boxes meet.
  if (Inside(x, y, 547, 149, 606, 196)) return SHOP_BUY;
  if (Inside(x, y, 609, 183, 645, 220)) return SHOP_CLOSE;
  for (size_t i = 0; i < Stock.size(); ++i) {
    // Six cells to a row, 56 pixels apart across and 54 down, each 48 pixels square. Example:
    // entry 7 is column 1, row 1, covering x 248 to 295 and y 142 to 189.
    const int c = static_cast<int>(i % 6), r = static_cast<int>(i / 6);
    if (Inside(x, y, 192 + 56 * c, 88 + 54 * r, 239 + 56 * c, 135 + 54 * r))
      return SHOP_STOCK + static_cast<int>(i);
  }
  return 0;
}

bool ShopPanel::OnCounter(int x, int y) {
  return Inside(x, y, 605, 28, 687, 171) || Inside(x, y, 190, 90, 519, 189);
}

void ShopPanel::Draw(const PanelKit& kit, int mouse_x, int mouse_y, uint32_t now, int pressed) {
  Sheet(art_, 1, 1, 360, 230, 170, 9);
  Sheet(art_, 1, 234, 182, 463, 529, 9);
  if (kit.Font180)
    DrawShadowText(kit.Font180, game_.Texts.Message.Get(Title), RECT{218, 26, 546, 66},
                   platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                   0xFF101010u, 0xFF808080u);
  // The keeper's foot point on the screen at (645, 158).
  if (Keeper) {
    // The keeper is placed at this point every frame, before UpdateStill runs.
    Keeper->PosX = 645;
    Keeper->PosY = 158;
    Keeper->UpdateStill(0, 0);
  }
  const int over = ControlAt(mouse_x, mouse_y);
  // A button shows pressed only while the mouse is still over the control it went down on.
  if (pressed == SHOP_BUY && over == SHOP_BUY) Sheet(art_, 366, 1, 427, 49, 547, 149);
  if (pressed == SHOP_CLOSE && over == SHOP_CLOSE) Sheet(art_, 431, 1, 469, 39, 609, 183);
  for (size_t i = 0; i < Stock.size(); ++i) {
    const ItemRec* rec = ItemAt(Stock[i]);
    if (!rec) continue;
    const int c = static_cast<int>(i % 6), r = static_cast<int>(i / 6);
    // Each icon sits one pixel right and down, except the one under the mouse, which is drawn a
    // pixel up and to the left of the others.
    const int shift = over == SHOP_STOCK + static_cast<int>(i) ? 0 : 1;
    const ItemIcon icon = PanelIcon(rec->TypeCode);
    const float x = static_cast<float>(197 + 56 * c + shift),
                y = static_cast<float>(93 + 54 * r + shift);
    // Larger items are shown in the same 38-pixel square as the small ones.
    const float w = static_cast<float>(icon.Src.right - icon.Src.left),
                h = static_cast<float>(icon.Src.bottom - icon.Src.top);
    // The scale fits the icon into 38 pixels while keeping its shape, and the result is centred.
    // Example: a 38 by 76 icon scales by 0.5 to 19 by 38 and moves 9.5 pixels right.
    const float scale = std::min(38.f / w, 38.f / h);
    if (kit.Icons[icon.Kind])
      DrawSpriteScaled(x + (38 - w * scale) / 2, y + (38 - h * scale) / 2, w * scale, h * scale,
                       kit.Icons[icon.Kind], &icon.Src, kWhite);
  }
  if (Selected >= 0 && static_cast<size_t>(Selected) < Stock.size()) {
    // The ring cycles through five 48-pixel frames of the cursor sheet, moving one step every 50
    // units of now.
    const int k = static_cast<int>((now / 50) % 5);
    Sheet(CursorTexture, 48 * k, 48, 48 * k + 47, 94, 193 + 56 * (Selected % 6),
          89 + 54 * (Selected / 6));
  }
}

int ShopPanel::Buy() {
  // A selection outside the stock means nothing is bought.
  if (Selected < 0 || static_cast<size_t>(Selected) >= Stock.size()) return 2;
  const int32_t item = Stock[static_cast<size_t>(Selected)];
  const ItemRec* rec = ItemAt(item);
  if (!rec) return 2;
  // The gold is noted first, so the trace records the change AddItem made.
  const int32_t gold = game_.Bag.Gold;
  const int r = AddItem(game_, item, 1, rec->BuyPrice, Number);
  if (r == 1) {
    // The item is traced only when its GoldValue is 0, and the gold only when it changed.
    if (rec->GoldValue == 0) TraceItem(game_, item, 1, "buy");
    if (game_.Bag.Gold != gold) TraceGold(game_, game_.Bag.Gold - gold);
  }
  return r;
}

bool ShopPanel::Buys(int32_t item) const {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return false;
  // Any kind of 2 or above buys, so a kind-3 entry both sells and buys the item.
  for (int32_t e : rec->Shop)
    if (e % 1000 == Number && e / 1000 >= 2) return true;
  return false;
}

int ShopPanel::Sell(int32_t item) {
  const ItemRec* rec = ItemAt(item);
  // Sell returns −2 only when the item has no record; otherwise it passes on AddItem's answer.
  if (!rec) return -2;
  const int32_t gold = game_.Bag.Gold;
  const int r = AddItem(game_, item, 2, rec->SellPrice, Number);
  if (r == 1) {
    // A sale traces one item leaving and the gold taken in.
    TraceItem(game_, item, -1, "sell");
    TraceGold(game_, game_.Bag.Gold - gold);
  }
  return r;
}
