/*
 * Animates a figure whose body and shadow come from one animation file. Select resolves an action
 * code and direction to body and shadow frame blocks and decodes the start frame. Helpers such as
 * Stand, Walk and Turn pick an action and take its frame interval from the figure's CombatStats.
 * Update, run each tick, moves a jumping figure along its Ballistic arc, fades a dying one, steps
 * frames by AnmMode through Advance, decodes only what is visible and places both objects. The
 * SetTarget family fills TargetX/Y, MoveDX/DY, MoveDist and TempDir, which StartMove, TurnTo and
 * the jump code read.
 */
#include "anim/HumanAnm.h"

#include <algorithm>
#include <cmath>

#include "anim/ActionCode.h"
#include "audio/SoundBank.h"
#include "data/BoxState.h"
#include "data/Tables.h"
#include "gfx/Draw.h"
#include "platform/Clock.h"

using namespace platform;

// Maps the step from (x1, y1) to (x2, y2) to one of 8 directions in 45° sectors. Direction 0 is dx
// = 0 with dy ≥ 0, and the number grows as the angle turns from +y towards +x. Adding π/8 centres
// each sector on its direction. For example, dx = 10 and dy = 10 give atan(1) = π/4, plus π/8
// makes 3π/8, and times 4/π that is 1.5, so direction 1.
int TakeFaceTo(int x1, int y1, int x2, int y2) {
  const float pi = 3.14159265f;
  const int dx = x2 - x1, dy = y2 - y1;
  const float ax = static_cast<float>(std::abs(dx)), ay = static_cast<float>(std::abs(dy));
  float theta;
  if (dx == 0 && dy >= 0) {
    theta = 0;  // the same point, or straight below
  } else if (dy == 0 && dx > 0) {
    theta = pi / 2;
  } else if (dx == 0) {
    theta = pi;
  } else if (dy == 0) {
    theta = 3 * pi / 2;
  } else if (dx > 0 && dy > 0) {
    theta = std::atan(ax / ay);
  } else if (dx > 0) {
    theta = pi / 2 + std::atan(ay / ax);
  } else if (dy < 0) {
    theta = pi + std::atan(ax / ay);
  } else {
    theta = 3 * pi / 2 + std::atan(ay / ax);
  }
  theta += pi / 8;
  if (theta > 2 * pi) theta -= 2 * pi;
  // & 7 turns an angle of exactly 2π, which the wrap above leaves in place, into direction 0.
  return static_cast<int>(theta * 4 / pi) & 7;
}

HumanAnm::HumanAnm(const char* name)
    : DataPtr(std::make_unique<CombatStats>()), Jump(std::make_unique<Ballistic>()) {
  Anm = LoadAnm(name);
  Speed = HeroSpeed(false);
}

HumanAnm::~HumanAnm() = default;

int HumanAnm::FrameCount() const {
  return BodyFrames ? static_cast<int>(BodyFrames->Frames.size()) : 0;
}

void HumanAnm::Decode() {
  auto one = [&](const AnmBlock* block, uint32_t width, uint32_t height, FrameCache::Frame& shown,
                 TObj& obj) {
    // A missing block, a zero texture size or a frame index past the block leaves the previous
    // picture and object untouched.
    if (!block || !width || !height || CurFrame >= block->Frames.size()) return;
    const AnmFrame& f = block->Frames[CurFrame];
    FrameCache::Frame tex =
        AnmFrames().Get(*Anm, *block, static_cast<int>(CurFrame), width, height);
    if (!tex) return;
    shown = std::move(tex);
    obj.Texture = shown.get();
    obj.Width = static_cast<float>(f.Width);
    obj.High = static_cast<float>(f.Height);
    obj.Src = RECT{0, 0, f.Width, f.Height};
    obj.UV[0] = obj.UV[1] = 0;
    obj.UV[2] = static_cast<float>(f.Width) / static_cast<float>(width);
    obj.UV[3] = static_cast<float>(f.Height) / static_cast<float>(height);
  };
  const AnmHeader& h = Anm->Header;
  one(BodyFrames, h.BodyWidth, h.BodyHeight, body_frame_, Body);
  // The shadow is decoded into a texture of the header's shadow size, separate from the body's.
  one(ShadowFrames, h.ShadowWidth, h.ShadowHeight, shadow_frame_, Shadow);
}

