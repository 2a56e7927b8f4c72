/*
 * A host for one sub-panel chosen by type. It owns the shared fonts and sounds, builds the item,
 * shop, skill, quest or option panel in its constructor, and routes drawing, mouse and keys to it.
 * SyncType, run after most input, sets Type to PANEL_CLOSED once the sub-panel reports it has
 * closed. OnLostDevice and OnResetDevice pass a device reset on to the fonts.
 */
#include "ui/Panel.h"

#include "audio/SoundBank.h"
#include "data/GameSession.h"
#include "gfx/Draw.h"
#include "gfx/Font.h"
#include "gfx/Texture.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/Mouse.h"
#include "ui/ShopPanel.h"

using platform::RECT;

TPanel::TPanel(GameSession& game, int type, int first, int second) : Type(type) {
  Font140 = CreateGameFont(140, 0);
  Font180 = CreateGameFont(180, 0);
  Font200 = CreateGameFont(200, 0);
  click_sound_ = LoadWave("Data\\Wave\\PanelClick.wav");
  error_sound_ = LoadWave("Data\\Wave\\PanelError.wav");
  gold_sound_ = LoadWave("Data\\Wave\\PanelGold.wav");
  // spare_sound_ is handed over by address; whatever the item panel stores there is released by
  // this destructor.
  const PanelKit kit{Font140,      Font180,     Font200,      click_sound_,
                     error_sound_, gold_sound_, &spare_sound_};
  switch (type) {
    case PANEL_ITEM:
      Hero = first;
      Items = std::make_unique<ItemPanel>(game, kit, nullptr);
      break;
    case PANEL_SHOP:
      // For a shop, first is the shop number and second its title; every other type uses first as
      // the hero.
      ShopNumber = first;
      ShopTitle = second;
      Items =
          std::make_unique<ItemPanel>(game, kit, std::make_unique<ShopPanel>(game, first, second));
      break;
    case PANEL_SKILL:
      Hero = first;
      Skill = std::make_unique<SkillPanel>(game);
      Skill->Open(first);
      break;
    case PANEL_QUEST:
      Hero = first;
      Quest = std::make_unique<QuestPanel>(game.Bag, game.Texts.Message);
      Quest->Open();
      break;
    case PANEL_OPTION:
      Hero = first;
      Option = std::make_unique<OptionPanel>();
      Option->Open(game.Texts.Message);
      break;
    default:
      // An unknown type leaves no sub-panel, but the fonts and sounds are still created and later
      // released.
      Type = PANEL_CLOSED;
      break;
  }
}

TPanel::~TPanel() {
  // The item panel first: a dragged item goes back while the panel's sounds still exist.
  Items.reset();
  ReleaseFont(&Font140);
  ReleaseFont(&Font180);
  ReleaseFont(&Font200);
  ReleaseWave(&click_sound_);
  ReleaseWave(&error_sound_);
  ReleaseWave(&gold_sound_);
  ReleaseWave(&spare_sound_);
}

void TPanel::SyncType() {
  // Each sub-panel signals closing in its own way: a negative State, the closed skill page, or
  // Closing.
  if ((Quest && Quest->State < 0) || (Option && Option->State < 0) ||
      (Skill && Skill->Page == SKILL_PAGE_CLOSED) || (Items && Items->Closing))
    Type = PANEL_CLOSED;
}

void TPanel::Show(int mouse_x, int mouse_y) {
  switch (Type) {
    case PANEL_ITEM:
    case PANEL_SHOP:
      ShowItemContents(mouse_x, mouse_y);
      break;
    case PANEL_SKILL:
      Skill->Show(mouse_x, mouse_y, Font140, Font180);
      break;
    case PANEL_QUEST:
      Quest->Show(mouse_y, Font180, Font200);
      break;
    case PANEL_OPTION:
      Option->Show(mouse_x, mouse_y, Font140);
      break;
    default:
      break;
  }
}

void TPanel::ShowItemContents(int mouse_x, int mouse_y) {
  // Items is checked because the shop and item types create it.
  if (Items) Items->Show(mouse_x, mouse_y, GetTickCount());
  SyncType();
}

void TPanel::DrawTooltip() {
  // Only the item and shop panels have tooltips, and none are drawn once Type is closed.
  if (Items && Type != PANEL_CLOSED) Items->DrawTooltip(GetTickCount());
}

void TPanel::LButtonDown(int x, int y) {
  // The item panel gets the press whenever it exists; the others only while their type is open.
  if (Items) Items->LButtonDown(x, y, GetTickCount());
  if (Type == PANEL_QUEST) Quest->LButtonDown(x, y);
  if (Type == PANEL_OPTION) Option->LButtonDown(x, y);
  if (Type == PANEL_SKILL) Skill->LButtonDown(x, y);
}

void TPanel::LButtonUp(int x, int y) {
  if (Items) Items->LButtonUp(x, y, GetTickCount());
  if (Type == PANEL_QUEST) Quest->LButtonUp(x, y);
  if (Type == PANEL_OPTION) Option->LButtonUp(x, y);
  if (Type == PANEL_SKILL) Skill->LButtonUp(x, y);
  SyncType();
}

void TPanel::RButtonDown(int, int) {}

void TPanel::RButtonUp(int x, int y) {
  // Reset on every right release, so only an item or shop release can report a used item.
  LastUsedItem = -1;
  switch (Type) {
    case PANEL_QUEST:
      Quest->RButtonUp(x, y);
      break;
    case PANEL_OPTION:
      Option->RButtonUp(x, y);
      break;
    case PANEL_SKILL:
      Skill->RButtonUp(x, y);
      break;
    case PANEL_ITEM:
    case PANEL_SHOP:
      Items->RButtonUp(x, y, GetTickCount());
      LastUsedItem = Items->LastUsedItem;
      break;
    default:
      break;
  }
  SyncType();
}

bool TPanel::Keys(const platform::KeyEvent* events, size_t count) {
  // The skill panel takes every key while it is open; the shop only Escape.
  if (Type == PANEL_SKILL) {
    Skill->Keys(events, count, MouseX, MouseY);
    SyncType();
    return true;
  }
  // The skill branch has already returned above.
  if (Type != PANEL_ITEM && Type != PANEL_SHOP && Type != PANEL_QUEST && Type != PANEL_OPTION)
    return false;
  if (Type == PANEL_ITEM || Type == PANEL_SHOP) {
    const bool taken = Items->Keys(events, count, MouseX, MouseY, GetTickCount());
    SyncType();
    return taken;
  }
  for (size_t i = 0; i < count; ++i) {
    // The high bit of data marks a key press; releases are skipped.
    if (!(events[i].data & 0x80)) continue;
    const uint8_t code = events[i].code;
    if (code == DIK_ESCAPE) {
      // Escape closes the quest or option panel here without changing the sub-panel's State.
      Type = PANEL_CLOSED;
      return true;
    }
    if (code >= DIK_1 && code <= DIK_4) {
      // Putting the item under the mouse in a quick slot joins with the item panel.
      return true;
    }
  }
  // False when no key was taken, so the caller may handle them.
  return false;
}

void TPanel::OnLostDevice() {
  // Each font is told when the device is lost; OnResetDevice below restores them after the reset.
  for (platform::Font* f : {Font140, Font180, Font200})
    if (f) f->OnLostDevice();
}

void TPanel::OnResetDevice() {
  for (platform::Font* f : {Font140, Font180, Font200})
    if (f) f->OnResetDevice();
}
