#pragma once
// The map's part that holds the frame around the game: the main panel, the one open panel
// (TPanel) and the notice bar, with the map's game keys and mouse clicks that reach them. The
// map calls it at its frame's steps and from its mouse handlers.
#include <cstddef>
#include <memory>

#include "platform/Keyboard.h"
#include "ui/MainPanel.h"
#include "ui/Panel.h"

class TMAP;

class MapPanels {
 public:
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
  // The starting skill slots of a hero entering map mode.
  void StartSlots(int hero_index);

  void OnLostDevice();
  void OnResetDevice();

  MainPanel Main;
  std::unique_ptr<TPanel> Open;

 private:
  void ButtonRelease(TMAP& map);
  // The left button went down on the panels and is still held.
  bool press_on_panel_ = false;
};

// Installs the script commands of the panels (popupMessage).
void RegisterPanelCommands();
