/*
 * Lets a loaded map's content go, and finds a figure in Actors by its ID, first match or null.
 */
#include "map/MapContent.h"

void MapContent::Release() {
  Objects.clear();
  Textures.clear();
  // Hero points at one of Actors, so it is nulled before they go.
  Hero = nullptr;
  Actors.clear();
  Boxes.clear();
  GroundItems.clear();
  MapEffects.clear();
  Missiles.clear();
  TimedEffects.clear();
  SkillEffect.reset();
  HitEffect1.reset();
  HitEffect2.reset();
  SelfEffect.reset();
  ScriptEffect.reset();
}

HumanAnm* MapContent::FindActor(int id) const {
  for (const auto& a : Actors)
    if (a->ID == id) return a.get();
  return nullptr;
}
