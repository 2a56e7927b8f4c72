// The death screen: the world darkens under a mask, two choices slide in from the sides, and a
// click takes the hero back to the last town or to the title.
#include <algorithm>

#include "anim/HumanAnm.h"
#include "audio/SoundBank.h"
#include "combat/Combat.h"
#include "data/GameSession.h"
#include "data/SaveGame.h"
#include "data/Tables.h"
#include "gfx/Draw.h"
#include "gfx/Texture.h"
#include "map/Map.h"
#include "platform/Clock.h"
#include "platform/D3DTypes.h"
#include "platform/Mouse.h"

using namespace platform;

namespace {

// The steps follow one another from SUB_DEAD; DeathScreen moves them on by time, DeathScreenClick
// ends them.
enum DeathStep : int {
  DEATH_WAIT = SUB_DEAD,  // the death action plays to its end
  DEATH_DARKEN = SUB_DEAD + 1,
  DEATH_SLIDE = SUB_DEAD + 2,
  DEATH_CHOOSE = SUB_DEAD + 3,
};
enum DeathChoice : int { CHOICE_NONE = -1, CHOICE_TOWN = 0, CHOICE_TITLE = 1 };

// State shared by DeathScreen and DeathScreenClick, so one death screen runs at a time.
Texture* mask_tex = nullptr;
Texture* menu_tex = nullptr;
uint32_t start_tick = 0;
int slide = 0;
int choice = CHOICE_NONE;

void ReleaseArt() {
  ReleaseTexture(&mask_tex);
  ReleaseTexture(&menu_tex);
}

}  // namespace

void DeathScreen(TMAP& map) {
  const uint32_t now = map.Now;
  switch (map.SubState) {
    case DEATH_WAIT:
      // A death action without frames never reports its end: it counts as ended.
      if (!map.Hero() || map.Hero()->Done || map.Hero()->FrameCount() == 0) {
        LoadTexture(&mask_tex, "Data\\Panel\\DeadMask.tga", D3DFMT_A8R8G8B8);
        LoadTexture(&menu_tex, "Data\\Panel\\DeadMenu.tga", D3DFMT_A8R8G8B8);
        map.SubState = DEATH_DARKEN;
        start_tick = now;
        slide = 0;
        choice = CHOICE_NONE;
      }
      return;
    case DEATH_DARKEN:
    case DEATH_SLIDE:
    case DEATH_CHOOSE:
      break;
    default:
      return;
  }
  int alpha = 255;
  if (map.SubState == DEATH_DARKEN) {
    // Alpha grows by one every 10 ms, reaching full after 2560 ms.
    alpha = static_cast<int>((now - start_tick) / 10);
    if (alpha >= 256) {
      start_tick = now;
      map.SubState = DEATH_SLIDE;
      alpha = 255;
    }
  }
  if (map.SubState == DEATH_SLIDE) {
    // Milliseconds serve as pixels: the choices move one pixel a millisecond and stop at 800.
    slide = static_cast<int>(std::min<uint32_t>(now - start_tick, 800));
    if (now - start_tick >= 800) {
      map.SubState = DEATH_CHOOSE;
      slide = 800;
    }
  }
  const RECT whole{0, 0, 512, 512};
  if (mask_tex)
    DrawSpriteScaled(0, 0, 800, 600, mask_tex, &whole,
                     static_cast<uint32_t>(std::min(alpha, 255)) << 24 | 0x00FFFFFFu);
  if (map.SubState == DEATH_DARKEN) return;
  // Cleared each frame so nothing is lit before the choosing step or when the mouse leaves both
  // bands.
  choice = CHOICE_NONE;
  if (map.SubState == DEATH_CHOOSE) {
    if (MouseY >= 150 && MouseY <= 249 && MouseX >= 0 && MouseX <= 799) choice = CHOICE_TOWN;
    if (MouseY >= 350 && MouseY <= 449 && MouseX >= 0 && MouseX <= 799) choice = CHOICE_TITLE;
  }
  if (!menu_tex) return;
  const RECT town{0, 44, 800, 146}, title{0, 160, 800, 263};
  const auto colour = [](bool lit) { return lit ? 0xFFFFFFFFu : 0x80FFFFFFu; };
  // The town choice enters from the left at slide − 800 and the title from the right, both
  // reaching x = 0 at slide 800.
  DrawSprite(static_cast<float>(slide - 800), 150, menu_tex, &town, colour(choice == CHOICE_TOWN));
  DrawSprite(static_cast<float>(800 - slide), 350, menu_tex, &title,
             colour(choice == CHOICE_TITLE));
}

bool DeathScreenClick(TMAP& map, int x, int y) {
  if (map.SubState != DEATH_CHOOSE) return false;
  const bool across = x >= 0 && x <= 799;
  // The same bands as the highlight drawn in DeathScreen.
  const int picked = across && y >= 150 && y <= 249   ? CHOICE_TOWN
                     : across && y >= 350 && y <= 449 ? CHOICE_TITLE
                                                      : CHOICE_NONE;
  if (picked == CHOICE_TOWN) {
    PlayWave(SndClick, 0);
    ReleaseArt();
    std::string name = FieldText(map.Session.Town.MapName);
    int tx = map.Session.Town.X, ty = map.Session.Town.Y;
    // No town visited yet: the hero comes back where a new game starts.
    if (name.empty() && !Data.NewGame.empty()) {
      name = Data.NewGame[0].MapName;
      tx = Data.NewGame[0].X;
      ty = Data.NewGame[0].Y;
    }
    // The position is rounded down to a multiple of 32: 100 becomes 96.
    if (!name.empty()) map.ChangeMap(name, tx & ~31, ty & ~31);
    // The hero is revived after the map has changed.
    ReviveHero(map);
    map.SubState = SUB_FREE;
    return true;
  }
  if (picked == CHOICE_TITLE) {
    // The hero is revived before leaving for the title, so it is not left dead.
    ReviveHero(map);
    ReleaseArt();
    map.SubState = SUB_TO_TITLE2;
    PlayWave(SndClick, 0);
    return true;
  }
  return false;
}
