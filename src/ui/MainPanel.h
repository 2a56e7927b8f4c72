#pragma once
// The main panel: the fixed frame at the bottom of the game view (orbs, six buttons, the quick
// item, the two skill slots, the experience bar and the side pieces), its hit test, its tooltip
// zones and the tooltip box. It knows nothing of the map: the map hands it what to show.
#include <cstdint>
#include <string>

#include "platform/Font.h"
#include "platform/TextBreak.h"
#include "platform/Texture.h"

// What a point of the panel is (HitMainPanel).
enum PanelZone : int {
  ZONE_NONE = 0,
  ZONE_SKILL_BUTTON = 1,
  ZONE_QUEST_BUTTON = 2,
  ZONE_RUN_BUTTON = 3,
  ZONE_QUICK_ITEM = 4,
  ZONE_ITEM_BUTTON = 5,
  ZONE_OPTION_BUTTON = 6,
  ZONE_LEFT_SKILL = 10,
  ZONE_RIGHT_SKILL = 20,
  ZONE_LEFT_PIECE = -3000,
  ZONE_RIGHT_PIECE = -4000,
};

// Tooltip zones; buttons 1-6 report TIP_BUTTON_BASE - n. The panels add their own.
enum TipZoneCode : int {
  TIP_NONE = -1,
  TIP_LEFT_SKILL = -1000,
  TIP_RIGHT_SKILL = -2000,
  TIP_BUTTON_BASE = -2100,
  TIP_SKILL_BUTTON = -2101,
  TIP_QUEST_BUTTON = -2102,
  TIP_RUN_BUTTON = -2103,
  TIP_QUICK_ITEM = -2104,
  TIP_ITEM_BUTTON = -2105,
  TIP_OPTION_BUTTON = -2106,
  TIP_LIFE = -3000,
  TIP_MANA = -4000,
  TIP_EXPERIENCE = -5000,
};

// The panel types a TPanel hosts (OpenPanel).
enum PanelType : int {
  PANEL_CLOSED = -1,
  PANEL_ITEM = 1,
  PANEL_SHOP = 2,
  PANEL_SKILL = 3,
  PANEL_QUEST = 4,
  PANEL_OPTION = 5,
};

struct PanelPoint {
  int x, y;
};
// Odd-crossing test over the polygon's edges (each vertex to the next, the last to the first).
bool InsidePanelPolygon(const PanelPoint* points, int count, int px, int py);
int HitMainPanel(int x, int y);
// The zone the main panel reports for the tooltip at the mouse (TIP_NONE for none).
int MainPanelTipZone(int x, int y);

// The orbs' turn out of their frames, in radians: 0 when full, a quarter turn when empty. A
// maximum of 0 or less shows an empty orb; values past the maximum a full one.
float LifeOrbAngle(int life, int max_life);
float ManaOrbAngle(int mana, int max_mana);
// The experience fill's width (0-322); the top level (next 0) shows a full bar.
int ExperienceFill(int64_t exp, int64_t next_exp);

// Where the tooltip box of a text anchored at (x, y) goes: moved left by its width when it would
// pass x = 799, up by its height when it would pass y = 599. Its width counts a line's bytes,
// or a pack's UTF-8 line's columns.
struct TipBox {
  int x, y, width, height;
};
TipBox PlaceTooltip(const std::string& text, int x, int y,
                    platform::TextEncoding enc = platform::TextEncoding::kBig5);
// The anchor of a zone's tooltip: its table point or, for the three value zones, the mouse.
PanelPoint TooltipAnchor(int zone, int mouse_x, int mouse_y);
// The message number of a button zone's tooltip (0 for other zones).
int TooltipMessage(int zone);

// The art the panel draws from; any slot may be null (nothing is drawn from it).
struct MainPanelArt {
  const platform::Texture* sheet = nullptr;
  const platform::Texture* life = nullptr;
  const platform::Texture* life_poisoned = nullptr;
  const platform::Texture* mana = nullptr;
  const platform::Texture* icons = nullptr;
  platform::Font* count_font = nullptr;
};

// The values one frame of the panel shows.
struct MainPanelView {
  int life = 0, max_life = 0, mana = 0, max_mana = 0;
  bool poisoned = false;
  int64_t exp = 0, next_exp = 0;
  bool run_mode = false;
  bool attention[7] = {};  // by button number; buttons 1, 2, 5 and 6 light up
  int quick_icon = -1;     // icon cell of the quick item, −1 none
  int quick_count = 0;
  int quick_key = 0;  // the key (1-4) that uses the quick item, 0 none
  uint32_t now = 0;
};

// The hero's purse, shown above the experience bar so that prices can be weighed without the bag.
// The map draws it before the notice bar, which may cover it for a moment.
constexpr int kGoldLabelMessage = 10024;
void DrawGoldLine(platform::Font* font, const char* label, int32_t gold);

class MainPanel {
 public:
  void Draw(const MainPanelArt& art, const MainPanelView& v) const;

  // The tooltip waits until the mouse has rested on one pixel for 300 ms.
  void TrackMouse(uint32_t now, int x, int y);
  bool TooltipDue(uint32_t now) const;
  // The box and its text (lines split at carriage returns), font 160.
  static void DrawTooltip(platform::Font* font, const std::string& text, int x, int y);

  int PressedButton = ZONE_NONE;
  uint32_t PressTick = 0;
  int TipZone = TIP_NONE;
  int ShownLeftSkill = 1, ShownLeftValue = 1, ShownRightSkill = 0, ShownRightValue = 1;

 private:
  int rest_x_ = -1, rest_y_ = -1;
  uint32_t rest_tick_ = 0;
};