void HumanAnm::Select(int code, int dir, uint32_t frame) {
  if (!Anm) return;
  const AnmData::Selection s = Anm->SelectRec(code, dir);
  BodyFrames = s.Body;
  ShadowFrames = s.Shadow;
  RecIndex = s.Rec;
  Dir = s.Dir;
  // A start frame past the direction's frames is held at its last one.
  const uint32_t n = static_cast<uint32_t>(FrameCount());
  // n = 6 and frame = 10 give frame 5, and an empty direction gives 0.
  CurFrame = LastDecoded = n ? std::min(frame, n - 1) : 0;
  Decode();
  ActionCode = Anm->Recs.empty() ? code : Anm->Recs[static_cast<size_t>(RecIndex)].Code;
  Moving = ActionCode == 1 || ActionCode == 2 || ActionCode == 16 || ActionCode == 17;
}

void HumanAnm::SetAction(int code, int dir, int frame) {
  // Asking for the action and direction already shown does nothing here, so the frame, mode and
  // interval carry on; callers such as Stand still set their interval afterwards.
  if (code == ActionCode && dir == Dir) return;
  Select(code, dir, static_cast<uint32_t>(std::max(frame, 0)));
  PosZ = 0;
  AnmMode = 0;
  FrameInterval = 60;
}

void HumanAnm::SetActionByName(const char* name, int dir, int frame) {
  SetAction(ActionCodeOf(name), dir, frame);
}

void HumanAnm::SetDir(int dir) {
  if (dir == Dir) return;
  // Keeps the current frame index for the new direction, held at that direction's last frame if it
  // has fewer.
  Select(ActionCode, dir, CurFrame);
}

void HumanAnm::Stand(int b, int dir) {
  SetActionByName(b ? "BSTAND" : "TSTAND", dir, 0);
  FrameInterval = static_cast<uint32_t>(b ? DataPtr->BStandMs : DataPtr->TStandMs);
}

void HumanAnm::Walk(int b, int dir) {
  SetActionByName(b ? "BWALK" : "TWALK", dir, 0);
  FrameInterval = static_cast<uint32_t>(b ? DataPtr->BWalkMs : DataPtr->TWalkMs);
}

void HumanAnm::Run(int b, int dir) {
  SetActionByName(b ? "BRUN" : "TRUN", dir, 0);
  FrameInterval = static_cast<uint32_t>(b ? DataPtr->BRunMs : DataPtr->TRunMs);
}

void HumanAnm::DoAction(int b, int dir) {
  SetActionByName(b ? "BACTION" : "TACTION", dir, 0);
  FrameInterval = static_cast<uint32_t>(b ? DataPtr->BActionMs : DataPtr->TActionMs);
  FreeType = 2;
}

void HumanAnm::Turn(int b, int frame) {
  // All turn frames are in direction 0, two per facing, so facing d starts at frame 2 × d.
  SetActionByName(b ? "BTURN" : "TTURN", 0, frame);
  FrameInterval = 16;
}

void HumanAnm::TurnTo(int b) {
  if (Dir == TempDir) return;
  const int from = Dir;
  Turn(b, from * 2);
  // A diff of 1 to 4 steps the frames forwards (mode 3), and anything else steps them backwards
  // (mode 4). From Dir 1 to TempDir 6, diff is 5, so the frames run 2, 1, 0 and then from n − 1
  // down to 12.
  const int diff = ((TempDir - from) % 8 + 8) % 8;
  AnmMode = diff >= 1 && diff <= 4 ? 3 : 4;
  TargetFrame = TempDir * 2;
  ReturnCode = b ? 3 : 15;
  ReturnDir = TempDir;
  ReturnInterval = 50;
  MoveTick = GetTickCount();
}

void HumanAnm::PlayLoop(int code) {
  SetAction(code, Dir, 0);
  FrameInterval = 60;
  AnmMode = 0;
  MoveTick = GetTickCount();
}

void HumanAnm::Advance() {
  const uint32_t n = static_cast<uint32_t>(FrameCount());
  if (n == 0) return;
  switch (AnmMode) {
    case 0:
    case 311:
      CurFrame = (CurFrame + 1) % n;
      break;
    case 1:
      if (CurFrame + 1 < n) ++CurFrame;
      if (CurFrame >= n - 1) Done = 1;
      break;
    case 2:
      ++CurFrame;
      // Switches to ReturnCode once the count reaches the last frame; a single-frame action
      // switches on the first step.
      if (CurFrame >= n - 1) {
        SetAction(ReturnCode, Dir, 0);
        AnmMode = 0;
      }
      break;
    case 3:
    case 4:
      // The frame wraps either way, so a backward turn from frame 0 goes to n − 1.
      CurFrame = AnmMode == 3 ? (CurFrame + 1) % n : (CurFrame + n - 1) % n;
      if (static_cast<int32_t>(CurFrame) == TargetFrame) {
        SetAction(ReturnCode, ReturnDir, 0);
        AnmMode = 0;
        FrameInterval = ReturnInterval;
      }
      break;
    case 5:
      if (CurFrame + 1 < n) ++CurFrame;
      if (CurFrame >= n - 1) AnmMode = 6;
      break;
    case 1002:
      // Each wrap to frame 0 counts one pass; after RepeatCount passes the figure returns to
      // ReturnCode and Done is set.
      if (++CurFrame >= n) {
        CurFrame = 0;
        ++RepeatDone;
        if (RepeatDone >= RepeatCount) {
          SetAction(ReturnCode, Dir, 0);
          AnmMode = 0;
          Done = 1;
        }
      }
      break;
    default:
      break;  // 6, 390, 391, 445: no change
  }
}

