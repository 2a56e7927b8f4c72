/*
 * The option panel's logic. It maps the two bars' levels to and from volumes in hundredths of a
 * decibel, and handles presses on the bars and on the title button. A title click counts only when
 * both the press and the release land on the button; it closes the panel through State and raises
 * TitleRequested. A right click closes the panel.
 */
#include "ui/OptionPanel.h"

#include <algorithm>

#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/Messages.h"
#include "gfx/Draw.h"
#include "gfx/Texture.h"

using platform::RECT;

namespace {
constexpr int kSilent = -10000;
constexpr uint32_t kGold = 0xFFFFCC00u;

bool OnTitleButton(int x, int y) {
  return x >= 319 && x <= 478 && y >= 539 && y <= 568;
}
}  // namespace

int LevelToVolume(int level) {
  level = std::clamp(level, 0, 100);
  // Level 0 is kSilent rather than -3000. For example, level 50 gives -1500 and level 100 gives 0.
  return level == 0 ? kSilent : level * 30 - 3000;
}

int VolumeToLevel(int volume) {
  if (volume <= kSilent) return 0;
  // For example, -1500 gives 50, so the level survives a round trip; -2970 gives 1.
  return std::clamp(volume / 30 + 100, 0, 100);
}

int BarLevelAt(int x) {
  // For example, x = 284 gives 0, x = 396 gives 50 and x = 508 gives 100.
  return std::clamp((x * 100 - 28400) / 224, 0, 100);
}

OptionPanel::~OptionPanel() {
  ReleaseTexture(&art_);
}

void OptionPanel::Open(const MessageFile& messages) {
  LoadTexture(&art_, "Data\\Panel\\option.tga", platform::D3DFMT_A1R5G5B5);
  labels_[0] = messages.Get(14);
  labels_[1] = messages.Get(12);
  labels_[2] = messages.Get(13);
  // The bars start from the current volumes, so they match whatever was set before the panel
  // opened.
  EffectsLevel = VolumeToLevel(SoundVolume);
  MusicLevel = VolumeToLevel(SoundClipVolume);
  TitleRequested = false;
  Pressed = OPTION_NONE;
  State = 0;
}

void OptionPanel::Show(int mouse_x, int mouse_y, platform::Font* font) {
  auto sheet = [&](int left, int top, int right, int bottom, int x, int y) {
    if (!art_ || right <= left) return;
    const RECT r{left, top, right, bottom};
    DrawSprite(static_cast<float>(x), static_cast<float>(y), art_, &r, 0xFFFFFFFFu);
  };
  auto label = [&](const std::string& text, RECT r) {
    if (font)
      font->DrawTextA(text.c_str(), -1, &r,
                      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE, kGold);
  };
  sheet(0, 0, 334, 186, 233, 397);
  label(labels_[1], RECT{285, 425, 509, 455});
  // The fill's width is the level's share of 224 pixels, the same span BarLevelAt reads.
  sheet(8, 195, 8 + EffectsLevel * 224 / 100, 200, 285, 460);
  label(labels_[2], RECT{285, 479, 509, 508});
  sheet(8, 195, 8 + MusicLevel * 224 / 100, 200, 285, 514);
  const bool down = Pressed == OPTION_TITLE && OnTitleButton(mouse_x, mouse_y);
  if (down) sheet(8, 210, 169, 240, 319, 539);
  label(labels_[0], down ? RECT{319, 541, 480, 571} : RECT{319, 539, 480, 569});
}

void OptionPanel::LButtonDown(int x, int y) {
  // Everything at or left of x = 284 is outside the bars and the button.
  if (x <= 284) return;
  if (y >= 455 && y <= 468 && x < 510) {
    EffectsLevel = BarLevelAt(x);
    SoundVolume = LevelToVolume(EffectsLevel);
    PlayWave(SndClick, 0);
  } else if (y >= 510 && y <= 522 && x < 510) {
    MusicLevel = BarLevelAt(x);
    SoundClipVolume = LevelToVolume(MusicLevel);
    // Music volume is also passed to DXShow straight away when it exists; effects volume is only
    // stored.
    if (DXShow) DXShow->SetSoundClipVolume(SoundClipVolume);
    PlayWave(SndClick, 0);
  } else if (OnTitleButton(x, y)) {
    Pressed = OPTION_TITLE;
    PlayWave(SndClick, 0);
  }
}

void OptionPanel::LButtonUp(int x, int y) {
  if (Pressed == OPTION_TITLE && OnTitleButton(x, y)) {
    State = -1;
    TitleRequested = true;
  }
  // A release anywhere cancels the press, so a press that slides off the button does nothing.
  Pressed = OPTION_NONE;
}

void OptionPanel::RButtonUp(int, int) {
  State = -1;
}
