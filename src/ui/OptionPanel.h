#pragma once
// The option panel (a sub-panel of TPanel): the effects and music volume bars and the button
// that leaves the game for the title screen.
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/Texture.h"
#include "ui/Selection.h"

// Bar levels (0-100) and volumes in hundredths of a decibel; levels out of range are clamped.
int LevelToVolume(int level);
int VolumeToLevel(int volume);
// The level a press at x on a bar sets, 0-100.
int BarLevelAt(int x);

enum OptionControl : int {
  OPTION_NONE = 0,
  OPTION_EFFECTS = 1,
  OPTION_MUSIC = 2,
  OPTION_TITLE = 3
};

class MessageFile;

class OptionPanel {
 public:
  OptionPanel() = default;
  ~OptionPanel();
  OptionPanel(const OptionPanel&) = delete;
  OptionPanel& operator=(const OptionPanel&) = delete;

  void Open(const MessageFile& messages);
  void Show(int mouse_x, int mouse_y, platform::Font* font);
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonUp(int x, int y);

  // The controls page is shown in place of the bars.
  bool ControlsShown() const { return false; }
  // The page's places for a pad's selection, beyond the bars and the title button.
  std::vector<ui::Spot> FocusSpots() const { return {}; }

  int State = -1;
  int Pressed = OPTION_NONE;
  int EffectsLevel = 0, MusicLevel = 0;
  // Set when the player asks to leave for the title; the map takes it after the release.
  bool TitleRequested = false;

 private:
  platform::Texture* art_ = nullptr;
  std::string labels_[3];  // the button, the effects bar, the music bar
};
