#pragma once
// A lighter sibling of the actor for pictures that do not walk or fight: hit sparks, spell
// flashes, projectiles, fire walls, glows and animated map objects. One action of an animation
// file in one direction, no shadow, its own position and depth; it can follow a figure.
#include <cstdint>
#include <memory>

#include "anim/AnmData.h"
#include "anim/CombatStats.h"
#include "anim/FrameCache.h"
#include "gfx/TObj.h"

class HumanAnm;

class EFFECT_ANM {
 public:
  explicit EFFECT_ANM(const char* name);
  ~EFFECT_ANM();
  EFFECT_ANM(const EFFECT_ANM&) = delete;
  EFFECT_ANM& operator=(const EFFECT_ANM&) = delete;

  void SetCurAnm(int code, int dir);
  void SetCurAnmByName(const char* name, int dir);
  void Update(float view_x, float view_y);
  int FrameCount() const;

  int32_t Mode = 0;  // 0 (292, 311) loop, 1 play once and hold, 12 repeat
  int32_t Kind = 0;
  AnmHandle Anm;
  const AnmBlock* Frames = nullptr;
  TObj Obj;
  int32_t ActionCode = 0, RecIndex = 0, Dir = 0, CurFrame = 0;
  int32_t Active = 0;
  int32_t RepeatDone = 0, RepeatCount = 0;
  int32_t Visible = 0;
  int32_t Done = 0;  // a play-once or repeat animation has ended; at once with no frames
  int32_t LastDecoded = -1;
  float PosX = 0, PosY = 0, Depth = 0;
  float AimX = 0, AimY = 0, StepX = 0, StepY = 0, Travel = 0;
  uint32_t Now = 0, LastFrameTick = 0, FrameInterval = 250;
  int32_t Rate = 0;
  uint32_t MoveTick = 0, EndTick = 0;
  int32_t Follow = 0, FixedDepth = 0;
  HumanAnm* Owner = nullptr;  // not owned
  // A spell's own copy of its caster's numbers at the cast, and the looping sound it started:
  // what the caster does meanwhile changes neither.
  std::unique_ptr<CombatStats> Stats;
  int32_t SoundNo = 0;

  // The shown frame's picture, shared through the frame cache; null before the first frame.
  platform::Texture* Texture() const { return frame_.get(); }

 private:
  void Select(int rec_code, bool by_name, const char* name, int dir);
  void Decode();
  FrameCache::Frame frame_;
};
