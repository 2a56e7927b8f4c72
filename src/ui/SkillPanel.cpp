/*
 * Runs the skill panel together with the skill rules it calls: raising levels with skill points,
 * level caps, unlocking skills, binding skills to the F1 to F8 keys, and the icons and tooltip
 * texts. SkillPanel shows one of two pages, the tree of single skills or the style pictures, for
 * hero 1 or hero 2, and each hero owns a fixed range of skill indexes. A left press records a
 * control in Pressed, and a release on the same control acts on it: it changes page, spends a
 * point on a value row, or raises a skill or style. DrawPage also sets Hovered each frame.
 */
#include "ui/SkillPanel.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "audio/SoundBank.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/PackBag.h"
#include "data/SkillCatalogue.h"
#include "gfx/Draw.h"
#include "gfx/Texture.h"
#include "platform/KeyCodes.h"
#include "platform/Trace.h"

using platform::RECT;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPaleYellow = 0xFFFBEAA4u;
constexpr uint32_t kGold = 0xFFFFCC00u;
constexpr uint32_t kTabDim = 0xFFA58813u;
constexpr uint32_t kTabShadow = 0xFF66260Fu;
constexpr uint32_t kRowHighlight = 0x50FFCC00u;
constexpr int kIconSize = 72;
constexpr int kIconsPerRow = 7;
constexpr int kPressBox = 70;
constexpr int kHotKeys = 8;

// One texture per icon sheet, indexed by sheet − 1 from SHEET_PRESSED to SHEET_UNLEARNED and
// shared by every skill panel; LoadSkillIcons fills it and ReleaseSkillIcons empties it.
platform::Texture* g_icons[3] = {};  // by sheet number − 1

bool ValidSkill(int skill) {
  return skill >= 0 && skill < kSkillCount;
}

void Piece(const platform::Texture* t, int left, int top, int right, int bottom, int x, int y) {
  if (!t) return;
  const RECT r{left, top, right, bottom};
  DrawSprite(static_cast<float>(x), static_cast<float>(y), t, &r, kWhite);
}

void Text(platform::Font* font, const std::string& s, RECT r, uint32_t format, uint32_t colour) {
  if (font) font->DrawTextA(s.c_str(), -1, &r, format, colour);
}

bool In(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// The kinds a page shows: the tree its kind-1 skills, the styles page kinds 2 and 3.
bool KindOnPage(int kind, int page) {
  return page == SKILL_PAGE_TREE ? kind == 1 : kind == 2 || kind == 3;
}

void TraceSkill(GameSession& game, int skill) {
  const SkillRec& s = game.Skills[skill];
  // The event's fields are appended as a JSON fragment: the skill's id, its new level, and how the
  // level changed.
  TraceEvent("skill", ", \"id\": " + std::to_string(s.SkillId) +
                          ", \"level\": " + std::to_string(s.SkillLevel) + ", \"how\": \"raise\"");
}

// The five value rows' press boxes.
int RowAt(int x, int y) {
  // The rows are 31 pixels apart and 27 tall, spanning x 290 to 504. Example: y 430 lies in row 1
  // (424 to 450).
  for (int k = 0; k < 5; ++k)
    if (In(x, y, 290, 393 + 31 * k, 504, 419 + 31 * k)) return k;
  return -1;
}

}  // namespace

int FirstHeroSkill(int hero) {
  // Hero 2 owns skills 24 to the end, and any other hero number gets 1 to 23, so skill 0 belongs
  // to neither.
  return hero == 2 ? 24 : 1;
}

int LastHeroSkill(int hero) {
  return hero == 2 ? kSkillCount - 1 : 23;
}

