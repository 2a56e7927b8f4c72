#pragma once
// The panel host: the one panel the map has open at a time (item panel, shop, skill, quest or
// option panel), with the three fonts the panels share. Closing a panel deletes its host.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Font.h"
#include "platform/Keyboard.h"
#include "platform/Texture.h"
#include "ui/ItemPanel.h"
#include "ui/MainPanel.h"
#include "ui/OptionPanel.h"
#include "ui/QuestPanel.h"
#include "ui/SkillPanel.h"

struct GameSession;

class TPanel {
 public:
  // `hero` is the hero's number (HeroIndex + 1) for the item panel and the sub-panels; the shop
  // takes its number and title message as `first` and `second`.
  TPanel(GameSession& game, int type, int first, int second);
  ~TPanel();
  TPanel(const TPanel&) = delete;
  TPanel& operator=(const TPanel&) = delete;

  void Show(int mouse_x, int mouse_y);
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonDown(int x, int y);
  void RButtonUp(int x, int y);
  // The frame's key presses; true when the panel took them and the map must not act on them.
  bool Keys(const platform::KeyEvent* events, size_t count);
  void OnLostDevice();
  void OnResetDevice();

  // The panel's tooltip zone under the mouse (TIP_NONE for none): the skill panel's hovered
  // skill index or style picture.
  int TipZone() const { return Skill ? Skill->Hovered : TIP_NONE; }
  // The item tooltip, drawn after the main panel.
  void DrawTooltip();

  // −1 once the panel has closed itself: the map deletes it.
  int Type = PANEL_CLOSED;
  int Hero = 0;
  int ShopNumber = 0, ShopTitle = 0;
  // The item used by the last right release (−1 none); the map's release handler reads it.
  int LastUsedItem = -1;
  platform::Font* Font140 = nullptr;
  platform::Font* Font180 = nullptr;
  platform::Font* Font200 = nullptr;

  // The item panel (types 1 and 2; the shop's upper half hangs from it).
  std::unique_ptr<ItemPanel> Items;
  std::unique_ptr<QuestPanel> Quest;
  std::unique_ptr<OptionPanel> Option;
  std::unique_ptr<SkillPanel> Skill;

 private:
  // Where the item panel, the shop and the skill panel put their contents once they exist.
  void ShowItemContents(int mouse_x, int mouse_y);
  void SyncType();

  int click_sound_ = -1, error_sound_ = -1, gold_sound_ = -1, spare_sound_ = -1;
};
