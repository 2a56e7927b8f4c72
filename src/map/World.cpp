// The world draw: every sprite record on screen in one order (see DrawList), with the hover
// target under the mouse chosen on the way.
#include "data/BoxState.h"
#include "gfx/Cursor.h"
#include "map/Map.h"
#include "platform/Mouse.h"

// Recomputes the figure's screen position from the camera, fits it to the dividing lines, and only
// then tests the hover, so the test uses this frame's position. The mouse must lie in the body's
// half-open rectangle: a body at x 100 with width 40 covers mouse x 100 through 139. The hero
// never becomes a hover target, and neither does anything while talk is open or a panel is
// showing. The shadow is added to the world list before the body.
void TMAP::AddFigure(HumanAnm& a, bool hero, bool box) {
  a.Update(static_cast<float>(CameraX), static_cast<float>(CameraY));
  World.AdjustToDividingLines(a.Body);
  const bool seen = OnScreen(a.Body) || (a.ShadowFrames && OnScreen(a.Shadow));
  const bool over = MouseX >= a.Body.ScreenX && MouseX < a.Body.ScreenX + a.Body.Width &&
                    MouseY >= a.Body.ScreenY && MouseY < a.Body.ScreenY + a.Body.High;
  if (seen && over && !hero && Talk.Mode == TALK_CLOSED && !PanelOpen) {
    if (!box && a.DataPtr->HP() != 0) {
      HoverNpc = a.ID;
      // The cursor cycles through 9 cells, each 48 pixels wide, one cell every 75 ms. For example,
      // Now 1000 gives 1000/75 = 13, and 13 % 9 = 4, so the cell x is 192.
      CursorCellX = static_cast<int>((Now / 75) % 9) * 48;
      CursorCellY = 0;
    } else if (box && HoverNpc < 0 && a.ID >= 0 && a.ID < kBoxSlots && Session.Boxes[a.ID] != -1) {
      // A box becomes the target only when no live actor was picked this frame, its ID indexes a
      // box slot, and that slot is not -1. Because actors are added before boxes, an NPC under the
      // mouse wins over a box.
      HoverBox = a.ID;
      Loot.HoverFigure = &a;
      CursorCellX = static_cast<int>((Now / 75) % 10) * 48;
      CursorCellY = 144;
    }
  }
  if (a.ShadowFrames && OnScreen(a.Shadow)) World.Add(&a.Shadow);
  if (OnScreen(a.Body)) World.Add(&a.Body);
}

void TMAP::AddEffect(EFFECT_ANM& e) {
  e.Update(static_cast<float>(CameraX), static_cast<float>(CameraY));
  World.AdjustToDividingLines(e.Obj);
  if (OnScreen(e.Obj)) World.Add(&e.Obj);
}

// Rebuilds the world list from empty each frame and draws it. The order of adds is ground items,
// textured map objects, actors, boxes, the three single effects, missiles, timed effects, map
// effects, the self effect, and then the script effect.
void TMAP::DrawWorld() {
  World.Clear();
  AddGroundItems(*this);
  for (auto& m : Content.Objects) {
    TObj& o = m->Obj;
    o.ScreenX = m->X - static_cast<float>(CameraX);
    o.ScreenY = m->Y - static_cast<float>(CameraY);
    if (o.Texture && OnScreen(o)) World.Add(&o);
  }
  // Reset before the actors so that a figure no longer under the mouse loses the hover. A later
  // actor under the mouse replaces an earlier one.
  HoverNpc = -1;
  for (auto& a : Content.Actors) AddFigure(*a, a.get() == Content.Hero, false);
  // Reset only after the actors are done, so the box test still sees this frame's HoverNpc.
  HoverBox = -1;
  Loot.HoverFigure = nullptr;
  for (auto& b : Content.Boxes) AddFigure(*b, false, true);
  if (Content.SkillEffect && Content.SkillEffect->Active) AddEffect(*Content.SkillEffect);
  if (Content.HitEffect1 && Content.HitEffect1->Active) AddEffect(*Content.HitEffect1);
  if (Content.HitEffect2 && Content.HitEffect2->Active) AddEffect(*Content.HitEffect2);
  for (auto& e : Content.Missiles) AddEffect(*e);
  for (auto& e : Content.TimedEffects) AddEffect(*e);
  for (auto& e : Content.MapEffects) AddEffect(*e.Anm);
  if (Content.SelfEffect) AddEffect(*Content.SelfEffect);
  // The script's play-once effect goes once it has played (and its script has seen the end).
  if (Content.ScriptEffect && Content.ScriptEffect->Done) Content.ScriptEffect.reset();
  if (Content.ScriptEffect) AddEffect(*Content.ScriptEffect);
  World.Draw();
}