int32_t SkillCap(GameSession& game, int skill) {
  if (!ValidSkill(skill)) return 0;
  // Each LevelCap entry holds a use-count bound in its thousands and a cap below that. The first
  // entry, in array order, whose bound reaches the skill's UseCount gives the cap. Example: with
  // entries 5010 and 20015, a UseCount of 7 gives 15 and a UseCount of 3 gives 10. When no entry
  // matches, the cap is MaxLevel, but at least 0.
  const SkillRec& s = game.Skills[skill];
  // An empty entry is no entry: it would otherwise cap the skill at level 0 for ever.
  for (const int32_t entry : s.LevelCap)
    if (entry > 0 && entry / 1000 >= s.UseCount) return entry % 1000;
  return std::max(s.MaxLevel, 0);
}

bool RaiseSkill(GameSession& game, int target) {
  // Every raise costs one point, and the point is checked before anything changes.
  if (game.Bag.SkillPoints < 1) return false;
  // A plain target raises only itself, and only if it is a kind-1 skill; the three style targets
  // raise every learned skill of their kind across the hero's range, all for one point.
  int first = target, last = target, kind = 1;
  switch (target) {
    case RAISE_STYLE_HERO1:
      first = 1, last = 23, kind = 2;
      break;
    case RAISE_STYLE_HERO2_FIRST:
      first = 24, last = kSkillCount - 1, kind = 2;
      break;
    case RAISE_STYLE_HERO2_SECOND:
      first = 24, last = kSkillCount - 1, kind = 3;
      break;
    default:
      if (!ValidSkill(target)) return false;
      break;
  }
  bool rose = false;
  for (int i = first; i <= last; ++i) {
    SkillRec& s = game.Skills[i];
    if (!s.Learned || s.SkillKind != kind) continue;
    // The cap is fetched for each skill, and the 64-bit sum below stops a level at the largest int
    // from wrapping past it.
    const int32_t cap = SkillCap(game, i);
    // A cap of 0 is a cap like any other: such a skill stays where it is.
    if (s.SkillLevel < 0 || int64_t{s.SkillLevel} + 1 > cap || s.SkillLevel >= kPointLimit)
      continue;
    ++s.SkillLevel;
    // An unlock entry holds a required level in its hundreds and a skill id below 100. Example:
    // 305 learns skill id 5 once this skill reaches level 3; a skill that is already learned is
    // left alone.
    for (const int32_t entry : s.Unlock) {
      if (entry <= 0 || entry / 100 > s.SkillLevel || entry % 100 == 0) continue;
      const int j = FindSkill(game, entry % 100);
      if (j >= 0 && !game.Skills[j].Learned) LearnByStyle(game, game.Skills[j]);
    }
    // The value is recomputed for the new level, and FollowSkillValue passes it on before the
    // raise is traced.
    s.SkillValue = ValueForLevel(s.SkillId, s.SkillLevel);
    FollowSkillValue(game, i);
    TraceSkill(game, i);
    rose = true;
  }
  // One point pays for all the skills raised together.
  if (rose) --game.Bag.SkillPoints;
  // The weapon skill is refreshed even when nothing rose.
  RefreshWeaponSkill(game);
  return rose;
}

bool LeftKeyRefuses(int id) {
  return SkillInfoOf(id).LeftKeyRefused;
}

int SkillHotKey(GameSession& game, int skill) {
  // Only the first key holding the skill is reported; BindSkillKey keeps each skill on one key at
  // most.
  if (!ValidSkill(skill)) return -1;
  for (int i = 0; i < kHotKeys; ++i)
    if (game.Bag.SkillKeys[i].Content == skill) return i;
  return -1;
}