void HumanAnm::Update(float view_x, float view_y) {
  Now = GetTickCount();
  BodyVisible = OnScreen(Body);
  // A figure whose direction has no shadow list has a shadow record that was never placed; it
  // does not count as on screen, or such figures would decode every frame wherever they are.
  ShadowVisible = ShadowFrames != nullptr && OnScreen(Shadow);

  if (AnmMode == 390 || AnmMode == 391 || AnmMode == 311) {
    Jump->Step(static_cast<float>(Now - MoveTick));
    // along is the fraction of the straight-line distance covered, spread over MoveDX and MoveDY
    // from the start point.
    const float along = MoveDist > 0 ? Jump->X / MoveDist : 0;
    PosX = along * MoveDX + static_cast<float>(PrevX);
    PosY = along * MoveDY + static_cast<float>(PrevY);
    bool landed;
    if (AnmMode == 311) {
      PosZ = -5;
      landed = Jump->X > MoveDist;
    } else {
      PosZ = -Jump->H * 1.25f;
      const int n = FrameCount();
      if (AnmMode == 390 && n > 0 && MoveDist > 0) {
        // Frames are spread over the first 80% of the distance. With 8 frames and MoveDist 200,
        // each frame covers 20 pixels and X = 100 shows frame 5. From X = 160 on, the last frame
        // holds and the mode becomes 391.
        const int frame = static_cast<int>(Jump->X / (MoveDist * 0.8f / static_cast<float>(n)));
        if (frame > n - 1) {
          CurFrame = static_cast<uint32_t>(n - 1);
          Done = 1;
          AnmMode = 391;
        } else {
          CurFrame = static_cast<uint32_t>(std::max(frame, 0));
        }
      }
      // The figure lands when the arc comes back to the ground or passes the target, and then
      // snaps to TargetX/Y.
      landed = PosZ >= 0 || Jump->X > MoveDist;
    }
    if (landed) {
      PosX = TargetX;
      PosY = TargetY;
      PosZ = 0;
      Stand(1, Dir);
      AnmMode = 0;
    }
  }

  if (Now - LastFrameTick > FrameInterval) {
    if (AnmMode == 444) {
      // Fades over 1000 ms counted from MoveEnd; after 500 ms a = 127 and the alpha byte is 128.
      // At 255 the figure takes FreeType 445.
      const uint32_t a = std::min<uint32_t>((Now - MoveEnd) * 255u / 1000u, 255u);
      if (a >= 255) {
        Body.Colour = Shadow.Colour = 0;
        AnmMode = 445;
        FreeType = 445;
      } else {
        Body.Colour = Shadow.Colour = (255u - a) << 24 | 0x00FFFFFFu;
      }
    } else {
      Advance();
    }
    LastFrameTick = Now;
  }

  // Frames advanced while both objects were off screen are not decoded; the first visible Update
  // decodes the frame current at that time.
  if ((BodyVisible || ShadowVisible) && CurFrame != LastDecoded) {
    LastDecoded = CurFrame;
    Decode();
  }

  if (ShadowFrames && CurFrame < ShadowFrames->Frames.size()) {
    const AnmFrame& f = ShadowFrames->Frames[CurFrame];
    Shadow.Kind = TOBJ_FIGURE;
    Shadow.ScreenX = PosX - view_x - 400 + static_cast<float>(f.OffsetX);
    Shadow.ScreenY = PosY - view_y - 350 + static_cast<float>(f.OffsetY);
    // The shadow gets depth and layer key 0 and no PosZ, so it stays on the ground while the body
    // is raised by PosZ.
    Shadow.DepthKey = Shadow.LayerKey = 0;
    Shadow.Line[0] = PosX;
    Shadow.Line[1] = PosY;
  }
  if (BodyFrames && CurFrame < BodyFrames->Frames.size()) {
    const AnmFrame& f = BodyFrames->Frames[CurFrame];
    Body.Kind = TOBJ_FIGURE;
    Body.ScreenX = PosX - view_x - 400 + static_cast<float>(f.OffsetX);
    Body.ScreenY = PosY - view_y - 350 + static_cast<float>(f.OffsetY) + PosZ;
    Body.DepthKey = Body.LayerKey = PosX + 6144 * PosY;
    Body.Line[0] = PosX;
    Body.Line[1] = PosY;
  }
}

