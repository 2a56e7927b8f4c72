// Possessions: things on the ground picked up and boxes opened, the bag's items used and put on
// quick keys, the standing rule of healing, and the shop.
#include <optional>

#include "anim/HumanAnm.h"
#include "app/ReplaySteps.h"
#include "data/BoxState.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "map/GroundItems.h"
#include "map/Map.h"
#include "platform/KeyCodes.h"
#include "platform/Messages.h"
#include "script/Script.h"
#include "ui/ItemPanel.h"
#include "ui/Panel.h"
#include "ui/ShopPanel.h"
#include "ui/TalkWindow.h"

using namespace platform;  // the window messages

namespace replay {
namespace {

int BagCount(const GameSession& game, int type) {
  int n = 0;
  for (int i = 0; i < kBagCells; ++i)
    if (game.Bag.Cells[i] >= 0 && TypeOf(game.Bag.Cells[i]) == type) ++n;
  return n;
}

// The middle of a bag cell in the item panel (or the shop's lower half) scrolled to `offset`;
// none when the cell is not in view.
std::optional<Point> CellPoint(int cell, int offset) {
  const int v = cell - offset;
  if (v < 0 || v >= kVisibleCells) return std::nullopt;
  const Point at{260 + 56 * (v / kBagRows), 300 + 56 * (v % kBagRows)};
  if (ItemControlAt(at.x, at.y, offset) != ITEM_CELL + v) return std::nullopt;
  return at;
}

const ItemPanel* OpenItems(const TMAP& map) {
  return map.Panels.Open ? map.Panels.Open->Items.get() : nullptr;
}

// A point of the shop's control, found by its own hit test.
std::optional<Point> ShopPoint(const ShopPanel& shop, int control) {
  for (int py = 20; py < 300; py += 4)
    for (int px = 180; px < 700; px += 4)
      if (shop.ControlAt(px, py) == control) {
        const Point at{px + 6, py + 6};
        if (shop.ControlAt(at.x, at.y) != control) return std::nullopt;
        return at;
      }
  return std::nullopt;
}

// A thing picked up or opened is gone: done once whatever it started has been read through.
bool Settled(Turn& t) {
  if (t.map->Script.State == SCRIPT_IDLE && t.map->Talk.Mode == TALK_CLOSED) return true;
  t.ReadOn();
  return false;
}

// The rest of a turn of picking up or opening: failing when `late`, reading a running script
// through, else one turn of clicking the thing: the mouse onto it while it is in view (`at`),
// the press a frame later once the world finds it under the mouse (`hovered`), or a walk
// towards its place on the map (`where`) while it is out of view; at most once in 700 ms.
bool ClickOnGround(Turn& t, const char* late, std::optional<Point> at, bool hovered, Point where) {
  if (t.spent > t.Within(1, 60)) {
    t.target_serial = 0;
    return t.Fail(late);
  }
  if (t.map->Script.State != SCRIPT_IDLE) {
    t.ReadOn();
    return false;
  }
  if (t.phase == 1) {
    // Hovering is found when the world is drawn: the press comes a frame after the mouse.
    if (at && hovered) {
      PostMouse(t.host, WM_LBUTTONDOWN, t.aim);
      t.phase = 2;
    } else {
      t.phase = 0;
    }
    return false;
  }
  if (t.now - t.last_click_ms < 700) return false;
  t.last_click_ms = t.now;
  if (at) {
    t.aim = *at;
    PostMouse(t.host, WM_MOUSEMOVE, *at);
    t.phase = 1;
  } else if (t.map->SubState == SUB_FREE) {
    t.aim = AimToward(*t.map, where);
    PostMouse(t.host, WM_LBUTTONDOWN, t.aim);
    t.phase = 2;
  }
  return false;
}

// The phase after the bag has been closed again, waiting for the step's own sign of success.
constexpr int kBagClosed = 6;

// The bag opened (E), the mouse onto the item of that type, then on quick key `quick_key` (1-4)
// pressed, or 0 for a right click on it, and the bag closed.
bool WorkTheBag(Turn& t, int type, int quick_key) {
  TMAP& map = *t.map;
  const ItemPanel* items = OpenItems(map);
  const auto key = static_cast<uint8_t>(DIK_1 + quick_key - 1);
  switch (t.phase) {
    case 0:
      if (map.Script.State != SCRIPT_IDLE || map.SubState != SUB_FREE) return false;
      if (BagCellOf(t.game, type) < 0) return t.Fail("found no such item in the bag");
      if (map.Panels.OpenType() != PANEL_ITEM) KeyDown(t.host, DIK_E);
      return t.To(1);
    case 1:
      KeyUp(t.host, DIK_E);
      return t.To(2);
    case 2: {
      if (!items || items->Shop || t.frames < 2) return false;
      const std::optional<Point> at = CellPoint(BagCellOf(t.game, type), items->Offset);
      if (!at) return t.Fail("found the item beyond the bag's first page");
      t.aim = *at;
      PostMouse(t.host, WM_MOUSEMOVE, *at);
      return t.To(3);
    }
    case 3:
      if (quick_key)
        KeyDown(t.host, key);
      else
        PostMouse(t.host, WM_RBUTTONDOWN, t.aim);
      return t.To(4);
    case 4:
      if (quick_key)
        KeyUp(t.host, key);
      else
        PostMouse(t.host, WM_RBUTTONUP, t.aim);
      return t.To(5);
    case 5:
      if (t.frames < 2) return false;
      if (map.Panels.OpenType() == PANEL_ITEM) {
        KeyDown(t.host, DIK_E);
        KeyUp(t.host, DIK_E);
      }
      return t.To(kBagClosed);
    default:
      return false;
  }
}

// The shop open now; none (failing once it has been waited for too long) when there is none.
const ShopPanel* OpenShop(Turn& t) {
  const ItemPanel* items = OpenItems(*t.map);
  if (items && items->Shop) return items->Shop.get();
  if (t.spent > 10000) t.Fail("found no shop open");
  return nullptr;
}

}  // namespace

int TypeOf(int32_t item) {
  const ItemRec* rec = item >= 0 ? ItemAt(item) : nullptr;
  return rec ? rec->TypeCode : 0;
}

int BagCellOf(const GameSession& game, int type) {
  for (int i = 0; i < kBagCells; ++i)
    if (game.Bag.Cells[i] >= 0 && TypeOf(game.Bag.Cells[i]) == type) return i;
  return -1;
}

bool Pick(Turn& t) {
  const TMAP& map = *t.map;
  if (t.phase == 2) {
    t.Release();
    return false;
  }
  // WHAT is a type code (1001 and over) or a box slot; the nearest such item is the one.
  const int what = t.Arg(0);
  if (t.target_serial == 0) {
    float best = 1e12f;
    for (const GroundItem& g : map.Content.GroundItems) {
      const bool match = what >= 1001 ? TypeOf(g.Item) == what : g.Slot == what;
      const float dx = t.map->Hero() ? t.map->Hero()->PosX - g.X : 0,
                  dy = t.map->Hero() ? t.map->Hero()->PosY - g.Y : 0;
      if (match && dx * dx + dy * dy < best) best = dx * dx + dy * dy, t.target_serial = g.Serial;
    }
    if (t.target_serial == 0) return t.Fail("found no such item on the ground");
  }
  const GroundItem* item = nullptr;
  for (const GroundItem& g : map.Content.GroundItems)
    if (g.Serial == t.target_serial) item = &g;
  if (!item) {
    if (!Settled(t)) return false;
    t.target_serial = 0;
    return true;
  }
  const Point at{item->X - map.CameraX + kGroundIconW / 2,
                 item->Y - map.CameraY + kGroundIconH / 2};
  const bool seen = at.x >= 8 && at.x < 792 && at.y >= 8 && at.y < 470;
  return ClickOnGround(t, "did not pick it up in time", seen ? std::optional(at) : std::nullopt,
                       map.Loot.HoverItem == t.target_serial, {item->X, item->Y});
}

bool Open(Turn& t) {
  const TMAP& map = *t.map;
  if (t.phase == 2) {
    t.Release();
    return false;
  }
  const int slot = t.Arg(0);
  const HumanAnm* box = nullptr;
  for (const auto& b : map.Content.Boxes)
    if (b->ID == slot) box = b.get();
  // An opened box's slot is taken (and its figure may go).
  if (slot < 0 || slot >= kBoxSlots || t.game.Boxes[slot] == -1 || !box) return Settled(t);
  return ClickOnGround(t, "did not open it in time", FigurePoint(*box),
                       map.HoverBox >= 0 && map.Loot.HoverFigure == box,
                       {static_cast<int>(box->PosX), static_cast<int>(box->PosY)});
}

bool Use(Turn& t) {
  // Done when the bag says the item was used.
  if (t.phase == kBagClosed && t.ItemEventSince("use")) return true;
  if (t.spent > 10000) return t.Fail("was not done in time");
  return WorkTheBag(t, t.Arg(0), 0);
}

bool Quick(Turn& t) {
  const int type = t.Arg(0), key = t.Arg(1);
  if (t.phase == kBagClosed) {
    const int32_t q = t.game.Bag.QuickSlots[key - 1].Content;
    if (q >= 0 && TypeOf(q) == type) return true;
  }
  if (t.spent > 10000) return t.Fail("was not done in time");
  if (key < 1 || key > 4) return t.Fail("names no quick key (1-4)");
  return WorkTheBag(t, type, key);
}

bool Portal(Turn& t) {
  // Done when the scroll has led to another map, loaded and at rest.
  if (t.phase == kBagClosed && t.step_map != t.map->MapName() && t.map->Floor.Loaded() &&
      t.map->Script.State == SCRIPT_IDLE)
    return true;
  if (t.spent > 30000) return t.Fail("did not lead to another map in time");
  return WorkTheBag(t, kPortalScrollType, 0);
}

bool Heal(Turn& t) {
  t.heal_type = t.Arg(0);
  t.heal_pct = t.Arg(1);
  return true;
}

bool Buy(Turn& t) {
  const ShopPanel* shop = OpenShop(t);
  if (!shop) return false;
  const int type = t.Arg(0);
  const int want = t.step.args.size() > 1 ? t.Arg(1) : 1;
  if (t.phase == 0) t.count_before = BagCount(t.game, type);
  if (BagCount(t.game, type) - t.count_before >= want) return true;
  if (t.spent > 20000) return t.Fail("bought too little (too little gold or room?)");
  int entry = -1;
  for (size_t i = 0; i < shop->Stock.size(); ++i)
    if (TypeOf(shop->Stock[i]) == type) entry = static_cast<int>(i);
  if (entry < 0) return t.Fail("found no such item for sale");
  // The item picked from the stock, then the buy button; phase 4 buys the next one.
  std::optional<Point> at;
  switch (t.phase) {
    case 0:
    case 4:
      if (!(at = ShopPoint(*shop, SHOP_STOCK + entry))) return false;
      t.aim = *at;
      PostMouse(t.host, WM_LBUTTONDOWN, *at);
      return t.To(1);
    case 1:
      PostMouse(t.host, WM_LBUTTONUP, t.aim);
      return t.To(2);
    case 2:
      if (!(at = ShopPoint(*shop, SHOP_BUY))) return false;
      t.aim = *at;
      PostMouse(t.host, WM_LBUTTONDOWN, *at);
      return t.To(3);
    case 3:
      PostMouse(t.host, WM_LBUTTONUP, t.aim);
      return t.To(5);
    default:
      if (t.frames > 3) t.phase = 4;
      return false;
  }
}

bool Sell(Turn& t) {
  const ShopPanel* shop = OpenShop(t);
  if (!shop) return false;
  const int type = t.Arg(0);
  if (t.phase == 0) t.count_before = BagCount(t.game, type);
  if (BagCount(t.game, type) - t.count_before <= -1) return true;
  if (t.spent > 20000) return t.Fail("was not sold (does the shop take it?)");
  // The item lifted from the bag, carried to the counter and let go; phase 4 tries again.
  const ItemPanel& items = *OpenItems(*t.map);
  const int cell = BagCellOf(t.game, type);
  switch (t.phase) {
    case 0:
    case 4: {
      const std::optional<Point> at = cell < 0 ? std::nullopt : CellPoint(cell, items.Offset);
      if (!at) return t.Fail("found no such item in view in the bag");
      t.aim = *at;
      PostMouse(t.host, WM_LBUTTONDOWN, *at);
      return t.To(1);
    }
    case 1:
      if (t.frames < 20) return false;  // held long enough to lift it
      PostMouse(t.host, WM_MOUSEMOVE, {640, 100});
      return t.To(2);
    case 2:
      PostMouse(t.host, WM_LBUTTONUP, {640, 100});
      return t.To(3);
    default:
      if (t.frames > 20) t.phase = 4;
      return false;
  }
}

bool Close(Turn& t) {
  const TMAP& map = *t.map;
  if (!map.Panels.Open) return true;
  if (t.spent > 10000) return t.Fail("did not close the panel");
  // The shop by its own close button, any other panel by Escape; phase 3 waits for it to go.
  if (t.phase == 0) {
    const ItemPanel* items = OpenItems(map);
    if (const std::optional<Point> at =
            items && items->Shop ? ShopPoint(*items->Shop, SHOP_CLOSE) : std::nullopt) {
      t.aim = *at;
      PostMouse(t.host, WM_LBUTTONDOWN, *at);
      return t.To(1);
    }
    KeyDown(t.host, DIK_ESCAPE);
    return t.To(2);
  }
  if (t.phase == 1) PostMouse(t.host, WM_LBUTTONUP, t.aim);
  if (t.phase == 2) KeyUp(t.host, DIK_ESCAPE);
  if (t.phase < 3) return t.To(3);
  if (t.frames > 10) t.phase = 0;
  return false;
}

}  // namespace replay