BindResult BindSkillKey(GameSession& game, int key, int skill, int page) {
  // Keys out of range, invalid skills and unlearned skills are refused without touching any key.
  if (key < 0 || key >= kHotKeys || !ValidSkill(skill) || !game.Skills[skill].Learned)
    return BIND_REFUSED;
  // F1 to F4 refuse skills flagged LeftKeyRefused, whatever the page.
  if (key < 4 && LeftKeyRefuses(game.Skills[skill].SkillId)) return BIND_REFUSED;
  // The key code is set on every accepted call, even one that clears the key.
  game.Bag.SkillKeys[key].KeyCode = DIK_F1 + key;
  auto forget = [&game](int k) {
    game.Bag.SkillKeys[k].Content = -1;
    if (game.Bag.RightSkillKey == k) game.Bag.RightSkillKey = -1;
    if (game.Bag.LeftSkillKey == k) game.Bag.LeftSkillKey = -1;
  };
  // Binding a skill to the key that already holds it clears that key, and clears the left or right
  // skill key too when it pointed there.
  if (game.Bag.SkillKeys[key].Content == skill) {
    forget(key);
    return BIND_CLEARED;
  }
  // The skill first leaves any other key, so pressing F2 and then F3 over one skill moves it to
  // F3.
  for (int k = 0; k < kHotKeys; ++k)
    if (k != key && game.Bag.SkillKeys[k].Content == skill) forget(k);
  game.Bag.SkillKeys[key].Content = skill;
  // F5 to F8, and any key pressed on the styles page, set the right-hand skill with the skill's
  // current value; on the styles page a left key on the same key is dropped. F1 to F4 on the tree
  // page set the left-hand skill.
  if (key >= 4 || page == SKILL_PAGE_STYLES) {
    game.Bag.RightSkillKey = key;
    game.Bag.RightSkillValue = game.Skills[skill].SkillValue;
    if (game.Bag.LeftSkillKey == key && page == SKILL_PAGE_STYLES) game.Bag.LeftSkillKey = -1;
  } else {
    game.Bag.LeftSkillKey = key;
    game.Bag.LeftSkillValue = game.Skills[skill].SkillValue;
  }
  return BIND_SET;
}

void LoadSkillIcons() {
  LoadTexture(&g_icons[0], "Data\\Panel\\skill_icon_02.tga", platform::D3DFMT_A1R5G5B5);
  LoadTexture(&g_icons[1], "Data\\Panel\\skill_icon_01.tga", platform::D3DFMT_A1R5G5B5);
  LoadTexture(&g_icons[2], "Data\\Panel\\skill_icon_03.tga", platform::D3DFMT_A1R5G5B5);
}

void ReleaseSkillIcons() {
  for (auto*& t : g_icons) ReleaseTexture(&t);
}

void DrawSkillIcon(GameSession& game, int skill, int sheet, int x, int y, platform::Font* font) {
  // Only sheets 1 to 3 have textures, and an icon number below 1 draws nothing.
  if (!ValidSkill(skill) || sheet < SHEET_PRESSED || sheet > SHEET_UNLEARNED) return;
  const SkillRec& s = game.Skills[skill];
  if (s.IconNo < 1) return;
  const int n = s.IconNo - 1;
  // Icons sit seven to a row, each 72 pixels square, numbered from 1. Example: icon 10 is at
  // column 2, row 1, so x 144 and y 72.
  const int cx = (n % kIconsPerRow) * kIconSize, cy = (n / kIconsPerRow) * kIconSize;
  Piece(g_icons[sheet - 1], cx, cy, cx + kIconSize, cy + kIconSize, x, y);
  if (font) {
    // An unlearned skill shows level 0, and the style kinds get a wider box for the number.
    const int level = s.Learned ? s.SkillLevel : 0;
    const int right = s.SkillKind == 2 || s.SkillKind == 3 ? x + 88 : x + 74;
    Text(font, std::to_string(level), RECT{x + 56, y + 63, right, y + 88},
         platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE, kPaleYellow);
  }
  // A bound skill also shows its key's badge, cut from the learned sheet at 23 pixels per key and
  // drawn 10 pixels right and 5 down from the icon's corner.
  if (const int key = SkillHotKey(game, skill); key >= 0)
    Piece(g_icons[SHEET_LEARNED - 1], 328 + 23 * key, 496, 350 + 23 * key, 511, x + 10, y + 5);
}

