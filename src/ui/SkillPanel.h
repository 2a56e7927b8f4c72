#pragma once
// The skill panel (a sub-panel of TPanel): the hero's values with buttons that spend points,
// and the hero's skills on two pages, the skill tree and the weapon styles, each skill with its
// icon, level and hot-key badge. The rules it shares with the main panel live here too: raising
// a skill, binding the F1-F8 hot keys, the icons and the skills' tooltip texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Font.h"
#include "platform/Keyboard.h"
#include "platform/Texture.h"

struct GameSession;

enum SkillPage : int { SKILL_PAGE_CLOSED = -1, SKILL_PAGE_TREE = 1, SKILL_PAGE_STYLES = 2 };

// What the left button holds on the panel: the tabs, the five value rows (10 + group), a skill
// (100 + its index; on the styles page 100 and 200 are the two style pictures).
enum SkillControl : int {
  SKILL_CONTROL_NONE = 0,
  SKILL_CONTROL_TAB_TREE = 1,
  SKILL_CONTROL_TAB_STYLES = 2,
  SKILL_CONTROL_ROW = 10,
  SKILL_CONTROL_SKILL = 100,
  SKILL_CONTROL_STYLE_FIRST = 100,
  SKILL_CONTROL_STYLE_SECOND = 200,
};

// RaiseSkill's targets besides a skill index: a weapon style of a hero.
enum RaiseTarget : int {
  RAISE_STYLE_HERO1 = -1000,
  RAISE_STYLE_HERO2_FIRST = -2000,
  RAISE_STYLE_HERO2_SECOND = -3000,
};

// The hovered values besides a skill index: nothing, or a style picture.
enum HoverCode : int {
  HOVER_NONE = -1,
  HOVER_STYLE_HERO1 = -100,
  HOVER_STYLE_HERO2_FIRST = -200,
  HOVER_STYLE_HERO2_SECOND = -300,
};

// The skill records of a hero number (1: records 1-23; 2: 24 to the last).
int FirstHeroSkill(int hero);
int LastHeroSkill(int hero);

// The highest level a skill may reach now: its cap entries by use count, else its maximum
// level; 0 means no cap.
int32_t SkillCap(GameSession& game, int skill);
// Spends one skill point on a skill (its index) or on a hero's weapon style (a RaiseTarget):
// every learned skill of the set below its cap rises one level, unlocks what its level opens and
// takes its new value, which every hot key holding it follows. True when something rose (one
// point for the whole set).
bool RaiseSkill(GameSession& game, int target);

// Skills that cannot be the left button's (held, area, self and ground skills): F1-F4 refuse.
bool LeftKeyRefuses(int skill_id);
enum BindResult : int { BIND_REFUSED = 0, BIND_SET = 1, BIND_CLEARED = 2 };
// F1-F8 (key 0-7) pressed over a learned skill (its index) shown on `page`.
BindResult BindSkillKey(GameSession& game, int key, int skill, int page);
// The hot key (0-7) that holds the skill first, −1 none.
int SkillHotKey(GameSession& game, int skill);

// The three icon sheets (pressed, learned, not learned) the map loads for the panels.
enum SkillSheet : int { SHEET_PRESSED = 1, SHEET_LEARNED = 2, SHEET_UNLEARNED = 3 };
void LoadSkillIcons();
void ReleaseSkillIcons();
// One skill's 72 x 72 icon from a sheet; with a font its level, and its hot-key badge.
void DrawSkillIcon(GameSession& game, int skill, int sheet, int x, int y, platform::Font* font);

// The tooltip of a skill index: its name, level, cost and description lines.
std::string SkillTipText(GameSession& game, int skill);
// The tooltip of a HoverCode style picture: the style skill's text.
std::string StyleTipText(GameSession& game, int hover);

class SkillPanel {
 public:
  explicit SkillPanel(GameSession& game) : game_(game) {}
  ~SkillPanel();
  SkillPanel(const SkillPanel&) = delete;
  SkillPanel& operator=(const SkillPanel&) = delete;

  void Open(int hero);
  void Show(int mouse_x, int mouse_y, platform::Font* font140, platform::Font* font180);
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonUp(int x, int y);
  // Every key is the panel's while it is open.
  void Keys(const platform::KeyEvent* events, size_t count, int mouse_x, int mouse_y);

  // The control under a point (SkillControl), shown skills only; pressable or not.
  int ControlAt(int x, int y) const;
  // The skill index of this hero shown on the current page under a point, −1 none.
  int SkillAt(int x, int y) const;
  bool Shown(int skill) const;

  int Page = SKILL_PAGE_CLOSED;
  int Hero = 1;
  int Pressed = SKILL_CONTROL_NONE;
  uint32_t LastTick = 0;
  // The skill (or style picture, HoverCode) under the mouse, as the last frame drew it.
  int Hovered = HOVER_NONE;

 private:
  void DrawPage(int mouse_x, int mouse_y, platform::Font* font140);
  void DrawValues(platform::Font* font140, platform::Font* font180);
  GameSession& game_;
  platform::Texture* art_[4] = {};
};
