/*
 * Runs the bag window over the session's bag and its held item. Free helpers map screen points to
 * controls, cut icons from the sheets, break tooltip text, and land dragged items on a copy of the
 * bag cells. The host calls Show each frame, then DrawTooltip, and forwards mouse and key events.
 * LButtonDown records the pressed control and lifts an item. LButtonUp, or a press held past
 * kLongPressMs that Show notices, hands the control to Release, which scrolls, arranges, buys,
 * sells or drops the held item. Show records the hovered item and how long the mouse has rested,
 * and DrawTooltip reads both in the same frame.
 */
#include "ui/ItemPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/SoundBank.h"
#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/Font.h"
#include "gfx/Texture.h"
#include "platform/GameFiles.h"
#include "platform/KeyCodes.h"
#include "ui/MainPanel.h"
#include "ui/ShopPanel.h"

using platform::RECT;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTipColour = 0xFFFBEAA4u;
// Cells are 56 pixels apart. Each cell's hit box spans 52 pixels, from its corner to corner + 51
// inclusive.
constexpr int kCellStep = 56;
constexpr int kGridX = 235, kGridY = 275;  // the first visible cell's hit box corner

void Sheet(const platform::Texture* t, int left, int top, int right, int bottom, int x, int y) {
  if (!t) return;
  const RECT r{left, top, right, bottom};
  DrawSprite(static_cast<float>(x), static_cast<float>(y), t, &r, kWhite);
}

// Both edges are inclusive.
bool Inside(int x, int y, int x0, int y0, int x1, int y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Returns 0 when the item has no record.
int KindOfItem(int32_t item) {
  const ItemRec* r = ItemAt(item);
  return r ? r->Kind() : 0;
}

// The item's area from its cell's hit box corner: its cells at 56 pixels less the 6-pixel gap
// (50, 106 or 162 pixels a side).
void ItemArea(int kind, int* w, int* h) {
  int cols = 1, rows = 1;
  ItemShape(kind, &cols, &rows);
  *w = cols * 56 - 6, *h = rows * 56 - 6;
}

// A cell holds either the item at its top-left (0 or more), -1 when empty, or -(100 + top-left)
// when it is covered by a larger item. For example, -107 leads to cell 7, but only when cell 7
// really holds an item. Any other value, and any cell out of range, gives -1.
int TopLeftOf(const int32_t* cells, int cell) {
  if (cell < 0 || cell >= kBagCells) return -1;
  const int32_t v = cells[cell];
  if (v >= 0) return cell;
  if (v <= -100 && -v - 100 < kBagCells && cells[-v - 100] >= 0) return -v - 100;
  return -1;
}

// Indexed by size kind 1-4. Entry 0 is never loaded.
const char* const kIconSheets[5] = {nullptr, "Data\\Panel\\Itemicon11.tga",
                                    "Data\\Panel\\Itemicon22.tga", "Data\\Panel\\Itemicon23.tga",
                                    "Data\\Panel\\Itemicon12.tga"};

}  // namespace

// Tests run in order: the two scroll arrows, arrange, the thumb, then the visible cells. The
// visible index runs down a column first, so v / kBagRows is the column and v % kBagRows the row.
int ItemControlAt(int x, int y, int offset) {
  (void)offset;
  if (Inside(x, y, 180, 295, 213, 361)) return ITEM_SCROLL_LEFT;
  if (Inside(x, y, 583, 295, 616, 361)) return ITEM_SCROLL_RIGHT;
  if (Inside(x, y, 237, 555, 256, 573)) return ITEM_ARRANGE;
  const int tx = ThumbX(offset);
  if (Inside(x, y, tx, 259, tx + 15, 272)) return ITEM_THUMB;
  for (int v = 0; v < kVisibleCells; ++v) {
    const int col = v / kBagRows, row = v % kBagRows;
    if (Inside(x, y, kGridX + kCellStep * col, kGridY + kCellStep * row,
               kGridX + 51 + kCellStep * col, kGridY + 51 + kCellStep * row))
      return ITEM_CELL + v;
  }
  return ITEM_NONE;
}