// Draws the body at once and advances frames on their interval with no AnmMode. It decodes every
// new frame whether on screen or not, and it leaves the shadow untouched.
void HumanAnm::UpdateStill(float view_x, float view_y) {
  Now = GetTickCount();
  if (BodyFrames && CurFrame < BodyFrames->Frames.size()) {
    const AnmFrame& f = BodyFrames->Frames[CurFrame];
    Body.ScreenX = PosX - view_x - 400 + static_cast<float>(f.OffsetX);
    Body.ScreenY = PosY - view_y - 350 + static_cast<float>(f.OffsetY);
    Body.DepthKey = Body.LayerKey = PosX + 6144 * PosY;
    DrawTObj(Body);
  }
  if (Now - LastFrameTick > FrameInterval) {
    const uint32_t n = static_cast<uint32_t>(FrameCount());
    if (n) CurFrame = (CurFrame + 1) % n;
    LastDecoded = CurFrame;
    Decode();
    LastFrameTick = Now;
  }
}

void HumanAnm::OpenBox(int32_t (&boxes)[kBoxSlots]) {
  // Marks the box's slot -1 when ID is in range. If the file has an opening action 403, it plays
  // once through AnmMode 2 before 402.
  if (ID >= 0 && ID < kBoxSlots) boxes[ID] = -1;
  PlayWave(GetNumberedSound(DataPtr->SoundNo, 0), 0);
  if (Anm && Anm->FindRecByCode(403) >= 0) {
    SetAction(403, Dir, 0);
    AnmMode = 2;
    ReturnCode = 402;
  } else {
    SetAction(402, Dir, 0);
  }
}

void HumanAnm::SetTarget(float x, float y) {
  TargetX = x;
  TargetY = y;
  MoveDX = TargetX - PosX;
  MoveDY = TargetY - PosY;
  MoveDist = std::sqrt(MoveDX * MoveDX + MoveDY * MoveDY);
  TempDir = TakeFaceTo(static_cast<int>(PosX), static_cast<int>(PosY), static_cast<int>(TargetX),
                       static_cast<int>(TargetY));
}

void HumanAnm::SetTargetView(float view_x, float view_y, int mouse_x, int mouse_y) {
  // Snaps the world point down to a 16-pixel grid: 37 becomes 32, and -5 becomes -16.
  const int x = (static_cast<int>(view_x) + mouse_x) & ~15;
  const int y = (static_cast<int>(view_y) + mouse_y) & ~15;
  SetTarget(static_cast<float>(x), static_cast<float>(y));
}

int HumanAnm::SetTargetCell(int cx, int cy) {
  // Targets the cell's centre on a 32-pixel grid, so cell (2, 3) gives (80, 112).
  SetTarget(static_cast<float>(cx * 32 + 16), static_cast<float>(cy * 32 + 16));
  return TempDir;
}

void HumanAnm::SetTargetPoint(float x, float y) {
  SetTarget(x, y);
}

void HumanAnm::WalkTo(int b, float x, float y) {
  SetTargetPoint(x, y);
  Walk(b, TempDir);
  SavedFreeType = FreeType;
  // The previous FreeType is kept in SavedFreeType; 4 is the script-walk state.
  FreeType = 4;
  StartMove();
}

void HumanAnm::NextWaypoint() {
  if (PathIndex < 0 || PathIndex >= static_cast<int32_t>(Path.size())) return;
  const auto [cx, cy] = Path[static_cast<size_t>(PathIndex)];
  SetTargetCell(cx, cy);
  // After the last waypoint, PathIndex becomes -1 and the path is emptied, so further calls do
  // nothing.
  if (++PathIndex >= static_cast<int32_t>(Path.size())) {
    PathIndex = -1;
    Path.clear();
  }
}

void HumanAnm::StartMove() {
  Now = GetTickCount();
  PrevX = static_cast<int32_t>(PosX);
  PrevY = static_cast<int32_t>(PosY);
  MoveTick = Now;
  // With no distance or no speed the move is already over: velocity is zero and MoveEnd is now.
  if (MoveDist <= 0 || Speed <= 0) {
    VelX = VelY = 0;
    MoveEnd = Now;
    return;
  }
  VelX = MoveDX * Speed / MoveDist;
  VelY = MoveDY * Speed / MoveDist;
  // MoveDist / Speed is added to the tick count, so 100 pixels at a speed of 0.2 end 500 ticks
  // later, with the fraction truncated.
  MoveEnd = Now + static_cast<uint32_t>(MoveDist / Speed);
}