std::string SkillTipText(GameSession& game, int skill) {
  if (!ValidSkill(skill)) return {};
  const SkillRec& s = game.Skills[skill];
  // Three lines: the name and level, the cost, what it does. The box takes a line a return
  // and one more, so the text ends with a return to keep its last line inside.
  char line[300];
  std::snprintf(line, sizeof line, "  %s%d", game.Texts.Message.Get(10000),
                s.Learned ? s.SkillLevel : 0);
  std::string text = std::string(game.Texts.SkillLvMsg.Get(s.SkillId)) + line;
  // A channel costs nothing: its row holds no MP cost to show.
  const auto numbers = s.Learned ? SkillNumbersAt(s.SkillId, s.SkillValue) : std::nullopt;
  if (numbers && SkillInfoOf(s.SkillId).Layout != SkillLayout::kChannel) {
    std::snprintf(line, sizeof line, "\r%s %d", game.Texts.Message.Get(10003), numbers->MPCost);
    text += line;
  }
  // The description is message 1000 + the skill id, and an empty one adds no line.
  const std::string more = game.Texts.SkillLvMsg.Get(1000 + s.SkillId);
  if (!more.empty()) text += "\r" + more;
  return text + "\r";
}

std::string StyleTipText(GameSession& game, int hover) {
  // The default range and kind are hero 1's style; any hover value other than hero 2's two also
  // ends up there.
  int first = 1, last = 23, kind = 2;
  if (hover == HOVER_STYLE_HERO2_FIRST) first = 24, last = kSkillCount - 1;
  if (hover == HOVER_STYLE_HERO2_SECOND) first = 24, last = kSkillCount - 1, kind = 3;
  // The tip is that of the first skill in range with the style's kind, whether learned or not.
  for (int i = first; i <= last; ++i)
    if (game.Skills[i].SkillKind == kind) return SkillTipText(game, i);
  return {};
}

SkillPanel::~SkillPanel() {
  for (auto*& t : art_) ReleaseTexture(&t);
}

void SkillPanel::Open(int hero) {
  // Any hero number but 2 opens hero 1's panel.
  Hero = hero == 2 ? 2 : 1;
  Page = SKILL_PAGE_TREE;
  Pressed = SKILL_CONTROL_NONE;
  // Four sheets per hero, read by DrawPage as the side and middle art for the tree page (0 and 1)
  // and for the styles page (2 and 3); sheet 1 also holds the tabs and the value box.
  for (int k = 0; k < 4; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "Data\\Panel\\cha%03d_skill_panel_%02d.tga", Hero, k + 1);
    LoadTexture(&art_[k], name, platform::D3DFMT_A1R5G5B5);
  }
  Hovered = HOVER_NONE;
}

bool SkillPanel::Shown(int skill) const {
  // A skill shows when it lies in the hero's range and its kind belongs on the current page.
  return ValidSkill(skill) && skill >= FirstHeroSkill(Hero) && skill <= LastHeroSkill(Hero) &&
         KindOnPage(game_.Skills[skill].SkillKind, Page);
}

int SkillPanel::SkillAt(int x, int y) const {
  for (int i = FirstHeroSkill(Hero); i <= LastHeroSkill(Hero); ++i) {
    if (!Shown(i)) continue;
    const SkillRec& s = game_.Skills[i];
    // SkillAt uses the full 72-pixel icon, while presses use the 70-pixel box in ControlAt.
    if (x >= s.PanelX && x < s.PanelX + kIconSize && y >= s.PanelY && y < s.PanelY + kIconSize)
      return i;
  }
  return -1;
}

