#include "map/PanelFocus.h"

#include <iterator>
#include <vector>

#include "data/GameSession.h"
#include "map/Map.h"
#include "platform/KeyCodes.h"
#include "platform/Mouse.h"
#include "ui/OptionPanel.h"
#include "ui/ShopPanel.h"

using platform::Action;
using platform::PadButton;
using ui::Nav;
using ui::Spot;

namespace {
constexpr const char* kOwnerNames[] = {"talk",  "death", "bag",    "shop",
                                       "skill", "quest", "option", "controls"};
// A talk choice's line around the point the mouse would press it at.
constexpr int kChoiceHalfWidth = 90, kChoiceHalfHeight = 8;
// The death menu's two bands.
constexpr Spot kDeathSpots[] = {{0, 150, 799, 249}, {0, 350, 799, 449}};
// The quest log's arrows.
constexpr Spot kQuestSpots[] = {{537, 223, 555, 243}, {537, 535, 555, 554}};
// The option panel's bars (stops at silence, each quarter and full) and its title button.
constexpr int kBarLeft = 285, kBarRight = 508, kBarStops = 5;
constexpr Spot kEffectsBar{0, 455, 0, 468}, kMusicBar{0, 510, 0, 522};
constexpr Spot kTitleButton{319, 539, 478, 568};
// Where the bag's, the shop's and the skill panel's hit tests are sampled.
constexpr Spot kItemArea{170, 250, 620, 580}, kShopArea{180, 20, 700, 240},
    kSkillArea{0, 0, 799, 599};
constexpr int kSkillSampleStep = 6;
// The shop's counter, where a lifted bag item is sold.
constexpr Spot kCounter{610, 40, 680, 140};

std::vector<Spot> BarStops(const Spot& bar) {
  std::vector<Spot> out;
  for (int i = 0; i < kBarStops; ++i) {
    const int x = kBarLeft + (kBarRight - kBarLeft) * i / (kBarStops - 1);
    out.push_back({x - 4, bar.top, x + 4, bar.bottom});
  }
  return out;
}

// The bag's cells first (in their order), then its buttons; the thumb is the mouse's alone.
std::vector<Spot> BagSpots(int offset) {
  return ui::SpotsFromHits(
      [offset](int x, int y) {
        const int v = ItemControlAt(x, y, offset);
        if (v >= ITEM_CELL) return v - ITEM_CELL + 1;
        return v == ITEM_NONE || v == ITEM_THUMB ? 0 : 1000 + v;
      },
      kItemArea);
}
}  // namespace

PanelFocus::Owner PanelFocus::OwnerNow(const TMAP& map) {
  if (map.SubState == SUB_DEAD_LAST) return kDeath;
  if (map.Talk.Mode != TALK_CLOSED && map.Talk.TextMode == TEXT_CHOICE) return kTalk;
  const TPanel* p = map.Panels.Open.get();
  if (!p || p->Type == PANEL_CLOSED) return kNone;
  if (p->Items) return p->Items->Shop ? kShop : kBag;
  if (p->Skill) return kSkill;
  if (p->Quest) return kQuest;
  if (p->Option) return p->Option->ControlsShown() ? kControls : kOption;
  return kNone;
}

std::vector<Spot> PanelFocus::SpotsOf(const TMAP& map, Owner owner) {
  std::vector<Spot> spots;
  const TPanel* p = map.Panels.Open.get();
  switch (owner) {
    case kDeath:
      spots.assign(std::begin(kDeathSpots), std::end(kDeathSpots));
      break;
    case kTalk:
      for (int option = 1; option <= 4; ++option) {
        int x = 0, y = 0;
        if (map.Talk.OptionPoint(option, &x, &y))
          spots.push_back({x - kChoiceHalfWidth, y - kChoiceHalfHeight, x + kChoiceHalfWidth,
                           y + kChoiceHalfHeight});
      }
      break;
    case kBag:
    case kShop:
      spots = BagSpots(p->Items->Offset);
      if (const ShopPanel* shop = p->Items->Shop.get()) {
        std::vector<Spot> top = ui::SpotsFromHits(
            [shop](int x, int y) {
              const int v = shop->ControlAt(x, y);
              return v >= SHOP_STOCK ? v - SHOP_STOCK + 1 : v == 0 ? 0 : 100 + v;
            },
            kShopArea);
        top.push_back(kCounter);
        spots.insert(spots.end(), top.begin(), top.end());
      }
      break;
    case kSkill: {
      const SkillPanel* skill = p->Skill.get();
      spots = ui::SpotsFromHits([skill](int x, int y) { return skill->ControlAt(x, y); },
                                kSkillArea, kSkillSampleStep);
      break;
    }
    case kQuest:
      spots.assign(std::begin(kQuestSpots), std::end(kQuestSpots));
      break;
    case kOption:
    case kControls:
      spots = p->Option->FocusSpots();
      if (owner == kOption) {
        for (const Spot& bar : {kEffectsBar, kMusicBar})
          for (const Spot& s : BarStops(bar)) spots.push_back(s);
        spots.push_back(kTitleButton);
      }
      break;
    case kNone:
      break;
  }
  return spots;
}

