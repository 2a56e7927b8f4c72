#pragma once
// The item panel (a part of TPanel, alone or under the shop): a six-column window over the
// bag's 120 cells with its scroll thumb, dragging and swapping items, using them with the right
// button, quick slot keys, the arrange button, the status line and the item tooltip.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ItemCodes.h"
#include "platform/D3DTypes.h"
#include "platform/Font.h"
#include "platform/Keyboard.h"
#include "platform/TextBreak.h"
#include "platform/Texture.h"

class ShopPanel;
struct GameSession;

// What the host lends the panel: its three fonts and its sounds (the spare slot is the host's
// and holds the last item sound loaded).
struct PanelKit {
  platform::Font* Font140 = nullptr;
  platform::Font* Font180 = nullptr;
  platform::Font* Font200 = nullptr;
  int Click = -1, Error = -1, Gold = -1;
  int* Spare = nullptr;
  // The four icon sheets by size kind (1-4), loaded by the item panel.
  platform::Texture* Icons[5] = {};
};

// Controls under the mouse.
enum ItemControl : int {
  ITEM_NONE = 0,
  ITEM_SCROLL_LEFT = 1,
  ITEM_SCROLL_RIGHT = 2,
  ITEM_ARRANGE = 3,
  ITEM_THUMB = 4,
  SHOP_BUY = 11,
  SHOP_CLOSE = 12,
  ITEM_CELL = 100,   // + the visible cell 0-29
  SHOP_STOCK = 500,  // + the stock entry 0-11
};

constexpr int kVisibleCells = 30;
constexpr int kMaxScroll = 90;
constexpr int kMaxStock = 12;
constexpr int kTipLineBytes = 24;
constexpr int kTipMaxLines = 16;
constexpr uint32_t kStatusMs = 3500;
constexpr uint32_t kLongPressMs = 200;
constexpr uint32_t kTipRestMs = 299;

// The status line's messages.
enum ItemPanelMessage : int {
  MSG_SHOP_WELCOME = 1,
  MSG_ITEM_HELP = 2,
  MSG_NO_GOLD = 3,
  MSG_NOT_BOUGHT = 4,
  MSG_NO_ROOM = 5,
  MSG_NO_QUICK = 6,
  MSG_NO_USE = 8,     // a right click on an item that does nothing when used
  MSG_LEVEL_LOW = 9,  // a right click on an item above the hero's level
};

// The price line a tooltip gains while the shop is open: what the shop asks for its stock, what
// its counter pays for the hero's own things, or that it takes none of them.
enum TooltipPriceMessage : int {
  MSG_PRICE_BUY = 16,
  MSG_PRICE_SELL = 17,
  MSG_PRICE_NOT_BOUGHT = 18,
};

// The item panel's control at a screen point with the window scrolled to `offset` cells.
int ItemControlAt(int x, int y, int offset);
// The thumb's left edge for an offset, and the offset a thumb dragged to mouse x gives.
int ThumbX(int offset);
int ThumbOffset(int mouse_x);
// An item's panel icon: the sheet by size kind (1-4) and the source rectangle.
struct ItemIcon {
  int Kind = 1;
  platform::RECT Src{};
};
ItemIcon PanelIcon(int32_t type_code);
// A description cut into tooltip lines: at carriage returns, at most 16 lines. A Big5 line keeps
// at most 24 bytes of whole characters (a longer one is cut); a pack's UTF-8 line is wrapped at
// 24 columns as its language breaks lines, never inside a character.
std::vector<std::string> TooltipLines(const std::string& text,
                                      platform::TextEncoding enc = platform::TextEncoding::kBig5);
// Whether a screen point lies on the item panel's art, on the shop's (`shop`) or on the main
// panel: a right click there is meant for a panel, never an order to close it.
bool OnPanels(int x, int y, bool shop);
// Lands a lifted item (`item`, lifted from `from`) at `cell` of `cells`: onto an empty cell it
// goes with its top-left there; onto another item the two swap top-lefts when both fit once
// the other is lifted. False, the cells untouched, when it cannot land there.
bool LandItem(int32_t* cells, int32_t item, int from, int cell);

class ItemPanel {
 public:
  // The item panel (shop null) or the shop's lower half.
  ItemPanel(GameSession& game, const PanelKit& kit, std::unique_ptr<ShopPanel> shop);
  // A drag in progress goes back into the bag.
  ~ItemPanel();
  ItemPanel(const ItemPanel&) = delete;
  ItemPanel& operator=(const ItemPanel&) = delete;

  void Show(int mouse_x, int mouse_y, uint32_t now);
  void LButtonDown(int x, int y, uint32_t now);
  void LButtonUp(int x, int y, uint32_t now);
  // Over an item: uses it, or says in the status line why not. Off every panel: closes.
  void RButtonUp(int x, int y, uint32_t now);
  // Escape closes the item panel and the shop; 1-4 (item panel only) set quick slots. True when
  // the map must not see the keys.
  bool Keys(const platform::KeyEvent* events, size_t count, int mouse_x, int mouse_y, uint32_t now);
  // Drawn last, above the main panel.
  void DrawTooltip(uint32_t now);
  // The status line shows a message for 3500 ms.
  void SetStatus(int message, uint32_t now);
  int StatusMessage(uint32_t now) const;

  // Set when the panel asks to be closed; the map deletes it at its next frame.
  bool Closing = false;
  int Offset = 0;
  int Pressed = ITEM_NONE;
  uint32_t PressTick = 0;
  int PressedCell = -1;
  int LastUsedItem = -1;
  std::unique_ptr<ShopPanel> Shop;

 private:
  void Release(int control, int x, int y, uint32_t now);
  void DrawGrid(int mouse_x, int mouse_y);
  void DrawItem(int32_t item, int col, int row, bool framed, bool hovered);
  void PlayItemSound(int number);
  // The top-left cell of the item at a visible cell, −1 for none.
  int ItemAtVisible(int v) const;
  // The top-left cell of the item drawn under a screen point (the whole of its picture, the
  // gaps between its cells included), −1 for none.
  int ItemUnder(int x, int y) const;

  GameSession& game_;
  PanelKit kit_;
  platform::Texture* art_ = nullptr;
  int status_ = MSG_ITEM_HELP;
  uint32_t status_tick_ = 0;
  bool status_timed_ = false;
  // The tooltip: the mouse's resting point and since when; the hovered item and its box.
  int rest_x_ = -1, rest_y_ = -1;
  uint32_t rest_since_ = 0;
  int32_t tip_item_ = -1;
  bool tip_in_stock_ = false;  // the hovered item is the shop's, not the hero's
  int tip_right_ = 0, tip_top_ = 0;
};