int SkillPanel::ControlAt(int x, int y) const {
  // Tabs and value rows are tested before the skills, so they win wherever they overlap an icon.
  if (In(x, y, 116, 401, 185, 472)) return SKILL_CONTROL_TAB_TREE;
  if (In(x, y, 613, 401, 682, 472)) return SKILL_CONTROL_TAB_STYLES;
  if (const int k = RowAt(x, y); k >= 0) return SKILL_CONTROL_ROW + k;
  if (Page == SKILL_PAGE_TREE) {
    for (int i = FirstHeroSkill(Hero); i <= LastHeroSkill(Hero); ++i) {
      if (!Shown(i)) continue;
      const SkillRec& s = game_.Skills[i];
      if (x >= s.PanelX && x < s.PanelX + kPressBox && y >= s.PanelY && y < s.PanelY + kPressBox)
        return SKILL_CONTROL_SKILL + i;
    }
  } else if (Hero == 1) {
    // On the styles page, hero 1 has one picture and hero 2 has two; skills there have no press
    // box.
    if (In(x, y, 327, 127, 471, 274)) return SKILL_CONTROL_STYLE_FIRST;
  } else if (In(x, y, 143, 47, 308, 194)) {
    return SKILL_CONTROL_STYLE_FIRST;
  } else if (In(x, y, 525, 47, 691, 194)) {
    return SKILL_CONTROL_STYLE_SECOND;
  }
  return SKILL_CONTROL_NONE;
}

void SkillPanel::Show(int mouse_x, int mouse_y, platform::Font* font140, platform::Font* font180) {
  // A closed page draws nothing, not even the value box.
  if (Page == SKILL_PAGE_CLOSED) return;
  DrawPage(mouse_x, mouse_y, font140);
  DrawValues(font140, font180);
}

void SkillPanel::DrawPage(int mouse_x, int mouse_y, platform::Font* font140) {
  const bool styles = Page == SKILL_PAGE_STYLES;
  const platform::Texture* side = art_[styles ? 2 : 0];
  const platform::Texture* middle = art_[styles ? 3 : 1];
  // The side sheet is split into two halves drawn at the left and right edges, and three pieces of
  // the middle sheet fill the space between them.
  Piece(side, 0, 0, 232, 512, 0, 0);
  Piece(side, 233, 0, 465, 512, 568, 0);
  Piece(middle, 398, 0, 511, 333, 232, 0);
  Piece(middle, 2, 346, 225, 510, 345, 0);
  Piece(middle, 232, 341, 455, 510, 345, 163);
  if (styles) {
    const bool pressed_first = Pressed == SKILL_CONTROL_STYLE_FIRST;
    const bool pressed_second = Pressed == SKILL_CONTROL_STYLE_SECOND;
    // A style picture appears only for the weapon style it belongs to, and its pressed look is cut
    // from another part of the sheet.
    if (Hero == 1 && game_.Bag.WeaponStyle != 0) {
      Piece(middle, pressed_first ? 151 : 1, 1, pressed_first ? 296 : 146, 149, 327, 127);
    } else if (Hero == 2 && game_.Bag.WeaponStyle == 1) {
      Piece(middle, 1, pressed_first ? 156 : 1, 168, pressed_first ? 307 : 152, 143, 46);
    } else if (Hero == 2 && game_.Bag.WeaponStyle == 2) {
      Piece(middle, 172, pressed_second ? 156 : 1, 339, pressed_second ? 307 : 152, 525, 45);
    }
  }
  // The tabs: a shadow one pixel up-left, then the label, gold on the current page.
  const platform::Texture* tabs = art_[1];
  constexpr uint32_t kCentred =
      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
  for (int tab = SKILL_PAGE_TREE; tab <= SKILL_PAGE_STYLES; ++tab) {
    // Pressed can be compared with page values because the tab controls share their page's number,
    // as LButtonUp stores the pressed tab straight into Page.
    const bool held = Pressed == tab;
    const RECT box = tab == SKILL_PAGE_TREE ? RECT{117, 402, 190, 476} : RECT{614, 402, 681, 476};
    if (held && tab == SKILL_PAGE_TREE) Piece(tabs, 227, 260, 297, 332, 116, 401);
    if (held && tab == SKILL_PAGE_STYLES) Piece(tabs, 304, 260, 374, 332, 613, 401);
    // A held tab's label sits two pixels lower.
    const int down = held ? 2 : 0;
    const std::string label = game_.Texts.Message.Get(tab == SKILL_PAGE_TREE ? 10008 : 10009);
    Text(font140, label,
         RECT{box.left - 1, box.top - 1 + down, box.right - 1, box.bottom - 1 + down}, kCentred,
         kTabShadow);
    Text(font140, label, RECT{box.left, box.top + down, box.right, box.bottom + down}, kCentred,
         tab == Page ? kGold : kTabDim);
  }
  // The skills of the page, and the one under the mouse.
  Hovered = HOVER_NONE;
  for (int i = FirstHeroSkill(Hero); i <= LastHeroSkill(Hero); ++i) {
    if (!Shown(i)) continue;
    const SkillRec& s = game_.Skills[i];
    // A pressed skill uses the pressed sheet only on the tree page.
    const int sheet = Pressed == SKILL_CONTROL_SKILL + i && Page == SKILL_PAGE_TREE ? SHEET_PRESSED
                      : s.Learned                                                   ? SHEET_LEARNED
                                  : SHEET_UNLEARNED;
    DrawSkillIcon(game_, i, sheet, s.PanelX, s.PanelY, font140);
  }
  // Hovered, reset above, is set only while nothing is pressed.
  if (Pressed != SKILL_CONTROL_NONE) return;
  Hovered = SkillAt(mouse_x, mouse_y);
  // A skill under the mouse wins over the style pictures, which count only on the styles page.
  if (Hovered >= 0 || !styles) return;
  if (Hero == 1 && In(mouse_x, mouse_y, 325, 125, 474, 274)) Hovered = HOVER_STYLE_HERO1;
  if (Hero == 2 && In(mouse_x, mouse_y, 165, 60, 294, 189)) Hovered = HOVER_STYLE_HERO2_FIRST;
  if (Hero == 2 && In(mouse_x, mouse_y, 540, 60, 679, 189)) Hovered = HOVER_STYLE_HERO2_SECOND;
}