PanelFocus::Owner PanelFocus::Refresh(TMAP& map) {
  const Owner owner = OwnerNow(map);
  if (owner == kNone) {
    sel_.Forget();
    holding_ = false;
    return kNone;
  }
  sel_.Offer(owner, SpotsOf(map, owner));
  return owner;
}

void PanelFocus::Point(TMAP& map, const Spot& at) {
  MouseX = at.CentreX();
  MouseY = at.CentreY();
  map.MouseMove(MouseX, MouseY);
  sel_.Reveal(MouseX, MouseY);
}

bool PanelFocus::Press(TMAP& map, Nav nav) {
  if (nav == Nav::kNone) return false;
  if (nav == Nav::kCancel) {
    // A lifted item goes back first; otherwise the panel's own close key does the rest.
    if (!holding_) return false;
    Cancel(map);
    return true;
  }
  const Spot* at = sel_.Focused();
  if (!at) return true;
  if (nav == Nav::kConfirm || nav == Nav::kOther) {
    // The first press only shows where the selection is: nothing happens where it was not seen.
    if (!sel_.Shown()) {
      Point(map, *at);
      return true;
    }
    const Spot spot = *at;
    Point(map, spot);
    if (nav == Nav::kConfirm) {
      Confirm(map, spot);
    } else {
      Other(map, spot);
    }
    return true;
  }
  if (sel_.Shown()) sel_.Move(nav);
  if (const Spot* focused = sel_.Focused()) Point(map, *focused);
  return true;
}

void PanelFocus::Confirm(TMAP& map, const Spot& at) {
  const int x = at.CentreX(), y = at.CentreY();
  const bool items = sel_.Owner() == kBag || sel_.Owner() == kShop;
  if (items && holding_) {
    holding_ = false;
    map.LButtonUp(x, y);
    return;
  }
  LButtonDown = 1;
  map.LButtonDown(x, y);
  LButtonDown = 0;
  if (items && map.Session.Held.Item >= 0) {
    // Lifted: it rides on the selection until a second confirm places it.
    holding_ = true;
    return;
  }
  map.LButtonUp(x, y);
}

void PanelFocus::Other(TMAP& map, const Spot& at) {
  const int x = at.CentreX(), y = at.CentreY();
  switch (sel_.Owner()) {
    case kBag:
    case kShop:
      if (holding_) return;
      map.RButtonDown(x, y);
      map.RButtonUp(x, y);
      break;
    case kSkill: {
      // Bound to the first skill key that holds nothing, or to the last one.
      TPanel* p = map.Panels.Open.get();
      if (!p || !p->Skill) return;
      int key = 7;
      for (int k = 0; k < 8; ++k)
        if (map.Session.Bag.SkillKeys[k].Content < 0) {
          key = k;
          break;
        }
      const platform::KeyEvent press{static_cast<uint8_t>(DIK_F1 + key), 0x80};
      p->Skill->Keys(&press, 1, x, y);
      map.Panels.RefreshSkillSlots();
      break;
    }
    default:
      break;
  }
}

void PanelFocus::Cancel(TMAP& map) {
  holding_ = false;
  // Released off every cell, the lifted item goes back where it came from.
  map.LButtonUp(0, 0);
}

void PanelFocus::Frame(const TMAP& map) {
  // A panel closed or changed by the mouse takes its selection with it.
  if (OwnerNow(map) != sel_.Owner()) {
    sel_.Forget();
    holding_ = false;
  }
  sel_.FollowMouse(MouseX, MouseY);
}

std::string PanelFocus::StateJson() const {
  const Spot* focused = sel_.Focused();
  if (sel_.Owner() < 0 || !focused) return "null";
  return std::string("{\"panel\": \"") + kOwnerNames[sel_.Owner()] +
         "\", \"item\": " + std::to_string(sel_.Index()) +
         ", \"x\": " + std::to_string(focused->CentreX()) +
         ", \"y\": " + std::to_string(focused->CentreY()) +
         ", \"shown\": " + (sel_.Shown() ? "true" : "false") +
         ", \"holding\": " + (holding_ ? "true" : "false") + "}";
}
