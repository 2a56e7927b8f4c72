#pragma once
// The map's part that holds the frame around the game: the main panel, the one open panel
// (TPanel) and the notice bar, with the map's game keys and mouse clicks that reach them. The
// map calls it at its frame's steps and from its mouse handlers.
#include <cstddef>
#include <memory>

#include "platform/Keyboard.h"
#include "ui/MainPanel.h"
#include "ui/NoticeBar.h"
#include "ui/Panel.h"

class TMAP;

struct GameSession;

class MapPanels {
 public:
  // The skill icon sheets live as long as the map object; the game and the notices are the
  // map's to give.
  MapPanels(GameSession& game, NoticeBar& notices);
  ~MapPanels();
  MapPanels(const MapPanels&) = delete;
  MapPanels& operator=(const MapPanels&) = delete;

  // Step 1: a button held for more than 200 ms is released as if by the mouse.
  void ReleaseHeldButton(TMAP& map);
  // Step 8: the name box of the target under the mouse.
  void DrawTargetName(TMAP& map);
  // Step 10: the open panel is deleted when it asked, on death and on the portal's fade.
  void UpdateOpenPanel(TMAP& map);
  // Step 11: the notices, the main panel, the open panel.
  void Draw(TMAP& map);
  // Step 12: the tooltip zones under the cursor and the tooltip.
  void Tooltip(TMAP& map);

  // The open panel's share of the frame's keys; true when it took them all.
  bool PanelKeys(const platform::KeyEvent* events, size_t count);
  // Keys 1-4: select or use a quick slot. F1-F8: bind a skill hot key to a slot.
  void QuickKey(TMAP& map, int slot);
  void SkillKey(int key);
  // The pad's shoulders: the next (step 1) or previous (-1) skill key that holds a skill.
  void NextSkillKey(int step);

  // True when the click belongs to the panels (the map must not act on it).
  bool LButtonDown(TMAP& map, int x, int y);
  void LButtonUp(TMAP& map, int x, int y);
  bool RButtonDown(TMAP& map, int x, int y);
  void RButtonUp(TMAP& map, int x, int y);

  // Toggles the panel of the type; refused while a script runs.
  void OpenPanel(TMAP& map, int type);
  void ClosePanel(TMAP& map);
  // The shop's panel (type 2) with its number, title message and keeper; any open panel goes.
  void OpenShop(TMAP& map, int shop, int title);
  int OpenType() const { return Open ? Open->Type : PANEL_CLOSED; }
  // A main-panel button is held: the hero must not take the press as a walk.
  bool Holding() const { return press_on_panel_; }
  // The skill slots of a hero entering map mode, from the bag's hot keys (a new game's or the
  // saved ones).
  void StartSlots();
  // The two skill slots from the hot keys and the skill table: the left slot falls back on the
  // hero's basic skill, the right one shows nothing without a key. The buttons' values follow.
  void RefreshSkillSlots();
  // The skill index each slot shows (−1 none), after RefreshSkillSlots.
  int LeftSlotSkill() const { return left_skill_; }
  int RightSlotSkill() const { return right_skill_; }
  // The right slot's skill used (a right press while the hero is free on a dungeon map).
  void UseRightSkill(TMAP& map);

  void OnLostDevice();
  void OnResetDevice();

  MainPanel Main;
  std::unique_ptr<TPanel> Open;
  // The notices over the main panel (level-ups, a full bag, a failed save, a script's popup).
  NoticeBar& Notices;

 private:
  void ButtonRelease(TMAP& map);
  // The left button went down on the panels and is still held.
  GameSession& game_;
  bool press_on_panel_ = false;
  int left_skill_ = -1, right_skill_ = -1;
};

// A person's name box: 128 pixels wide, centred 64 pixels left of the foot and 170 above it,
// moved only as far as it takes to stay whole on the screen (a person near an edge).
struct NameBoxPlace {
  float X = 0, Y = 0;
};
constexpr float kNameBoxWidth = 128, kNameBoxHeight = 24;
NameBoxPlace PersonNameBox(float screen_foot_x, float screen_foot_y);