void SkillPanel::DrawValues(platform::Font* font140, platform::Font* font180) {
  Piece(art_[1], 0, 0, 336, 252, 232, 332);
  constexpr uint32_t kLeft = platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE;
  // HP and MP show alongside their maximums, while the three rates have no second number.
  const int32_t values[5][2] = {{game_.Hero.HP, game_.Hero.MaxHP},
                                {game_.Hero.MP, game_.Hero.MaxMP},
                                {game_.Hero.AtkRate, 0},
                                {game_.Hero.DefRate, 0},
                                {game_.Hero.HitRate, 0}};
  for (int k = 0; k < 5; ++k) {
    const int y = 392 + 31 * k;
    // A held row is tinted, and its text drops two pixels lower.
    const bool held = Pressed == SKILL_CONTROL_ROW + k;
    if (held) DrawColourBox(290, static_cast<float>(393 + 31 * k), 214, 26, kRowHighlight);
    char line[300];
    // Row labels are messages 10002 to 10006, in row order.
    const std::string label = game_.Texts.Message.Get(10002 + k);
    if (k < 2)
      std::snprintf(line, sizeof line, "%s %6d/%-6d", label.c_str(), values[k][0], values[k][1]);
    else
      std::snprintf(line, sizeof line, "%s %8d", label.c_str(), values[k][0]);
    const int top = y + (held ? 5 : 3);
    Text(font180, line, RECT{302, top, 505, top + 25}, kLeft, kPaleYellow);
  }
  char line[300];
  // Shows the free skill points, then the level and the experience toward NextExp along the
  // bottom.
  std::snprintf(line, sizeof line, "%s  %d", game_.Texts.Message.Get(10001), game_.Bag.SkillPoints);
  Text(font180, line, RECT{295, 350, 505, 375}, kLeft, kGold);
  char level[150], exp[150];
  std::snprintf(level, sizeof level, "%s%d ", game_.Texts.Message.Get(10000), game_.Hero.Level);
  std::snprintf(exp, sizeof exp, "%s%d/%d", game_.Texts.Message.Get(10007), game_.Hero.Exp,
                game_.Hero.NextExp);
  Text(font140, std::string(level) + exp, RECT{270, 556, 525, 575},
       platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE, kPaleYellow);
}

