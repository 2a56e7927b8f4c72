#pragma once
// The actor every figure is: heroes, people, monsters, treasure boxes, and the figures panels
// show. It shows one action of its animation file in one of eight directions, advances frames by
// the tick, moves in straight lines towards a target, and fills two draw records (body and
// shadow) for the map's draw list. What it does next is decided by the map's logic.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "anim/AnmData.h"
#include "anim/Ballistic.h"
#include "anim/CombatStats.h"
#include "anim/FrameCache.h"
#include "data/BoxState.h"
#include "gfx/TObj.h"

// Direction 0–7 from point 1 to point 2: 0 down (+y), 2 right, 4 up, 6 left.
int TakeFaceTo(int x1, int y1, int x2, int y2);

class HumanAnm {
 public:
  explicit HumanAnm(const char* name);
  ~HumanAnm();
  HumanAnm(const HumanAnm&) = delete;
  HumanAnm& operator=(const HumanAnm&) = delete;

  void SetAction(int code, int dir, int frame);
  void SetActionByName(const char* name, int dir, int frame);
  void SetDir(int dir);
  void Stand(int b, int dir);
  void Walk(int b, int dir);
  void Run(int b, int dir);
  void DoAction(int b, int dir);
  void Turn(int b, int frame);
  void TurnTo(int b);
  void PlayLoop(int code);
  void Update(float view_x, float view_y);
  void UpdateStill(float view_x, float view_y);

  void SetTargetView(float view_x, float view_y, int mouse_x, int mouse_y);
  int SetTargetCell(int cx, int cy);
  void SetTargetPoint(float x, float y);
  void WalkTo(int b, float x, float y);
  void NextWaypoint();
  void StartMove();

  // A treasure box opens: its slot becomes −1, its sound plays, and it shows the opening
  // animation once (then stays open) or, without one, the open picture at once.
  void OpenBox(int32_t (&boxes)[kBoxSlots]);

  // The shown direction's frame count (0 without frames).
  int FrameCount() const;

  int32_t ID = 0;
  int32_t AnmMode = 0;
  AnmHandle Anm;
  const AnmBlock* BodyFrames = nullptr;
  const AnmBlock* ShadowFrames = nullptr;
  TObj Body, Shadow, Spare;
  int32_t ActionCode = -1, RecIndex = 0, Dir = 0;
  uint32_t CurFrame = 0;
  int32_t BodyVisible = 0, ShadowVisible = 0;
  int32_t Moving = 0;
  uint32_t LastDecoded = 0;
  float PosX = 0, PosY = 0, PosZ = 0;
  uint32_t Now = 0, LastFrameTick = 0, FrameInterval = 60;
  uint32_t NextAttackTick = 0;
  uint32_t StatusTick = 0, RegenTick = 0, PoisonStart = 0, PoisonEnd = 0, PoisonRate = 0;
  // HP the poison has taken since PoisonStart: what is due is counted from the blow whole, so
  // no part of a point is lost or taken twice, whatever the frame rate.
  uint32_t PoisonTaken = 0;
  int32_t ReturnCode = 0;
  uint32_t ReturnInterval = 0;
  int32_t ReturnDir = 0, TargetFrame = 0;
  std::unique_ptr<CombatStats> DataPtr;
  std::unique_ptr<Ballistic> Jump;
  float MoveDX = 0, MoveDY = 0, MoveDist = 0;
  int32_t TempDir = 0;
  float TargetX = 0, TargetY = 0;
  // Puts the figure at a point and makes it stand there: its previous position and its target
  // follow, so a push-back or an arrival check never sends it to an old place.
  void PlaceAt(float x, float y) {
    PosX = TargetX = x;
    PosY = TargetY = y;
    PrevX = static_cast<int32_t>(x);
    PrevY = static_cast<int32_t>(y);
  }
  float VelX = 0, VelY = 0, Speed = 0;
  uint32_t MoveTick = 0, MoveEnd = 0;
  int32_t PrevX = 0, PrevY = 0;
  int32_t SavedX = 0, SavedY = 0;
  int32_t ShotX = 0, ShotY = 0;
  int32_t Done = 0;
  int32_t JumpPeak = -200;
  int32_t FreeType = 0, SavedFreeType = 0;
  int32_t RepeatDone = 0, RepeatCount = 0;
  std::vector<std::pair<int32_t, int32_t>> Path;
  int32_t PathIndex = -1;

  // The shown frames' pictures, shared through the frame cache; null before the first frame.
  platform::Texture* BodyTexture() const { return body_frame_.get(); }
  platform::Texture* ShadowTexture() const { return shadow_frame_.get(); }

 private:
  void Select(int code, int dir, uint32_t frame);
  void Decode();
  void Advance();
  void SetTarget(float x, float y);

  FrameCache::Frame body_frame_, shadow_frame_;
};
