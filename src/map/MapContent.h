#pragma once
// What a loaded map holds: its textures and static objects, its effects, the figures (people,
// monsters, the hero), the treasure boxes and the ground items. One Release lets all of it go
// in the one safe order, for the map change and for the end of the map mode alike.
#include <cstdint>
#include <memory>
#include <vector>

#include "anim/EffectAnm.h"
#include "anim/HumanAnm.h"
#include "data/SaveGame.h"
#include "map/MapFile.h"
#include "platform/Texture.h"

struct MapTexture {
  TexRec Rec;
  std::unique_ptr<platform::Texture> Tex;
};

struct TMapObj {
  int32_t Id = 0;
  int32_t TexIndex = 0;
  float X = 0, Y = 0, Z = 0;
  int32_t FileKind = 0;  // the kind as stored, written back unchanged
  float FileW = 0;       // the W as stored: a flat object draws with 0 but keeps it in its file
  TObj Obj;
};

// A static object from its file record and back: the one place both directions are spelled.
std::unique_ptr<TMapObj> MakeMapObj(const ObjRec& o, const std::vector<MapTexture>& textures);
ObjRec ObjRecord(const TMapObj& m);

struct MapEffect {
  char Name[16] = {};
  std::unique_ptr<EFFECT_ANM> Anm;
};

MapEffect MakeMapEffect(const EffRec& e);
EffRec EffectRecord(const MapEffect& e);
std::unique_ptr<HumanAnm> MakePerson(const NpcRec& p);
NpcRec PersonRecord(const HumanAnm& a);

struct MapContent {
  MapContent() = default;
  ~MapContent() { Release(); }
  MapContent(const MapContent&) = delete;
  MapContent& operator=(const MapContent&) = delete;

  // Lets every figure, effect and item go, the effect a script waits for included; animation
  // data goes with the last handle that holds it, so figures kept outside the map (panels,
  // portraits) survive. The hero pointer is cleared with the figures.
  void Release();
  HumanAnm* FindActor(int id) const;

  std::vector<MapTexture> Textures;
  std::vector<std::unique_ptr<TMapObj>> Objects;
  std::vector<std::unique_ptr<HumanAnm>> Actors;
  // The hero: the figure the camera follows, one of Actors; null before the hero is set up.
  HumanAnm* Hero = nullptr;
  std::vector<std::unique_ptr<HumanAnm>> Boxes;
  std::vector<GroundItem> GroundItems;
  std::vector<MapEffect> MapEffects;
  std::vector<std::unique_ptr<EFFECT_ANM>> Missiles, TimedEffects;
  std::unique_ptr<EFFECT_ANM> SkillEffect, HitEffect1, HitEffect2, SelfEffect;
  // The play-once effect a script started (and usually waits for); the map lets it go once it
  // has played. A script's looping effects join MapEffects, and one that follows a figure
  // points at a member of Actors: the two lists are let go together.
  std::unique_ptr<EFFECT_ANM> ScriptEffect;
};