void SkillPanel::LButtonDown(int x, int y) {
  const int control = ControlAt(x, y);
  // Nothing is pressed over empty space or on the tab of the page already shown.
  if (control == SKILL_CONTROL_NONE || control == Page) return;
  // On the tree page an unlearned skill cannot be pressed.
  if (Page == SKILL_PAGE_TREE && control >= SKILL_CONTROL_SKILL &&
      !game_.Skills[control - SKILL_CONTROL_SKILL].Learned)
    return;
  if (Page == SKILL_PAGE_STYLES) {
    // A style picture answers only under its own style.
    if (control == SKILL_CONTROL_STYLE_FIRST && Hero == 1 && game_.Bag.WeaponStyle == 0) return;
    if (control == SKILL_CONTROL_STYLE_FIRST && Hero == 2 && game_.Bag.WeaponStyle != 1) return;
    if (control == SKILL_CONTROL_STYLE_SECOND && game_.Bag.WeaponStyle != 2) return;
  }
  Pressed = control;
  PlayWave(SndMPClick, 0);
}

void SkillPanel::LButtonUp(int x, int y) {
  // Pressed is cleared before acting, so any release ends the press, even one away from the
  // control.
  const int pressed = Pressed;
  Pressed = SKILL_CONTROL_NONE;
  // The control acts only when the release lands on the control that was pressed.
  if (pressed == SKILL_CONTROL_NONE || ControlAt(x, y) != pressed) return;
  if (pressed == SKILL_CONTROL_TAB_TREE || pressed == SKILL_CONTROL_TAB_STYLES) {
    Page = pressed;
  } else if (pressed >= SKILL_CONTROL_ROW && pressed < SKILL_CONTROL_ROW + 5) {
    // A value row spends one point on that row through SpendPoints.
    SpendPoints(game_, pressed - SKILL_CONTROL_ROW, 1);
  } else if (Page == SKILL_PAGE_TREE) {
    RaiseSkill(game_, pressed - SKILL_CONTROL_SKILL);
  } else if (Hero == 1) {
    // Hero 1 has one style target, and hero 2's two pictures pick its first or second style.
    RaiseSkill(game_, RAISE_STYLE_HERO1);
  } else {
    RaiseSkill(game_, pressed == SKILL_CONTROL_STYLE_FIRST ? RAISE_STYLE_HERO2_FIRST
                                                           : RAISE_STYLE_HERO2_SECOND);
  }
}

void SkillPanel::RButtonUp(int, int) {
  // A right release closes the panel from anywhere.
  Page = SKILL_PAGE_CLOSED;
}

void SkillPanel::Keys(const platform::KeyEvent* events, size_t count, int mouse_x, int mouse_y) {
  for (size_t i = 0; i < count; ++i) {
    // Only presses count (high bit of data set); releases are skipped.
    if (!(events[i].data & 0x80)) continue;
    const uint8_t code = events[i].code;
    if (code == DIK_ESCAPE) {
      // Escape closes the panel and leaves the rest of the frame's events unread.
      Page = SKILL_PAGE_CLOSED;
      return;
    }
    if (code < DIK_F1 || code > DIK_F8) continue;
    // An F key binds the skill under the mouse, and the page decides left or right as BindSkillKey
    // does; over no skill the key does nothing.
    const int skill = SkillAt(mouse_x, mouse_y);
    if (skill >= 0) BindSkillKey(game_, code - DIK_F1, skill, Page);
  }
}