// Offset 0 puts the thumb at x 230, and offset 90 puts it at 230 + 322.1, which truncates to 552.
int ThumbX(int offset) {
  return static_cast<int>(offset * 3.5789473 + 230);
}

// Maps the mouse back to an offset rounded down to a multiple of 5 and then clamped. Mouse x 400
// gives (38000 - 21850) / 340 = 47, then 47 / 5 = 9, so offset 45. Points left of 230 clamp to 0.
int ThumbOffset(int mouse_x) {
  const int offset = 5 * ((mouse_x * 95 - 21850) / 340 / 5);
  return std::clamp(offset, 0, kMaxScroll);
}

// The thousands digit picks the sheet, and any other value falls back to sheet 1. n is the
// zero-based index within that sheet, kept non-negative by the added 1000. Code 2005 gives kind 2
// and n 4; with four icons per row that is column 0, row 1, so the rectangle is {0, 110, 110,
// 220}. Kind 4 keeps the 13-per-row default.
ItemIcon PanelIcon(int32_t type_code) {
  ItemIcon icon;
  icon.Kind = type_code / 1000;
  if (icon.Kind < 1 || icon.Kind > 4) icon.Kind = 1;
  const int n = ((type_code - 1) % 1000 + 1000) % 1000;
  int w = 38, h = 38, per_row = 13;
  switch (icon.Kind) {
    case 2:
      w = 110, h = 110, per_row = 4;
      break;
    case 3:
      w = 110, h = 166, per_row = 4;
      break;
    case 4:
      w = 38, h = 110;
      break;
    default:
      break;
  }
  const int left = n % per_row * w, top = n / per_row * h;
  icon.Src = {left, top, left + w, top + h};
  return icon;
}

// Each carriage return ends a segment, and one line feed touching it on either side is dropped.
// Empty text still yields one empty line, and a trailing '\r' adds a final empty line. Output
// stops at kTipMaxLines, even in the middle of a segment.
std::vector<std::string> TooltipLines(const std::string& text, platform::TextEncoding enc) {
  std::vector<std::string> lines;
  auto full = [&] { return static_cast<int>(lines.size()) >= kTipMaxLines; };
  size_t at = 0;
  while (at <= text.size() && !full()) {
    size_t end = text.find('\r', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(at, end - at);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    size_t next = 0;
    if (enc == platform::TextEncoding::kBig5) {
      // Big5 gets one line per segment, with only the part BreakLine keeps within kTipLineBytes;
      // the rest of the segment is dropped.
      lines.emplace_back(
          line.substr(0, platform::BreakLine(enc, line, kTipLineBytes, kTipLineBytes, &next)));
    } else {
      do {
        const size_t n = platform::BreakLine(enc, line, kTipLineBytes, line.size(), &next);
        lines.emplace_back(line.substr(0, n));
        // The loop advances by the next start BreakLine reports rather than by the kept length n.
        // The do-while gives even an empty segment one line.
        line.remove_prefix(next);
      } while (!line.empty() && !full());
    }
    // The last segment had no '\r' after it; otherwise the scan resumes just past the '\r'.
    if (end == text.size()) break;
    at = end + 1;
  }
  return lines;
}

bool OnPanels(int x, int y, bool shop) {
  // The item panel and its two ornaments; the shop's two pieces above it.
  static constexpr RECT kItemArt[] = {
      {146, 218, 655, 579}, {128, 414, 178, 458}, {620, 414, 670, 458}};
  static constexpr RECT kShopArt[] = {{170, 9, 529, 238}, {529, 9, 710, 238}};
  auto in = [x, y](const RECT& r) { return Inside(x, y, r.left, r.top, r.right, r.bottom); };
  if (std::any_of(std::begin(kItemArt), std::end(kItemArt), in)) return true;
  if (shop && std::any_of(std::begin(kShopArt), std::end(kShopArt), in)) return true;
  return HitMainPanel(x, y) != ZONE_NONE || MainPanelTipZone(x, y) != TIP_NONE;
}

// Every placement is tried on a copy, and the cells are overwritten only when all of them succeed.
// PlaceItem returning 1 means the item fit. Placing -1 lifts the other item off its area. Dropping
// onto a cell that is neither empty nor part of a valid item fails.
bool LandItem(int32_t* cells, int32_t item, int from, int cell) {
  const int kind = KindOfItem(item);
  if (cell < 0 || cell >= kBagCells || !ItemAt(item)) return false;
  int32_t copy[kBagCells];
  std::memcpy(copy, cells, sizeof copy);
  const int other_top = TopLeftOf(copy, cell);
  if (copy[cell] == -1) {
    if (PlaceItem(copy, kind, cell, item) != 1) return false;
  } else if (other_top >= 0) {
    // Both must fit once the other item is lifted: the dragged one at the other's top-left,
    // the other at the dragged one's old place.
    const int32_t other = copy[other_top];
    const int other_kind = KindOfItem(other);
    if (PlaceItem(copy, other_kind, other_top, -1) != 1) return false;
    if (PlaceItem(copy, kind, other_top, item) != 1) return false;
    if (PlaceItem(copy, other_kind, from, other) != 1) return false;
  } else {
    return false;
  }
  std::memcpy(cells, copy, sizeof copy);
  return true;
}

// The icon sheets are loaded into this panel's own copy of the kit, and the destructor releases
// them from there.
ItemPanel::ItemPanel(GameSession& game, const PanelKit& kit, std::unique_ptr<ShopPanel> shop)
    : Shop(std::move(shop)), game_(game), kit_(kit) {
  LoadTexture(&art_, "Data\\Panel\\ItemPanel.tga", platform::D3DFMT_A8R8G8B8);
  for (int k = 1; k <= 4; ++k)
    LoadTexture(&kit_.Icons[k], kIconSheets[k], platform::D3DFMT_A1R5G5B5);
  status_ = Shop ? MSG_SHOP_WELCOME : MSG_ITEM_HELP;
}

ItemPanel::~ItemPanel() {
  // The held item goes back into the bag before the textures are released.
  ReturnHeldItem(game_);
  ReleaseTexture(&art_);
  for (auto*& t : kit_.Icons) ReleaseTexture(&t);
}

void ItemPanel::SetStatus(int message, uint32_t now) {
  status_ = message;
  status_tick_ = now;
  status_timed_ = true;
}

// Unsigned subtraction keeps the elapsed time right across a tick wrap, and the limit is
// inclusive. A message set at 1000 still shows at 4500 and gives way to the default at 4501.
int ItemPanel::StatusMessage(uint32_t now) const {
  if (status_timed_ && now - status_tick_ <= kStatusMs) return status_;
  return Shop ? MSG_SHOP_WELCOME : MSG_ITEM_HELP;
}

// Only the last item sound stays loaded: the host's spare slot is released and refilled. If the
// new wave fails to load, the previous one is kept.
void ItemPanel::PlayItemSound(int number) {
  if (!kit_.Spare) return;
  char name[64];
  std::snprintf(name, sizeof name, "Data\\Wave\\ItemDown\\%d.wav", number);
  const int handle = LoadWave(name);
  if (handle < 0) return;
  ReleaseWave(kit_.Spare);
  *kit_.Spare = handle;
  PlayWave(handle, 0);
}

int ItemPanel::ItemAtVisible(int v) const {
  if (v < 0 || v >= kVisibleCells) return -1;
  return TopLeftOf(game_.Bag.Cells, Offset + v);
}

// Tests each item's whole picture area, not just its 52-pixel cell boxes. For an item whose left
// column has scrolled out, the column is clamped to 0, as when it is drawn.
int ItemPanel::ItemUnder(int x, int y) const {
  for (int v = 0; v < kVisibleCells; ++v) {
    const int top = ItemAtVisible(v);
    if (top < 0) continue;
    const int col = std::max(top / kBagRows - Offset / kBagRows, 0), row = top % kBagRows;
    int w, h;
    ItemArea(KindOfItem(game_.Bag.Cells[top]), &w, &h);
    const int x0 = kGridX + kCellStep * col, y0 = kGridY + kCellStep * row;
    if (Inside(x, y, x0, y0, x0 + w - 1, y0 + h - 1)) return top;
  }
  return -1;
}

void ItemPanel::DrawItem(int32_t item, int col, int row, bool framed, bool hovered) {
  const ItemRec* rec = ItemAt(item);
  if (!rec) return;
  const ItemIcon icon = PanelIcon(rec->TypeCode);
  // A hovered item is drawn one pixel up and left of its resting place.
  const int shift = hovered ? 0 : 1;
  const int x = 240 + kCellStep * col + shift, y = 280 + kCellStep * row + shift;
  if (icon.Kind == 1) {
    Sheet(kit_.Icons[1], icon.Src.left, icon.Src.top, icon.Src.right, icon.Src.bottom, x, y);
  } else {
    // Larger icons sit 8 pixels up and left, over a frame cut from the cursor sheet for their
    // kind.
    if (framed) {
      static const RECT kFrames[5] = {
          {}, {}, {0, 402, 109, 511}, {111, 346, 220, 511}, {222, 402, 275, 511}};
      const RECT& f = kFrames[icon.Kind];
      Sheet(CursorTexture, f.left, f.top, f.right, f.bottom, x - 8, y - 8);
    }
    Sheet(kit_.Icons[icon.Kind], icon.Src.left, icon.Src.top, icon.Src.right, icon.Src.bottom,
          x - 8, y - 8);
  }
  // Each quick slot holding this item overlays its key number, 1-4.
  for (int s = 0; s < 4; ++s)
    if (game_.Bag.QuickSlots[s].Content == item && kit_.Font140) {
      char digit[4];
      std::snprintf(digit, sizeof digit, "%d", s + 1);
      RECT r{x, y, x + 50, y + 20};
      kit_.Font140->DrawTextA(digit, -1, &r, platform::DT_LEFT | platform::DT_TOP, kWhite);
    }
}

// drawn[] keeps an item that shows in several visible cells from being drawn more than once. The
// tooltip target is reset here every frame and set again only for the hovered item.
void ItemPanel::DrawGrid(int mouse_x, int mouse_y) {
  bool drawn[kBagCells] = {};
  tip_item_ = -1;
  tip_in_stock_ = false;
  const int under = ItemUnder(mouse_x, mouse_y);
  for (int v = 0; v < kVisibleCells; ++v) {
    const int top = ItemAtVisible(v);
    if (top < 0 || drawn[top]) continue;
    drawn[top] = true;
    // An item whose left column has scrolled out is drawn from the first visible column.
    const int col = std::max(top / kBagRows - Offset / kBagRows, 0), row = top % kBagRows;
    const int32_t item = game_.Bag.Cells[top];
    const bool hovered = top == under;
    DrawItem(item, col, row, true, hovered);
    if (hovered) {
      tip_item_ = item;
      // DrawTooltip places the box's left edge at tip_right_ - 218.
      tip_right_ = 263 + kCellStep * col;
      tip_top_ = 303 + kCellStep * row;
    }
  }
}

void ItemPanel::Show(int mouse_x, int mouse_y, uint32_t now) {
  // The thumb follows the mouse while held; another control held past 200 ms acts once.
  if (Pressed == ITEM_THUMB) Offset = ThumbOffset(mouse_x);
  // Cell presses are drags and never fire on a long press; the thumb tracks the mouse instead.
  const bool cell = Pressed >= ITEM_CELL && Pressed < SHOP_STOCK;
  if (Pressed != ITEM_NONE && Pressed != ITEM_THUMB && !cell && now - PressTick > kLongPressMs) {
    const int control = Pressed;
    Pressed = ITEM_NONE;
    Release(control, mouse_x, mouse_y, now);
  }
  // The shop is drawn first, and the held item's icon last, so the dragged icon lies over
  // everything drawn here.
  if (Shop) Shop->Draw(kit_, mouse_x, mouse_y, now, Pressed);
  Sheet(art_, 1, 1, 510, 362, 146, 218);
  Sheet(art_, 89, 371, 140, 415, 128, 414);
  Sheet(art_, 144, 371, 195, 415, 620, 414);
  Sheet(art_, 90, 419, 105, 432, ThumbX(Offset), 259);
  const int over = ItemControlAt(mouse_x, mouse_y, Offset);
  if (Pressed == ITEM_SCROLL_LEFT && over == Pressed) Sheet(art_, 1, 369, 37, 438, 179, 294);
  if (Pressed == ITEM_SCROLL_RIGHT && over == Pressed) Sheet(art_, 42, 369, 78, 438, 582, 294);
  if (Pressed == ITEM_ARRANGE && over == Pressed) Sheet(art_, 1, 442, 23, 463, 237, 555);
  if (kit_.Font180) {
    const int message = StatusMessage(now);
    char line[300];
    if (Shop && message == MSG_SHOP_WELCOME)
      std::snprintf(line, sizeof line, "%s %d", game_.Texts.Message.Get(MSG_SHOP_WELCOME),
                    game_.Bag.Gold);
    else
      std::snprintf(line, sizeof line, "%s", game_.Texts.Message.Get(message));
    DrawShadowText(kit_.Font180, line, RECT{262, 233, 532, 258},
                   platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                   0xFFFFFFFFu, 0xFF000000u);
  }
  DrawGrid(mouse_x, mouse_y);
  // Shop stock gets a tooltip only when no bag item is hovered. The stock grid is six entries
  // across, 56 pixels wide and 54 tall.
  if (Shop && tip_item_ < 0) {
    const int c = Shop->ControlAt(mouse_x, mouse_y);
    if (c >= SHOP_STOCK) {
      const int i = c - SHOP_STOCK;
      tip_item_ = Shop->Stock[static_cast<size_t>(i)];
      tip_in_stock_ = true;
      tip_right_ = 225 + kCellStep * (i % 6);
      tip_top_ = 121 + 54 * (i / 6);
    }
  }
  if (game_.Held.Item >= 0)
    if (const ItemRec* rec = ItemAt(game_.Held.Item)) {
      const ItemIcon icon = PanelIcon(rec->TypeCode);
      Sheet(kit_.Icons[icon.Kind], icon.Src.left, icon.Src.top, icon.Src.right, icon.Src.bottom,
            mouse_x - 18, mouse_y - 18);
    }
  // Any movement restarts the rest timer that DrawTooltip waits on.
  if (mouse_x != rest_x_ || mouse_y != rest_y_) {
    rest_x_ = mouse_x;
    rest_y_ = mouse_y;
    rest_since_ = now;
  }
}

void ItemPanel::DrawTooltip(uint32_t now) {
  // No tooltip is shown while an item is being dragged, or until the mouse has rested more than
  // kTipRestMs.
  if (tip_item_ < 0 || game_.Held.Item >= 0 || now - rest_since_ <= kTipRestMs) return;
  const ItemRec* rec = ItemAt(tip_item_);
  if (!rec || !kit_.Font180) return;
  std::string text = rec->Description;
  if (rec->TypeCode == kPurseType) text += std::to_string(game_.Bag.Gold);
  if (Shop && rec->TypeCode != kPurseType) {
    // The price goes after a '\r' so TooltipLines starts it on its own line.
    text += '\r';
    if (tip_in_stock_)
      text += MessageWithNumber(game_.Texts.Message.Get(MSG_PRICE_BUY), rec->BuyPrice);
    else if (Shop->Buys(tip_item_))
      text += MessageWithNumber(game_.Texts.Message.Get(MSG_PRICE_SELL), rec->SellPrice);
    else
      text += game_.Texts.Message.Get(MSG_PRICE_NOT_BOUGHT);
  }
  const std::vector<std::string> lines =
      TooltipLines(text, GameRoot ? GameRoot->Encoding() : platform::TextEncoding::kBig5);
  const int n = static_cast<int>(lines.size());
  int top = tip_top_;
  // A box that would pass y 600 flips above its item. With tip_top_ 500 and 4 lines, 500 + 112 =
  // 612, so top becomes 388.
  if (top + 28 * n > 600) top -= 28 * n;
  const int left = tip_right_ - 218;
  const RECT bg{202, 372, 342, 402};
  for (int i = 0; i < n; ++i) {
    const int y = top + 28 * i;
    if (art_)
      DrawSpriteScaled(static_cast<float>(left), static_cast<float>(y), 218, 28, art_, &bg, kWhite);
    RECT r{left + 10, y, left + 208, y + 28};
    kit_.Font180->DrawTextA(lines[static_cast<size_t>(i)].c_str(), -1, &r,
                            platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                            kTipColour);
  }
}

// A press on a cell lifts the item there, and PressedCell remembers where it came from. Cells play
// no click sound. Shop controls are checked only when no item-panel control is under the mouse.
void ItemPanel::LButtonDown(int x, int y, uint32_t now) {
  PressTick = now;
  Pressed = ItemControlAt(x, y, Offset);
  PressedCell = -1;
  if (Pressed >= ITEM_CELL) {
    const int cell = Offset + Pressed - ITEM_CELL;
    if (LiftItem(game_, cell)) PressedCell = cell;
    return;
  }
  if (Pressed == ITEM_NONE && Shop) Pressed = Shop->ControlAt(x, y);
  if (Pressed != ITEM_NONE) PlayWave(kit_.Click, 0);
}

void ItemPanel::LButtonUp(int x, int y, uint32_t now) {
  if (Pressed == ITEM_NONE && game_.Held.Item < 0) return;
  const int control = Pressed;
  Pressed = ITEM_NONE;
  Release(control, x, y, now);
}

// With nothing held, a control acts when the button comes up over it, or anywhere once the press
// has lasted past kLongPressMs. Selecting a stock entry needs the release over the same entry.
void ItemPanel::Release(int control, int x, int y, uint32_t now) {
  const int over = ItemControlAt(x, y, Offset);
  if (game_.Held.Item < 0) {
    const int shop_over = Shop && over == ITEM_NONE ? Shop->ControlAt(x, y) : ITEM_NONE;
    if (control == ITEM_SCROLL_LEFT && (over == control || now - PressTick > kLongPressMs)) {
      if (Offset - 5 >= 0) Offset -= 5;
    } else if (control == ITEM_SCROLL_RIGHT &&
               (over == control || now - PressTick > kLongPressMs)) {
      if (Offset + 5 <= kMaxScroll) Offset += 5;
    } else if (control == ITEM_ARRANGE && (over == control || now - PressTick > kLongPressMs)) {
      ArrangeBag(game_);
    } else if (Shop && control == SHOP_CLOSE &&
               (shop_over == control || now - PressTick > kLongPressMs)) {
      Closing = true;
    } else if (Shop && control >= SHOP_STOCK && shop_over == control) {
      Shop->Selected = control - SHOP_STOCK;
    } else if (Shop && control == SHOP_BUY &&
               (shop_over == control || now - PressTick > kLongPressMs)) {
      const int r = Shop->Buy();
      // Shop::Buy returns -1 for too little gold, 0 for no room and 1 for a purchase.
      if (r == -1 || r == 0) {
        SetStatus(r == -1 ? MSG_NO_GOLD : MSG_NO_ROOM, now);
        PlayWave(kit_.Error, 0);
      } else if (r == 1) {
        PlayWave(kit_.Gold, 0);
      }
    }
    return;
  }
  const int32_t item = game_.Held.Item;
  const int from = game_.Held.TopLeft;
  const ItemRec* rec = ItemAt(item);
  // A held item released off the cells is sold when it is over the shop counter and the shop takes
  // it. Otherwise it goes back into the bag.
  if (over < ITEM_CELL) {
    if (Shop && ShopPanel::OnCounter(x, y)) {
      if (Shop->Sell(item) == 1) {
        game_.Held = {};
        PlayWave(kit_.Gold, 0);
        return;
      }
      ReturnHeldItem(game_);
      SetStatus(MSG_NOT_BOUGHT, now);
      PlayWave(kit_.Error, 0);
      return;
    }
    ReturnHeldItem(game_);
    return;
  }
  const int cell = Offset + over - ITEM_CELL;
  // The drop sound plays for any release over a cell, even one that ends with the item returned.
  if (rec) PlayItemSound(rec->DropSound);
  // Releasing on the very cell it was lifted from returns the item rather than landing it.
  if (cell != PressedCell && LandItem(game_.Bag.Cells, item, from, cell)) {
    game_.Held = {};
    return;
  }
  ReturnHeldItem(game_);
}

void ItemPanel::RButtonUp(int x, int y, uint32_t now) {
  LastUsedItem = -1;
  // The item whose picture is under the mouse: a click between two of its cells is on it too.
  const int top = ItemUnder(x, y);
  if (top < 0) {
    // A click on no item closes the panel only when nothing is pressed or held and the point is
    // off every panel's art.
    if (Pressed == ITEM_NONE && game_.Held.Item < 0 && !OnPanels(x, y, Shop != nullptr))
      Closing = true;
    return;
  }
  const int32_t item = game_.Bag.Cells[top];
  const ItemRec* rec = ItemAt(item);
  if (!rec || rec->TypeCode == kPurseType) return;
  // The count before use lets TraceItem log how many the use removed. The verdict is read only
  // when consuming fails, to choose between the level and no-use messages.
  const int before = BagItemCount(game_, item);
  const ItemUse verdict = UseVerdict(game_, item);
  if (ConsumeItem(game_, item, top) == 1) {
    UseItem(game_, item);
    LastUsedItem = item;
    TraceItem(game_, item, BagItemCount(game_, item) - before, "use");
    PlayItemSound(rec->UseSound);
  } else {
    PlayItemSound(rec->RefuseSound);
    SetStatus(verdict == ItemUse::kLevelTooLow ? MSG_LEVEL_LOW : MSG_NO_USE, now);
  }
}

bool ItemPanel::Keys(const platform::KeyEvent* events, size_t count, int mouse_x, int mouse_y,
                     uint32_t now) {
  for (size_t i = 0; i < count; ++i) {
    // Only key-down events count; the high bit of data marks a key press.
    if (!(events[i].data & 0x80)) continue;
    const uint8_t code = events[i].code;
    if (code == DIK_ESCAPE) {
      Closing = true;
      return true;
    }
    // The shop closes on Escape like every panel; its other keys are the map's.
    if (Shop || code < DIK_1 || code > DIK_4) continue;
    const int over = ItemControlAt(mouse_x, mouse_y, Offset);
    const int top = over >= ITEM_CELL ? ItemAtVisible(over - ITEM_CELL) : -1;
    // Without a shop, a digit key over no item is still swallowed.
    if (top < 0) return true;
    const int32_t item = game_.Bag.Cells[top];
    const ItemRec* rec = ItemAt(item);
    // DIK_1 through DIK_4 are consecutive DirectInput codes, so this gives slots 0-3.
    const int slot = code - DIK_1;
    if (!rec || !rec->QuickSlot) {
      SetStatus(MSG_NO_QUICK, now);
      PlayWave(kit_.Error, 0);
      return true;
    }
    // Pressing the key of the slot already holding this item empties that slot.
    if (game_.Bag.QuickSlots[slot].Content == item) {
      game_.Bag.QuickSlots[slot].Content = -1;
      game_.Bag.QuickSelected = -1;
      return true;
    }
    // An item sits in one quick slot at most, so it is taken out of any other slot first.
    for (SlotKey& k : game_.Bag.QuickSlots)
      if (k.Content == item) k.Content = -1;
    game_.Bag.QuickSlots[slot].Content = item;
    game_.Bag.QuickSlots[slot].KeyCode = code;
    game_.Bag.QuickSelected = slot;
    return true;
  }
  return false;
}
